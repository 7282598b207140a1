# The number boxes take Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z; a paste reaches a box only
# when it is digits.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The texts of the number boxes, as read_dialog lists them: count, hunger, angles, interval, ratio.
boxes() {
  read_dialog >"$work/shown.txt"
  local line
  for line in 5 7 9 11 21; do line_of "$work/shown.txt" "$line"; done | sed 's/^Edit|\([^|]*\)|right-aligned$/\1/' | paste -sd ' '
}
expect_boxes() {
  local shown
  shown=$(boxes)
  [ "$shown" = "$1" ] || fail "after $2 the boxes show '$shown', not '$1'"
}

start_configure
# The count: typed, then all of it selected again and copied.
press "$settings_window" alt+n && type_text 42
press "$settings_window" ctrl+a ctrl+c
# Into the interval (its text selected as the focus comes), then taken back.
press "$settings_window" alt+v ctrl+v
expect_boxes "42 50 16 42 100" "Ctrl+V into the interval"
press "$settings_window" ctrl+z
expect_boxes "42 50 16 100 100" "Ctrl+Z"
# The ratio cut, and pasted over the hunger.
press "$settings_window" alt+r ctrl+x
expect_boxes "42 50 16 100 " "Ctrl+X in the ratio"
press "$settings_window" alt+0 ctrl+v
expect_boxes "42 100 16 100 0" "Ctrl+V into the hunger"

# Text that is not a number is not pasted: the nibbler file's box holds "<default nibbler>".
press "$settings_window" alt+i Tab ctrl+c
press "$settings_window" alt+f ctrl+v
expect_boxes "42 100 16 100 0" "pasting \"<default nibbler>\" into the angles"

press "$settings_window" alt+o
wait_configure_exit
[ "$(line_of "$config" 2)" = " 42 " ] || fail "the count stored is '$(line_of "$config" 2)'"
[ "$(line_of "$config" 9)" = " 100 " ] || fail "the hunger stored is '$(line_of "$config" 9)'"
[ "$(line_of "$config" 14)" = " 0 " ] || fail "the ratio stored is '$(line_of "$config" 14)'"
echo "ok: copy, cut, paste, undo and select all in the number boxes"
