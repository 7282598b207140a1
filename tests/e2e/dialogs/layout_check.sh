# Both dialogs laid out for a scale (dots per inch): every control inside its window, every
# caption whole, nothing on top of anything else (the probe program checks, under Wine).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dpi=$3
wine "$probe" --dpi "$dpi" --check | tr -d '\r' | tee "$work/check.txt"
grep -q '^checked settings:' "$work/check.txt" || fail "the settings dialog was not checked"
grep -q '^checked help:' "$work/check.txt" || fail "the help dialog was not checked"
grep -qx '0 fault(s)' "$work/check.txt" || fail "the dialogs do not fit at $dpi dpi"
