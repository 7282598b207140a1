# Pictures of both dialogs for people to look at: nibblers.scr /c at a scale set as a user sets it
# (Wine's LogPixels), the largest value typed into every number box, then the help dialog.
#   bash pictures.sh <Windows build folder> <work folder> <dpi> [<folder for the pictures>]
# Not a test: run it on a screen large enough for the scale, for example
#   NIBBLERS_XVFB_SCREEN=1600x1000x24 scripts/with-display.sh \
#     bash tests/e2e/win32_dialogs/pictures.sh build/win64 build/pictures 192 pictures/
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dpi=$3
out=${4:-$work}
mkdir -p "$out"
use_scale "$dpi"
start_configure
# The warning about a high count comes when the count's box is left.
press "$settings_window" alt+n && type_text 32767
press "$settings_window" alt+v
warning=$(wait_window '^Warning!$')
press "$warning" Return
wait_window_gone '^Warning!$'
type_text 65535
press "$settings_window" alt+r && type_text 32767
press "$settings_window" alt+0 && type_text 100
press "$settings_window" alt+f && type_text 32
sleep 0.5
screenshot "$settings_window" "$out/settings-$dpi.png"

press "$settings_window" alt+h
help_window=$(wait_window '^Nibblers! Help$')
sleep 0.5
screenshot "$help_window" "$out/help-$dpi.png"
press "$help_window" Escape
wait_window_gone '^Nibblers! Help$'
press "$settings_window" Escape
wait_configure_exit
echo "pictures: $out/settings-$dpi.png $out/help-$dpi.png"
