# Typing a high count and clicking Ok: the warning comes once, and its Ok then stores and closes
# the dialog, without a second click on the dialog's Ok.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_configure
press "$settings_window" alt+n && type_text 150
read -r x y < <(wine "$probe" --where '&Ok' | tr -d '\r')
xdotool mousemove "$x" "$y" click 1
warning=$(wait_window '^Warning!$')
press "$warning" Return
wait_configure_exit
[ "$(line_of "$config" 2)" = " 150 " ] || fail "the count stored is '$(line_of "$config" 2)', not ' 150 '"
echo "ok: one click on Ok warned, stored and closed"
