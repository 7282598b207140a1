#pragma once
// Text for a message on a terminal or in a log: a file name may hold any byte but '/' and NUL,
// so its control characters are shown escaped, and a message stays one line that says what the
// name holds.
#include <string>
#include <string_view>

namespace nib {

// `text` with each control character (below 0x20, and 0x7F) written as \n, \r, \t or \xHH;
// everything else as it is.
std::string printable(std::string_view text);

}  // namespace nib
