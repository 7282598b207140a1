/*
 * Checks the helpers behind the numeric text boxes. numericValue reads the number at the front of
 * a text and ignores the rest. numericFieldTakes decides which keys and typed characters reach the
 * field, pastedDigits decides what a paste inserts, and isPlainDigits tests a whole string.
 * Between them, typing and pasting only ever put ASCII digits into the field.
 */
#include "dialogs/numeric_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace nib {
namespace {

TEST(NumericValue, ReadsTheNumberInFrontAndIgnoresTheRest) {
    const double inf = std::numeric_limits<double>::infinity();
    // With no number in front the value is 0. An incomplete exponent such as "1e" or "1e+" leaves
    // just the mantissa. Out-of-range magnitudes become plus or minus infinity, and values too
    // small underflow to 0.
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"9", 9},
        {"  12", 12},
        {"\t12", 12},
        {"12abc", 12},
        {"3 4", 3},
        {"-5", -5},
        {"+7", 7},
        {"2.5", 2.5},
        {".5", 0.5},
        {"7.", 7},
        {"1e3", 1000},
        {"1E3x", 1000},
        {"1e", 1},
        {"1e+", 1},
        {"2e-1", 0.2},
        {"007", 7},
        {"65535", 65535},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {std::string(400, '9'), inf},
        {"0." + std::string(400, '0') + "1", 0},
    };
    for (const auto& c : cases) {
        // The trace is cut to 20 characters because some cases are 400 characters long.
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(numericValue(c.text), c.value);
    }
}

TEST(KeyFilter, LetsOnlyDigitsThroughOfTheTypedCharacters) {
    // Every code from 32 to 255, Latin-1 included, is tried; only '0' to '9' may pass.
    for (char32_t code = 32; code < 256; ++code) {
        SCOPED_TRACE(static_cast<unsigned>(code));
        EXPECT_EQ(numericFieldTakes(Key::character, code), code >= U'0' && code <= U'9');
    }
    EXPECT_FALSE(numericFieldTakes(Key::character, 0x0660));  // a digit of another script
}

// Backspace and the editing commands reach the field; Ctrl+C, V, X, Z and A were swallowed.
TEST(KeyFilter, LetsBackspaceAndTheEditingCommandsThrough) {
    // Backspace and the editing commands pass through, while Enter, Escape, Tab, Space and other
    // keys are refused.
    const struct {
        Key key;
        bool takes;
    } cases[] = {
        {Key::backspace, true}, {Key::selectAll, true}, {Key::copy, true},   {Key::cut, true},
        {Key::paste, true},     {Key::undo, true},      {Key::enter, false}, {Key::escape, false},
        {Key::tab, false},      {Key::space, false},    {Key::other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        EXPECT_EQ(numericFieldTakes(c.key), c.takes);
    }
}

// Pasting goes through the same rule as typing: only digits reach the field.
TEST(PastedDigits, AreTheClipboardsDigitsOrNothing) {
    // Surrounding whitespace, CRLF included, is trimmed. Any other non-digit, including a sign,
    // decimal point or inner space, rejects the whole paste, and empty or blank text gives
    // nullopt. Leading zeros are kept as typed.
    const struct {
        std::string clipboard;
        std::optional<std::string> pasted;
    } cases[] = {
        {"123", "123"},
        {" 42\r\n", "42"},
        {"\t7\n", "7"},
        {"007", "007"},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"12a", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"1 000", std::nullopt},
        {"1e3", std::nullopt},
        {std::string(40, '9'), std::string(40, '9')},  // too big: corrected when the field is left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard);
        EXPECT_EQ(pastedDigits(c.clipboard), c.pasted);
    }
}

TEST(PlainDigits, IsWhatTypingCanProduce) {
    // An empty string counts as plain digits, since typing can clear the field.
    EXPECT_TRUE(isPlainDigits(""));
    EXPECT_TRUE(isPlainDigits("0123456789"));
    EXPECT_FALSE(isPlainDigits(" 1"));
    EXPECT_FALSE(isPlainDigits("1.5"));
    EXPECT_FALSE(isPlainDigits("-1"));
}

}  // namespace
}  // namespace nib
