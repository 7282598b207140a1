/*
 * Checks the two ways a desktop background colour is recovered: parsing a colour setting string,
 * and finding the one colour shared by sampled wallpaper pixels. Each test walks a table of inputs
 * and expected results, so a new case is one more row.
 */
#include "platform/desktop_color.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nib {
namespace {

// Hex forms accept 3, 6 or 12 digits after '#', with surrounding whitespace. Three digits double
// each one ("#1a2" gives 0x11AA22). Twelve digits keep the high byte of each four-digit channel
// ("#ffff00000000" gives 0xFF0000). The rgb() form takes exactly three decimal values from 0 to
// 255.
TEST(DesktopColor, SettingsAsDesktopsWriteThem) {
    const struct {
        const char* text;
        std::optional<Pixel> color;
    } cases[] = {
        {"#023c88", 0x023C88},
        {"#3A6EA5", 0x3A6EA5},
        {"  #3a6ea5\n", 0x3A6EA5},
        {"#fff", 0xFFFFFF},
        {"#1a2", 0x11AA22},
        {"#02023c3c8888", 0x023C88},
        {"#ffff00000000", 0xFF0000},
        {"rgb(58,110,165)", 0x3A6EA5},
        {"rgb( 0 , 255 ,7 )", 0x00FF07},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#12345g", std::nullopt},
        {"#+12345", std::nullopt},
        {"#-1-2-3", std::nullopt},
        {"023c88", std::nullopt},
        {"blue", std::nullopt},
        {"rgb(256,0,0)", std::nullopt},
        {"rgb(-1,0,0)", std::nullopt},
        {"rgb(1,2)", std::nullopt},
        {"rgb(1,2,3,4)", std::nullopt},
        {"rgb(1,,3)", std::nullopt},
        {"rgba(1,2,3)", std::nullopt},
        {"rgb(1,2,3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(parseDesktopColorSetting(c.text), c.color);
    }
}

// singleColor compares only the low 24 bits, so 0xFF123456 and 0x00123456 match. Any other
// difference, or an empty sample list, gives no colour.
TEST(DesktopColor, APictureOfOneColorGivesThatColor) {
    const struct {
        std::vector<Pixel> samples;
        std::optional<Pixel> color;
    } cases[] = {
        {{0x123456}, 0x123456},
        {{0x123456, 0x123456, 0x123456}, 0x123456},
        {{0xFF123456, 0x00123456}, 0x123456},  // alpha bits are not colour
        {{0x123456, 0x123457}, std::nullopt},
        {{0x000000, 0x000000, 0x010000}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.samples));
        EXPECT_EQ(singleColor(c.samples), c.color);
    }
}

}  // namespace
}  // namespace nib
