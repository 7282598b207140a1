# A count above 100 is warned about once per opening ("Warning!" box), kept as typed, and stored.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_configure
press "$settings_window" alt+n && type_text 150
press "$settings_window" Tab
warning=$(wait_window '^Warning!$')
screenshot "$warning" "$work/warning.png"
press "$warning" Return
wait_window_gone '^Warning!$'

# Back into the count by its own key.
press "$settings_window" alt+n && type_text 200
press "$settings_window" Tab
sleep 1.5
! window_shown '^Warning!$' || fail "the warning was shown a second time"

press "$settings_window" Return
wait_configure_exit
[ "$(line_of "$config" 2)" = " 200 " ] || fail "the count stored is '$(line_of "$config" 2)', not ' 200 '"
echo "ok: one warning, 200 stored"
