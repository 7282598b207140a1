# The help dialog: Tab around it comes back to the help text where the reader left it (no
# selection, same place); the about box never scrolls, so its links stay on their lines; a
# focused link opens with Enter or Space, and with a click.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

record_links
start_configure
press "$settings_window" alt+h
help_window=$(wait_window '^Nibblers! Help$')
sleep 0.5
state() { wine "$probe" --read-help | tr -d '\r' >"$work/help.txt"; }
expect() { grep -qx "$1" "$work/help.txt" || fail "$2: the help dialog shows $(tr '\n' ';' <"$work/help.txt")"; }
homepage=https://github.com/nibblers-saver/nibblers
contact=https://github.com/nibblers-saver/nibblers/issues

state
expect "focus=help" "on opening"
expect "help: selection=0-0 first-line=0" "on opening"
press "$help_window" Next Next Down
state
place=$(sed -n 's/^help: selection=\([0-9]*\)-\1 first-line=\([0-9]*\)$/\2/p' "$work/help.txt")
[ -n "$place" ] && [ "$place" -gt 0 ] || fail "Page Down did not move the help text: $(cat "$work/help.txt")"
caret=$(sed -n 's/^help: selection=\([0-9]*\)-.*/\1/p' "$work/help.txt")

# Help text, homepage, contact, Close, and back to the help text.
press "$help_window" Tab Tab Tab Tab
state
expect "focus=help" "after four Tabs"
expect "help: selection=$caret-$caret first-line=$place" "after Tab around the dialog"

# The wheel over the about box, and Ctrl+End inside it.
read -r x y < <(wine "$probe" --where "$homepage" | tr -d '\r')
xdotool mousemove "$x" "$((y - 30))" click 5 click 5 click 5 click 1
press "$help_window" ctrl+End
sleep 0.3
state
expect "focus=about" "after a click into the about box"
expect "about: selection=.* first-line=0" "after the wheel and Ctrl+End"
expect "$homepage: on its line" "after the wheel and Ctrl+End"
expect "$contact: on its line" "after the wheel and Ctrl+End"

# The links. What opens a link takes the activation, as a browser does; a click into the help
# text brings it back.
# Waits until $1 links have been opened.
links_opened() {
  for _ in $(seq 50); do
    [ "$(grep -c '' "$opened" 2>/dev/null)" -ge "$1" ] && return 0
    sleep 0.2
  done
  fail "only $(grep -c '' "$opened" 2>/dev/null) link(s) opened: $(cat "$opened" 2>/dev/null)"
}
back_to_the_help_text() {
  eval "$(xdotool getwindowgeometry --shell "$help_window")"
  for _ in 1 2 3 4 5; do
    xdotool mousemove "$((X + 40))" "$((Y + 40))" click 1
    sleep 0.5
    state
    grep -qx "focus=help" "$work/help.txt" && return 0
  done
  fail "a click into the help text did not bring the focus back: $(tr '\n' ';' <"$work/help.txt")"
}
back_to_the_help_text
press "$help_window" Tab
state
expect "focus=homepage" "Tab from the help text"
press "$help_window" Return
links_opened 1
back_to_the_help_text
press "$help_window" Tab Tab
state
expect "focus=contact" "two Tabs from the help text"
press "$help_window" space
links_opened 2
read -r x y < <(wine "$probe" --where "$contact" | tr -d '\r')
xdotool mousemove "$x" "$y" click 1
links_opened 3
printf '%s\n' "$homepage" "$contact" "$contact" >"$work/opened.expected"
cmp -s "$opened" "$work/opened.expected" || fail "the links opened: $(cat "$opened" 2>/dev/null)"
window_shown '^Nibblers! Help$' || fail "a link closed the help dialog"

back_to_the_help_text
press "$help_window" Escape
wait_window_gone '^Nibblers! Help$'
press "$settings_window" Escape
wait_configure_exit
echo "ok: the help text kept its place, the about box stayed, the links opened by key and click"
