#pragma once
// The text format of the settings file and the nibbler files: one value after another, a field
// ending at a comma or at a line end (CR LF when written; CR LF, LF or CR accepted when read).
//
// Numbers are written as whole decimal numbers, with a leading blank when not negative and a
// trailing blank (" 9 ", "-1 "); a hand-written fraction ("2.5") reads as the nearest whole
// number, ties to even. Texts are written as they are, except that a text which would
// not read back whole unquoted (it holds a comma, a double quote at its start, a line break, or
// begins with a blank) is written in double quotes, with any quote inside it doubled. Files
// whose texts need no quotes are therefore exactly the plain, unquoted format.
//
// Texts are byte strings, passed through unchanged in whatever code page the file uses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nib {

class FieldReader {
public:
    // `text` must outlive the reader.
    explicit FieldReader(std::string_view text) : text_(text) {}

    // Each read skips blanks (spaces and tabs) in front of the field and consumes the comma or
    // line end that ends it. nullopt when the text has ended before the field, or when the field
    // is not what was asked for (a number that is no decimal number, or that does not fit the
    // width); a failed number read still moves past its field.
    std::optional<std::string> readText();
    std::optional<std::int16_t> readInt16();
    std::optional<std::int32_t> readInt32();

    bool atEnd() const { return pos_ >= text_.size(); }

private:
    std::optional<std::int64_t> readWhole(std::int64_t min, std::int64_t max);
    std::optional<std::string> readQuoted();
    void skipBlanks();
    bool atLineEnd() const;
    void consumeLineEnd();
    void consumeFieldEnd();

    std::string_view text_;
    std::size_t pos_ = 0;
};

class FieldWriter {
public:
    // Each value goes on a line of its own, ended by CR LF.
    void writeNumber(std::int32_t value);
    void writeText(std::string_view value);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Whether writeText puts `value` in double quotes.
bool needsQuotes(std::string_view value);

}  // namespace nib
