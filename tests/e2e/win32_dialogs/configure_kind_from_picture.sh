# A picture chosen with "Add nibbler...": the question names the two files the kind gets beside
# it; No writes nothing, Yes writes both and adds the kind like a nibbler file; a picture without
# an opaque pixel is refused in a message and adds nothing; Ok stores the made kind.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mkdir -p "$work/drawings"
cp "$root/tests/fixtures/drawings/walker-1.png" "$root/tests/fixtures/drawings/empty.png" "$work/drawings/"
windows_path() { echo "Z:${1//\//\\}"; }
made="$work/drawings/walker-1"

# Answers "Add nibbler..." with the picture $1; prints the question's window.
add_picture() {
  wine "$probe" --click '&Add nibbler...' || fail "no button &Add nibbler..."
  local open
  open=$(wait_window '^Add a nibbler$')
  sleep 0.3
  press "$open" ctrl+a
  type_text "$(windows_path "$1")"
  press "$open" Return
  wait_window_gone '^Add a nibbler$'
  wait_window '^Make a nibbler$'
}
# The dialog shows the line $1, within 5 s.
list_shows() {
  for _ in $(seq 10); do
    read_dialog >"$work/shown.txt"
    grep -qxF "$1" "$work/shown.txt" && return 0
    sleep 0.5
  done
  fail "the dialog does not show: $1 (it shows: $(cat "$work/shown.txt"))"
}
no_files() { [ ! -e "$made.nibbler" ] && [ ! -e "$made.bmp" ] || fail "$1 left $(ls "$work/drawings")"; }

start_configure

question=$(add_picture "$made.png")
wine "$probe" --read-message 'Make a nibbler' | tr -d '\r' >"$work/question.txt"
screenshot "$question" "$work/question.png"
for line in "$(windows_path "$made.png")?" "$(windows_path "$made.nibbler")" "$(windows_path "$made.bmp")"; do
  grep -qxF "$line" "$work/question.txt" || fail "the question lacks the line $line: $(cat "$work/question.txt")"
done
# No is the default button.
press "$question" Return
wait_window_gone '^Make a nibbler$'
no_files "No"
list_shows 'ComboBox|<default nibbler>  R=100|[<default nibbler>  R=100] selected=0'

question=$(add_picture "$made.png")
press "$question" y
wait_window_gone '^Make a nibbler$'
# The files are written once the question has gone: a bounded wait for them.
for _ in $(seq 100); do [ -s "$made.nibbler" ] && [ -s "$made.bmp" ] && break; sleep 0.1; done
[ -s "$made.nibbler" ] && [ -s "$made.bmp" ] || fail "Yes did not write both files: $(ls "$work/drawings")"
[[ "$(identify -format '%m' "$made.bmp" 2>/dev/null)" == BMP* ]] || fail "the strip is no BMP"
list_shows 'ComboBox|walker-1  R=100|[<default nibbler>  R=100] [walker-1  R=100] selected=1'
list_shows "Edit|$(windows_path "$made.nibbler")|read-only right-aligned"

question=$(add_picture "$work/drawings/empty.png")
press "$question" y
error=$(wait_window '^Error!$')
wine "$probe" --read-message 'Error!' | tr -d '\r' >"$work/refusal.txt"
screenshot "$error" "$work/refusal.png"
grep -qF "no opaque pixel" "$work/refusal.txt" || fail "the refusal does not say why: $(cat "$work/refusal.txt")"
press "$error" Return
wait_window_gone '^Error!$'
[ ! -e "$work/drawings/empty.nibbler" ] && [ ! -e "$work/drawings/empty.bmp" ] || fail "the refusal left files"
list_shows 'ComboBox|walker-1  R=100|[<default nibbler>  R=100] [walker-1  R=100] selected=1'

press "$settings_window" alt+o
wait_configure_exit
[ "$(line_of "$config" 12)" = " 2 " ] || fail "the settings file holds $(line_of "$config" 12) kinds, not 2"
[ "$(line_of "$config" 15)" = "$(windows_path "$made.nibbler")" ] || fail "the settings file stores '$(line_of "$config" 15)'"
echo "ok: the question, No, Yes, the refusal; $(tr '\n' ' ' <"$work/refusal.txt")"
