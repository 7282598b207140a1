# A settings file that cannot be written: the "Error!" box names the file and the system's
# reason, and the program ends with a failure.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The settings' folder is taken by a file.
echo "not a folder" >"$work/taken"
export NIBBLERS_CONFIG="Z:${work//\//\\}\\taken\\nibblersConfig.cfg"

start_configure
press "$settings_window" Escape
error=$(wait_window '^Error!$')
wine "$probe" --read-message 'Error!' | tr -d '\r' >"$work/message.txt"
screenshot "$error" "$work/error.png"
grep -qF "$NIBBLERS_CONFIG" "$work/message.txt" || fail "the message does not name the file: $(cat "$work/message.txt")"
[ "$(grep -cv '^$' "$work/message.txt")" -ge 3 ] || fail "the message gives no reason: $(cat "$work/message.txt")"
press "$error" Return
status=0
wait "$scr_pid" || status=$?
scr_pid=
[ "$status" -ne 0 ] || fail "nibblers.scr /c ended as if the settings were saved"
echo "ok: $(tr '\n' ' ' <"$work/message.txt")"
