#include "dialogs/numeric_text.hpp"

#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace nib {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
}

// Orders of magnitude of an unsigned decimal such as "0012.5" or ".0003": how far its first
// significant digit lies left of the point (negative when right of it). Used only to tell an
// overflow from an underflow when the number does not fit a double.
long magnitude(std::string_view mantissa) {
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::size_t firstSignificant = whole.find_first_not_of('0');
    if (firstSignificant != std::string_view::npos) {
        return static_cast<long>(whole.size() - firstSignificant);
    }
    if (point == std::string_view::npos) return 0;
    const std::string_view fraction = mantissa.substr(point + 1);
    const std::size_t firstInFraction = fraction.find_first_not_of('0');
    if (firstInFraction == std::string_view::npos) return 0;
    return -static_cast<long>(firstInFraction);
}

}  // namespace

double numericValue(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    const std::size_t start = pos;
    pos = skipDigits(text, pos);
    bool anyDigit = pos > start;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionStart = pos + 1;
        const std::size_t fractionEnd = skipDigits(text, fractionStart);
        anyDigit = anyDigit || fractionEnd > fractionStart;
        pos = fractionEnd;
    }
    if (!anyDigit) return 0.0;
    const std::string_view mantissa = text.substr(start, pos - start);

    // An exponent counts only when at least one digit follows its letter (and sign).
    long exponent = 0;
    std::size_t end = pos;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t expPos = pos + 1;
        if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) ++expPos;
        const std::size_t expEnd = skipDigits(text, expPos);
        if (expEnd > expPos) {
            end = expEnd;
            // Saturate: any exponent beyond this is out of a double's range anyway.
            long value = 0;
            for (std::size_t i = expPos; i < expEnd && value < 100000; ++i) value = value * 10 + (text[i] - '0');
            exponent = text[pos + 1] == '-' ? -value : value;
        }
    }

    // The classic locale's stream reads the same decimal point whatever the program's locale
    // (floating-point from_chars is missing from some standard libraries). The text is a valid
    // number by now, so a failed read is one out of a double's range.
    std::string number(text.substr(start, end - start));
    if (!number.empty() && number.front() == '.') number.insert(number.begin(), '0');
    std::istringstream stream(number);
    stream.imbue(std::locale::classic());
    double value = 0.0;
    if (!(stream >> value)) {
        value = magnitude(mantissa) + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

bool numericFieldTakes(Key key, char32_t character) {
    switch (key) {
    case Key::character:
        return character >= U'0' && character <= U'9';
    case Key::backspace:
    case Key::selectAll:
    case Key::copy:
    case Key::cut:
    case Key::paste:
    case Key::undo:
        return true;
    default:
        return false;
    }
}

std::optional<std::string> pastedDigits(std::string_view clipboard) {
    const std::size_t first = clipboard.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t last = clipboard.find_last_not_of(" \t\r\n");
    const std::string_view digits = clipboard.substr(first, last - first + 1);
    if (!isPlainDigits(digits)) return std::nullopt;
    return std::string(digits);
}

bool isPlainDigits(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c)) return false;
    }
    return true;
}

}  // namespace nib
