# The colour dialog starts from the swatch's colour; cancelling it still selects "Use this
# color:". An image chosen with "Browse..." is stored without changing the eat mode.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Settings with an own colour (0x3366CC: red 0xCC in the low byte) that is not in use yet.
header='This file contains settings for the nibblers screensaver (https://example.org/nibblers). You may delete this file without trouble.'
printf '%s\r\n 9 \r\n 16 \r\n 0 \r\n 0 \r\n 3368652 \r\n\r\n 0 \r\n 50 \r\n 1 \r\n 100 \r\n 1 \r\n<default nibbler>\r\n 100 \r\n' \
  "$header" >"$config"
convert -size 8x8 xc:'#00FF00' "BMP3:$work/Sea.bmp"
image="Z:${work//\//\\}\\Sea.bmp"

start_configure
read_dialog >"$work/shown.txt"
grep -qxF 'Static||colour=CC6633' "$work/shown.txt" || fail "the swatch does not show the stored colour: $(grep colour "$work/shown.txt")"

# Ok in the colour dialog without a change keeps the colour: it started from the swatch's.
wine "$probe" --click 'Chang&e...'
color=$(wait_window '^Colou?r$')
sleep 0.5
screenshot "$color" "$work/color.png"
press "$color" Return
wait_window_gone '^Colou?r$'
read_dialog >"$work/shown.txt"
grep -qxF 'Static||colour=CC6633' "$work/shown.txt" || fail "the colour changed although the dialog was left as it opened"
grep -qxF 'Button|&Use this color:|checked' "$work/shown.txt" || fail "\"&Use this color:\" is not selected"

# Cancelled: still "Use this color:", same colour.
wine "$probe" --click 'Use Deskto&p background color'
sleep 0.3
read_dialog >"$work/shown.txt"
grep -qxF 'Button|&Use this color:|unchecked' "$work/shown.txt" || fail "could not select the desktop colour again"
wine "$probe" --click 'Chang&e...'
color=$(wait_window '^Colou?r$')
sleep 0.3
press "$color" Escape
wait_window_gone '^Colou?r$'
read_dialog >"$work/shown.txt"
grep -qxF 'Button|&Use this color:|checked' "$work/shown.txt" || fail "a cancelled colour dialog did not leave \"&Use this color:\" selected"

wine "$probe" --click '&Browse...'
open=$(wait_window '^Choose the image to eat to$')
sleep 0.3
press "$open" ctrl+a
type_text "$image"
press "$open" Return
wait_window_gone '^Choose the image to eat to$'
read_dialog >"$work/shown.txt"
grep -qxF "Edit|$image|read-only right-aligned" "$work/shown.txt" || fail "the image path is not shown"
grep -qxF 'Button|Eat to bac&kground color|checked' "$work/shown.txt" || fail "choosing an image changed the eat mode"

# The focus is on "Browse...", which Enter would press again: Ok by its key.
press "$settings_window" alt+o
wait_configure_exit
[ "$(line_of "$config" 4)" = " 0 " ] || fail "eatMode is '$(line_of "$config" 4)'"
[ "$(line_of "$config" 5)" = " 1 " ] || fail "colorMode is '$(line_of "$config" 5)'"
[ "$(line_of "$config" 6)" = " 3368652 " ] || fail "backgroundColor is '$(line_of "$config" 6)'"
[ "$(line_of "$config" 7)" = "$image" ] || fail "imageFilename is '$(line_of "$config" 7)'"
echo "ok: colour kept and selected, image stored with eat mode 0"
