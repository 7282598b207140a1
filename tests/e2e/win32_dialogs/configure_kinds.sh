# Nibbler kinds through the system's open dialog: added (twice), weighted, removed and
# re-pointed; Ok stores the working list, and the open dialog takes only existing files.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

beetle="$work/kinds/Beetle.nibbler"
ant="$work/kinds/Ant.nibbler"
mkdir -p "$work/kinds"
printf 'Beetle.bmp\r\n 20 \r\n 16 \r\n' >"$beetle"
printf 'Ant.bmp\r\n 10 \r\n 8 \r\n' >"$ant"
windows_path() { echo "Z:${1//\//\\}"; }

# Clicks a button of the dialog, then answers the open dialog titled $2 with the file name $3.
choose_file() {
  wine "$probe" --click "$1" || fail "no button $1"
  local open
  open=$(wait_window "^$2\$")
  sleep 0.3
  press "$open" ctrl+a
  type_text "$3"
  press "$open" Return
  wait_window_gone "^$2\$"
}

shown() { read_dialog >"$work/shown.txt"; }
expect_shown() { grep -qxF "$1" "$work/shown.txt" || fail "the dialog does not show: $1 (it shows: $(cat "$work/shown.txt"))"; }

start_configure

# A file that does not exist is refused by the open dialog itself.
wine "$probe" --click '&Add nibbler...'
open=$(wait_window '^Add a nibbler$')
sleep 0.3
press "$open" ctrl+a
type_text "$(windows_path "$work/kinds/Missing.nibbler")"
press "$open" Return
sleep 1
window_shown '^Add a nibbler$' || fail "the open dialog accepted a file that does not exist"
screenshot "$open" "$work/open-refuses.png"
# Escape closes its complaint, and then the open dialog itself.
xdotool key Escape
sleep 0.7
window_shown '^Add a nibbler$' || fail "the open dialog closed together with its complaint"
press "$open" Escape
wait_window_gone '^Add a nibbler$'
shown
expect_shown 'ComboBox|<default nibbler>  R=100|[<default nibbler>  R=100] selected=0'

choose_file '&Add nibbler...' 'Add a nibbler' "$(windows_path "$beetle")"
shown
expect_shown 'ComboBox|Beetle  R=100|[<default nibbler>  R=100] [Beetle  R=100] selected=1'
expect_shown "Edit|$(windows_path "$beetle")|read-only right-aligned"
expect_shown 'Button|Re&move nibbler|'
expect_shown 'Button|Bro&wse...|'

press "$settings_window" alt+r && type_text 40
choose_file '&Add nibbler...' 'Add a nibbler' "$(windows_path "$beetle")"
shown
expect_shown 'ComboBox|Beetle  R=100|[<default nibbler>  R=100] [Beetle  R=40] [Beetle  R=100] selected=2'

wine "$probe" --click 'Re&move nibbler'
sleep 0.5
shown
expect_shown 'ComboBox|Beetle  R=40|[<default nibbler>  R=100] [Beetle  R=40] selected=1'

choose_file 'Bro&wse...' 'Choose the nibbler file' "$(windows_path "$ant")"
shown
expect_shown 'ComboBox|Ant  R=40|[<default nibbler>  R=100] [Ant  R=40] selected=1'
screenshot "$settings_window" "$work/kinds.png"

# The focus is on "Bro&wse...", which Enter would press again: Ok by its key.
press "$settings_window" alt+o
wait_configure_exit
check() { [ "$(line_of "$config" "$1")" = "$2" ] || fail "line $1 of the settings file is '$(line_of "$config" "$1")', not '$2'"; }
check 12 " 2 "
check 13 "<default nibbler>"
check 14 " 100 "
check 15 "$(windows_path "$ant")"
check 16 " 40 "
[ "$(wc -l <"$config")" -eq 16 ] || fail "the settings file has $(wc -l <"$config") lines, not 16"
echo "ok: kinds added, weighted, removed, re-pointed and stored"
