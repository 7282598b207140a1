/*
 * Turns a desktop colour setting's text into a pixel, from hex digits after '#' or an rgb()
 * triple, and finds the one colour a set of pixel samples shares. Text is trimmed, each channel's
 * digits are converted whole with from_chars, and channels are packed as red, green and blue bytes
 * from high to low.
 */
#include "platform/desktop_color.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace nib {
namespace {

// Strips spaces, tabs and line breaks from the two ends only; spaces inside "rgb( 1, 2, 3 )" are
// left for the trimming of each channel.
std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// Converts the whole text or nothing: empty text, a sign, a leading space, trailing characters or
// a value past 32 bits all give nullopt.
std::optional<std::uint32_t> number(std::string_view text, int base) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Channels are expected in 0 to 255; a larger value would spill into the neighbouring channel's
// bits.
Pixel rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return static_cast<Pixel>((r << 16) | (g << 8) | b); }

}  // namespace

std::optional<Pixel> parseDesktopColorSetting(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '#') {
        const std::string_view digits = text.substr(1);
        if (!std::all_of(digits.begin(), digits.end(),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
            return std::nullopt;
        }
        // 3, 6 or 12 digits give 1, 2 or 4 digits per channel; any other count, such as 9 or a
        // bare "#", is refused.
        const std::size_t each = digits.size() / 3;
        if (digits.size() % 3 != 0 || (each != 1 && each != 2 && each != 4)) return std::nullopt;
        std::uint32_t channel[3] = {};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto value = number(digits.substr(i * each, each), 16);
            if (!value) return std::nullopt;
            // Scales each channel to 8 bits: one digit repeats ("#f80" gives 0xf*17 = 255 and 8*17
            // = 136), four digits keep the high byte (0xabcd >> 8 = 0xab).
            channel[i] = each == 1 ? *value * 17 : each == 2 ? *value : *value >> 8;
        }
        return rgb(channel[0], channel[1], channel[2]);
    }
    // Needs more than "rgb()" alone; the text between the parentheses is split at commas.
    if (text.size() > 5 && text.substr(0, 4) == "rgb(" && text.back() == ')') {
        std::string_view inside = text.substr(4, text.size() - 5);
        std::uint32_t channel[3] = {};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t comma = inside.find(',');
            // The first two channels must be followed by a comma and the last must not, so
            // "rgb(1,2)" and "rgb(1,2,3,4)" both fail.
            if ((comma == std::string_view::npos) != (i == 2)) return std::nullopt;
            const auto value = number(trimmed(inside.substr(0, comma)), 10);
            if (!value || *value > 255) return std::nullopt;
            channel[i] = *value;
            if (comma != std::string_view::npos) inside.remove_prefix(comma + 1);
        }
        return rgb(channel[0], channel[1], channel[2]);
    }
    return std::nullopt;
}

// Only the kColorBits of each sample are compared, so samples differing in other bits still count
// as one colour.
std::optional<Pixel> singleColor(std::span<const Pixel> samples) {
    if (samples.empty()) return std::nullopt;
    const Pixel first = samples.front() & kColorBits;
    for (const Pixel p : samples) {
        if ((p & kColorBits) != first) return std::nullopt;
    }
    return first;
}

}  // namespace nib
