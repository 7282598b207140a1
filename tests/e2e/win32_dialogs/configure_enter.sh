# Values typed into the fields (reached by their access keys) are corrected when a field is left,
# and Enter stores them all and closes the dialog.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_configure
press "$settings_window" alt+n && type_text 12
press "$settings_window" alt+0 && type_text 7
press "$settings_window" alt+f && type_text 33
press "$settings_window" alt+v && type_text 250
press "$settings_window" alt+d           # collision detection off
press "$settings_window" alt+r && type_text 30
sleep 0.3
read_dialog >"$work/shown.txt"
grep -qx 'Edit|32|right-aligned' "$work/shown.txt" || fail "33 angles were not corrected to 32 on leaving the field"
grep -qx 'ComboBox|<default nibbler>  R=100|\[<default nibbler>  R=100\] selected=0' "$work/shown.txt" ||
  fail "the list changed before the ratio field was left"
screenshot "$settings_window" "$work/typed.png"

press "$settings_window" Return
wait_configure_exit
[ -f "$config" ] || fail "no settings file was written"
check() { [ "$(line_of "$config" "$1")" = "$2" ] || fail "line $1 of the settings file is '$(line_of "$config" "$1")', not '$2'"; }
check 2 " 12 "   # numberOfNibblers
check 3 " 32 "   # numberOfAngles, corrected
check 9 " 7 "    # hunger
check 10 " 0 "   # collisionDetection
check 11 " 250 " # interval
check 12 " 1 "   # one kind
check 13 "<default nibbler>"
check 14 " 30 "  # its ratio, typed
[ "$(wc -l <"$config")" -eq 14 ] || fail "the settings file has $(wc -l <"$config") lines, not 14"
echo "ok: typed values stored by Enter"
