# Enter presses the button that has the focus: on "Change..." it opens the colour dialog, on
# Cancel it closes without storing what was typed. Elsewhere Enter stays Ok.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_configure
press "$settings_window" alt+n && type_text 12
# "Use this color:", then Tab to "Change...".
press "$settings_window" alt+u Tab Return
color=$(wait_window '^Colou?r$')
press "$color" Escape
wait_window_gone '^Colou?r$'
window_shown '^Nibblers! Settings$' || fail "Enter on \"Change...\" closed the settings dialog"

# From the count back over "Help/about..." to Cancel.
press "$settings_window" alt+n shift+Tab shift+Tab Return
wait_configure_exit
expect_default_file
echo "ok: Enter pressed Change... and then Cancel"
