#include "dialogs/numeric_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace nib {
namespace {

TEST(NumericValue, ReadsTheNumberInFrontAndIgnoresTheRest) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct { std::string text; double value; } cases[] = {
        {"", 0},       {"   ", 0},      {"abc", 0},      {"-", 0},       {".", 0},
        {"9", 9},      {"  12", 12},    {"\t12", 12},    {"12abc", 12},  {"3 4", 3},
        {"-5", -5},    {"+7", 7},       {"2.5", 2.5},    {".5", 0.5},    {"7.", 7},
        {"1e3", 1000}, {"1E3x", 1000},  {"1e", 1},       {"1e+", 1},     {"2e-1", 0.2},
        {"007", 7},    {"65535", 65535}, {"1e400", inf}, {"-1e400", -inf}, {"1e-400", 0},
        {std::string(400, '9'), inf},    {"0." + std::string(400, '0') + "1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(numericValue(c.text), c.value);
    }
}

TEST(KeyFilter, LetsOnlyDigitsAndBackspaceThrough) {
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const bool expected = code == 8 || (code >= '0' && code <= '9');
        EXPECT_EQ(acceptsTypedCharacter(code), expected);
    }
    EXPECT_FALSE(acceptsTypedCharacter(0x0660));  // a digit of another script
}

TEST(PlainDigits, IsWhatTypingCanProduce) {
    EXPECT_TRUE(isPlainDigits(""));
    EXPECT_TRUE(isPlainDigits("0123456789"));
    EXPECT_FALSE(isPlainDigits(" 1"));
    EXPECT_FALSE(isPlainDigits("1.5"));
    EXPECT_FALSE(isPlainDigits("-1"));
}

}  // namespace
}  // namespace nib
