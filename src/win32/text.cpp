/*
 * Converts between the core's UTF-8 strings and the UTF-16 text of the Windows API with the
 * system's code-page functions. Each conversion runs twice: once to learn the length, once to fill
 * a string of exactly that length.
 */
#include "win32/text.hpp"

#include <windows.h>

namespace nib::win32 {

namespace {

std::wstring toWide(std::string_view text, UINT codePage, DWORD flags) {
    const int length = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // A zero length means the conversion failed, which with MB_ERR_INVALID_CHARS includes invalid
    // UTF-8; widen reads the empty result as that failure.
    if (length <= 0) return {};
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

}  // namespace

std::wstring widen(std::string_view text) {
    if (text.empty()) return {};
    std::wstring out = toWide(text, CP_UTF8, MB_ERR_INVALID_CHARS);
    return out.empty() ? toWide(text, CP_ACP, 0) : out;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

}  // namespace nib::win32
