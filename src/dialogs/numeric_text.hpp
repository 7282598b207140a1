#pragma once
// How the settings dialog reads its numeric fields and what typing and pasting may put in them.
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/key.hpp"

namespace nib {

// The text read as a decimal number: blanks in front are skipped, then an optional sign, digits,
// a decimal point and an exponent are read as far as they continue a number; whatever follows
// is ignored. A text with no number in front (empty, blanks, letters) is 0. Huge values come
// back as infinities, so callers compare them with their range and never overflow.
double numericValue(std::string_view text);

// The key filter of the numeric fields: the digits, Backspace and the editing commands (select
// all, copy, cut, paste, undo) reach the field; every other character is discarded.
bool numericFieldTakes(Key key, char32_t character = 0);

// What a paste puts into a numeric field: the clipboard's text when, blanks and line breaks
// around it aside, it is digits only; nullopt (nothing is pasted) otherwise, as a typed letter
// would be discarded.
std::optional<std::string> pastedDigits(std::string_view clipboard);

// True when the text is empty or holds the digits 0 to 9 only (what typing can produce).
bool isPlainDigits(std::string_view text);

}  // namespace nib
