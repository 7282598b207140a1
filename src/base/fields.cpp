#include "base/fields.hpp"

#include <limits>

namespace nib {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool endsNumber(char c) { return isBlank(c) || c == ',' || isLineEnd(c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c)) return false;
    }
    return true;
}

// A decimal number with an optional sign and fraction ("9", "-1", "+5", "2.5", ".5"), rounded to
// the nearest whole number with ties to even, as every real value stored into an integer is.
// The rounding is decided on the digits, so it is exact. Values far beyond any setting's width
// stop growing, so that a long run of digits cannot overflow.
std::optional<std::int64_t> parseNumber(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token.front() == '-' || token.front() == '+')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    const auto dot = token.find('.');
    const std::string_view whole = token.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : token.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;

    constexpr std::int64_t kCap = std::int64_t{1} << 40;
    std::int64_t value = 0;
    for (const char c : whole) {
        if (value < kCap) value = value * 10 + (c - '0');
    }
    if (!fraction.empty()) {
        const bool aboveHalf =
            fraction[0] > '5' || (fraction[0] == '5' && fraction.find_first_not_of('0', 1) != std::string_view::npos);
        const bool half = fraction[0] == '5' && !aboveHalf;
        if (aboveHalf || (half && value % 2 == 1)) ++value;
    }
    return negative ? -value : value;
}

}  // namespace

void FieldReader::skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
}

bool FieldReader::atLineEnd() const { return pos_ < text_.size() && isLineEnd(text_[pos_]); }

void FieldReader::consumeLineEnd() {
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
}

// After a number or a quoted text: the blanks, and then the comma or line end, that follow.
void FieldReader::consumeFieldEnd() {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
    } else {
        consumeLineEnd();
    }
}

std::optional<std::int64_t> FieldReader::readWhole(std::int64_t min, std::int64_t max) {
    skipBlanks();
    if (atEnd()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !endsNumber(text_[pos_])) ++pos_;
    const auto value = parseNumber(text_.substr(start, pos_ - start));
    consumeFieldEnd();
    if (!value || *value < min || *value > max) return std::nullopt;
    return value;
}

std::optional<std::int16_t> FieldReader::readInt16() {
    const auto v = readWhole(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    if (!v) return std::nullopt;
    return static_cast<std::int16_t>(*v);
}

std::optional<std::int32_t> FieldReader::readInt32() {
    const auto v = readWhole(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!v) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<std::string> FieldReader::readText() {
    skipBlanks();
    if (atEnd()) return std::nullopt;
    if (text_[pos_] == '"') return readQuoted();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    std::string value(text_.substr(start, pos_ - start));
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
    } else {
        consumeLineEnd();
    }
    return value;
}

// A text in double quotes, a doubled quote standing for one; it may span line ends.
std::optional<std::string> FieldReader::readQuoted() {
    ++pos_;
    std::string value;
    for (;;) {
        if (atEnd()) return std::nullopt;
        const char c = text_[pos_++];
        if (c != '"') {
            value += c;
        } else if (pos_ < text_.size() && text_[pos_] == '"') {
            value += '"';
            ++pos_;
        } else {
            break;
        }
    }
    skipBlanks();
    if (atEnd() || atLineEnd() || text_[pos_] == ',') {
        consumeFieldEnd();
        return value;
    }
    // Something other than a field end after the closing quote: not a text we wrote.
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    consumeFieldEnd();
    return std::nullopt;
}

bool needsQuotes(std::string_view value) {
    if (value.empty()) return false;
    if (isBlank(value.front()) || value.front() == '"') return true;
    return value.find_first_of(",\r\n") != std::string_view::npos;
}

void FieldWriter::writeNumber(std::int32_t value) {
    if (value >= 0) text_ += ' ';
    text_ += std::to_string(value);
    text_ += " \r\n";
}

void FieldWriter::writeText(std::string_view value) {
    if (needsQuotes(value)) {
        text_ += '"';
        for (const char c : value) {
            if (c == '"') text_ += '"';
            text_ += c;
        }
        text_ += '"';
    } else {
        text_ += value;
    }
    text_ += "\r\n";
}

}  // namespace nib
