# "/c" with no settings file shows the defaults; Escape closes the dialog, and the settings file
# then holds the defaults.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ ! -e "$config" ] || fail "the settings file exists before the test"
start_configure
screenshot "$settings_window" "$work/settings.png"
read_dialog >"$work/shown.txt"
diff -u "$here/defaults_shown.txt" "$work/shown.txt" || fail "the dialog does not show the defaults"

press "$settings_window" Escape
wait_configure_exit
expect_default_file
echo "ok: defaults shown, Escape wrote the defaults; picture: $work/settings.png"
