# "/c:<handle>": the dialog is owned by that window, centred on it, and keeps it disabled until
# it closes.
# Plain "/c": an owner that is never shown, so that the dialog has no task bar button, and the
# dialog centred on the work area.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

wine "$probe" --owner "Z:${scr//\//\\}" | tr -d '\r' | tee "$work/owner.txt"
grep -qx '0 fault(s)' "$work/owner.txt" || fail "the dialog's owner is wrong"
