/*
 * Checks argumentsAfterProgram, which cuts the program path, quoted or not, and the blanks after
 * it off a Windows command line, returning the rest unchanged.
 */
#include "app/win32/arguments.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nib::win32 {
namespace {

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
    // A quoted path runs to its closing quote plus any text glued to that quote, so /s right after
    // it is not an argument. An unterminated quote takes the whole line, and quotes within the
    // arguments stay as written.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.commandLine));
        EXPECT_EQ(argumentsAfterProgram(c.commandLine), c.arguments);
    }
}

}  // namespace
}  // namespace nib::win32
