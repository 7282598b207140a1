# Both dialogs at a scale set as a user sets it (Wine's LogPixels), filled with the largest value
# of every number box: every control inside its window, every caption and value whole, labels on
# the line of their boxes' text, nothing on top of anything else, the system's message font at
# that scale (the probe program checks, under Wine).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dpi=$3
use_scale "$dpi"
wine "$probe" --check | tr -d '\r' | tee "$work/check.txt"
grep -q "^checked settings: .* at $dpi dpi$" "$work/check.txt" || fail "the settings dialog was not checked at $dpi dpi"
grep -q "^checked help: .* at $dpi dpi$" "$work/check.txt" || fail "the help dialog was not checked at $dpi dpi"
grep -qx '0 fault(s)' "$work/check.txt" || fail "the dialogs do not fit at $dpi dpi"
