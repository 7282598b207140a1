/*
 * Table-driven checks of three command-line helpers. argumentsAfterProgram strips the program path
 * from a wide command line, chooseMode maps the arguments that remain to a Mode, and
 * windowHandleArgument parses the decimal window handle that follows the switch. Each table row
 * runs under SCOPED_TRACE, so a failing row names its own input. The rows pin the edge cases:
 * quoted and unterminated paths, spacing, letter case, and the limits of the 32-bit handle range.
 */
#include "app/win32/command_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nib::win32 {
namespace {

// A quoted path ends at its closing quote, but text glued to that quote still belongs to the same
// word, so nothing is left over as arguments. An unterminated quote swallows the rest of the line.
// Blanks between the path and the arguments are dropped, while blanks at the end are kept.
TEST(ArgumentsAfterProgram, DropsThePathQuotedOrNotAndTheBlanksAfterIt) {
    const struct {
        const wchar_t* commandLine;
        const wchar_t* arguments;
    } cases[] = {
        {L"nibblers.scr /s", L"/s"},
        {L"C:\\Windows\\nibblers.scr /p 1234", L"/p 1234"},
        {L"\"C:\\Program Files\\Saver\\nibblers.scr\" /c:4567", L"/c:4567"},
        {L"\"C:\\Program Files\\Saver\\nibblers.scr\"", L""},
        {L"\"C:\\Program Files\\Saver\\nibblers.scr\"/s", L""},  // as the C runtime reads it: one word
        {L"nibblers.scr", L""},
        {L"nibblers.scr \t  /a 99  ", L"/a 99  "},  // trailing blanks are kept for the handle rule
        {L"\"C:\\a b\\x.scr\" \"/p\" 12", L"\"/p\" 12"},
        {L"\"C:\\unterminated path /s", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.commandLine));
        EXPECT_EQ(argumentsAfterProgram(c.commandLine), c.arguments);
    }
}

// Leading and trailing spaces are trimmed and case is folded before the first two characters are
// compared. So "/scr" and "/s:123" still count as "/s", and "  /C  " counts as "/c". Anything that
// leaves no recognised pair, such as a tab or a doubled slash, gives Mode::none.
TEST(ChooseMode, FirstTwoCharactersOfTheTrimmedLowerCasedArguments) {
    const struct {
        const char* arguments;
        Mode mode;
    } cases[] = {
        {"", Mode::run},
        {"   ", Mode::run},
        {"/s", Mode::run},
        {"/S", Mode::run},
        {"  /s  ", Mode::run},
        {"/scr", Mode::run},
        {"/s:123", Mode::run},
        {"/p 1234", Mode::preview},
        {"/P:1234", Mode::preview},
        {"/c", Mode::configure},
        {"/c:1234", Mode::configure},
        {"  /C  ", Mode::configure},
        {"/a 99", Mode::changePassword},
        {"/x", Mode::none},
        {"s", Mode::none},
        {"-s", Mode::none},
        {"/", Mode::none},
        {"\t/s", Mode::none},  // only spaces are trimmed
        {"//s", Mode::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.arguments + "\"");
        EXPECT_EQ(chooseMode(c.arguments), c.mode);
    }
}

// The number is read from the fourth character on, so "/p:1234" and "/p 1234" both give 1234.
// Spaces after the number are accepted. The range is that of std::int32_t, and its lowest value is
// written -2147483647 - 1 because 2147483648 does not fit in an int literal.
TEST(WindowHandleArgument, ReadsTheDecimalNumberAfterTheFirstThreeCharacters) {
    const struct {
        const char* arguments;
        std::int32_t handle;
    } cases[] = {
        {"/p 1234", 1234},
        {"/a 99", 99},
        {"/p:1234", 1234},
        {"/P 0", 0},
        {"/p  77  ", 77},
        {"/p 2147483647", 2147483647},
        {"/p -2147483648", -2147483647 - 1},
        {"/p1234", 234},  // the third character is taken for the separator, whatever it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto result = windowHandleArgument(c.arguments);
        // The problem text is streamed into the failure message, so a refused parse shows its
        // reason.
        EXPECT_TRUE(result.ok()) << result.problem;
        EXPECT_EQ(result.handle, c.handle);
    }
}

// Every failure must mention "window handle" and repeat the arguments it was given. Values one
// past either int32 end, hex, decimals, trailing letters, a lone minus and spaces alone all fail.
TEST(WindowHandleArgument, MissingOrMalformedHandleIsAClearError) {
    const char* const cases[] = {
        "",        "/p",     "/p ",     "/a:",           "/p    ",         "/p abc",
        "/p 12ab", "/p 1.5", "/p 0x10", "/p 2147483648", "/p -2147483649", "/p 99999999999999999999",
        "/p -",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const auto result = windowHandleArgument(arguments);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.problem.find("window handle"), std::string::npos);
        EXPECT_NE(result.problem.find(arguments), std::string::npos);
    }
}

}  // namespace
}  // namespace nib::win32
