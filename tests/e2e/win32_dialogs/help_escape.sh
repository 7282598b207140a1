# "&Help/about..." opens the help dialog over the settings; Escape closes it, then the settings.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

start_configure
press "$settings_window" alt+h
help_window=$(wait_window '^Nibblers! Help$')
sleep 0.5
screenshot "$help_window" "$work/help.png"
press "$help_window" Escape
wait_window_gone '^Nibblers! Help$'
window_shown '^Nibblers! Settings$' || fail "the settings dialog closed with the help dialog"

press "$settings_window" Escape
wait_configure_exit
expect_default_file
echo "ok: help opened and closed by Escape; picture: $work/help.png"
