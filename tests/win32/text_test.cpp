#include "win32/text.hpp"

#include <gtest/gtest.h>

namespace nib::win32 {
namespace {

TEST(Text, Utf8RoundTripsThroughTheWideApi) {
    const std::string names[] = {"", "C:\\Pictures\\plain.bmp",
                                 "C:\\Bilder\\Gr\xC3\xBC\xC3\x9F"
                                 "e.jpg",
                                 "\xE6\x97\xA5\xE6\x9C\xAC.gif"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(narrow(widen(name)), name);
    }
    EXPECT_EQ(widen("Gr\xC3\xBC\xC3\x9F"
                    "e"),
              L"Gr\u00FC\u00DFe");
}

TEST(Text, TextThatIsNotUtf8IsReadInTheAnsiCodePage) {
    // 0xE9 alone is no UTF-8; an older program's settings file may hold it as an ANSI e-acute.
    const std::wstring wide = widen("caf\xE9.bmp");
    ASSERT_EQ(wide.size(), 8u);
    EXPECT_EQ(wide.substr(0, 3), L"caf");
    EXPECT_EQ(wide.substr(4), L".bmp");
}

}  // namespace
}  // namespace nib::win32
