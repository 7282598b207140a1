/*
 * Checks that printable shows control characters, including NUL, ESC and DEL, as backslash
 * sequences, while printable ASCII, backslashes and multi-byte UTF-8 stay unchanged.
 */
#include "base/printable.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nib {
namespace {

// The NUL case builds its string with an explicit length of 7, because the literal alone would
// stop at the NUL.
TEST(Printable, ShowsControlCharactersEscapedAndKeepsEverythingElse) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"/home/ann/Pictures/Screenshot.png", "/home/ann/Pictures/Screenshot.png"},
        {"a\nb", "a\\nb"},
        {"tab\there\r", "tab\\there\\r"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},  // a terminal's colour codes do nothing
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},  // UTF-8 stays as it is
        {"back\\slash", "back\\slash"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(printable(c.text), c.shown);
    }
}

}  // namespace
}  // namespace nib
