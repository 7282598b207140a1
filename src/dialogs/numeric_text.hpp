#pragma once
// How the settings dialog reads its numeric fields and which typed characters reach them.
#include <string>
#include <string_view>

namespace nib {

// The text read as a decimal number: blanks in front are skipped, then an optional sign, digits,
// a decimal point and an exponent are read as far as they continue a number; whatever follows
// is ignored. A text with no number in front (empty, blanks, letters) is 0. Huge values come
// back as infinities, so callers compare them with their range and never overflow.
double numericValue(std::string_view text);

// The key filter of the numeric fields: only the digits and Backspace (code 8) are typed.
bool acceptsTypedCharacter(unsigned code);

// True when the text is empty or holds the digits 0 to 9 only (what typing can produce).
bool isPlainDigits(std::string_view text);

}  // namespace nib
