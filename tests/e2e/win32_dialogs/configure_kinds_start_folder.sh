# The open dialog for nibbler files starts in the "kinds" folder beside the program, where the
# Windows zip puts the gallery: a bare file name typed there is found in it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mkdir -p "$work/app/kinds"
cp "$scr" "$work/app/nibblers.scr"
scr="$work/app/nibblers.scr"
printf 'Ant.bmp\r\n 10 \r\n 8 \r\n' >"$work/app/kinds/Ant.nibbler"
windows_path() { echo "Z:${1//\//\\}"; }

start_configure
wine "$probe" --click '&Add nibbler...' || fail "no button &Add nibbler..."
open=$(wait_window '^Add a nibbler$')
sleep 0.3
press "$open" ctrl+a
type_text "Ant.nibbler"
press "$open" Return
wait_window_gone '^Add a nibbler$'
read_dialog >"$work/shown.txt"
grep -qxF 'ComboBox|Ant  R=100|[<default nibbler>  R=100] [Ant  R=100] selected=1' "$work/shown.txt" ||
  fail "the kind was not found in the kinds folder; the dialog shows: $(cat "$work/shown.txt")"
press "$settings_window" alt+o
wait_configure_exit
[ "$(line_of "$config" 15)" = "$(windows_path "$work/app/kinds/Ant.nibbler")" ] ||
  fail "line 15 of the settings file is '$(line_of "$config" 15)'"
echo "ok: the nibbler dialog starts in the kinds folder beside the program"
