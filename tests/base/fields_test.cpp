/*
 * Checks the line format that FieldWriter produces and FieldReader parses. Each written field ends
 * with CR LF, and numbers carry a blank or a minus in front and a blank after. Texts are quoted
 * only when reading them back plain would lose or change characters. The reader tests walk one
 * reader through several fields in turn, so they also fix where each read leaves the position for
 * the next: past a number's blank and line end, or past a comma. A failed read gives std::nullopt,
 * and the following field still reads; the last test writes texts and numbers alternately and
 * reads all of them back.
 */
#include "base/fields.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace nib {
namespace {

// The leading place holds either a blank or the minus sign, so numbers with the same count of
// digits have the same width. The lowest int32 is written as -2147483647 - 1 because the literal
// 2147483648 does not fit an int.
TEST(FieldWriter, WritesNumbersWithASignPlaceAndATrailingBlank) {
    const struct {
        std::int32_t value;
        const char* line;
    } cases[] = {
        {9, " 9 \r\n"},
        {100, " 100 \r\n"},
        {0, " 0 \r\n"},
        {-1, "-1 \r\n"},
        {2147483647, " 2147483647 \r\n"},
        {-2147483647 - 1, "-2147483648 \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh writer for each case, so text() holds only that case's line.
        FieldWriter w;
        w.writeNumber(c.value);
        EXPECT_EQ(w.text(), c.line);
    }
}

// These texts are written as they are, because the reader keeps trailing blanks and treats a quote
// after the first character as plain; the empty text becomes a bare line end.
TEST(FieldWriter, WritesPlainTextsUnquoted) {
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        {"", "\r\n"},
        {"<default nibbler>", "<default nibbler>\r\n"},
        {"C:\\Pictures\\eat me.bmp", "C:\\Pictures\\eat me.bmp\r\n"},
        {"ends with a blank ", "ends with a blank \r\n"},
        {"a \"quote\" inside", "a \"quote\" inside\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        FieldWriter w;
        w.writeText(c.value);
        EXPECT_EQ(w.text(), c.line);
    }
}

// Quoting is needed for a comma (it would end the field early), a leading blank or tab (the reader
// skips them), a leading quote (it would open a quoted text) and a line break. Inside the quotes
// each quote is doubled, so a text starting with one quote is written as three quotes, the rest,
// then the closing quote.
TEST(FieldWriter, QuotesTextsThatWouldNotReadBackWhole) {
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        {"C:\\a,b\\x.bmp", "\"C:\\a,b\\x.bmp\"\r\n"},
        {" leading blank", "\" leading blank\"\r\n"},
        {"\tleading tab", "\"\tleading tab\"\r\n"},
        {"\"starts with a quote", "\"\"\"starts with a quote\"\r\n"},
        {"comma, and \"quote\"", "\"comma, and \"\"quote\"\"\"\r\n"},
        {"two\r\nlines", "\"two\r\nlines\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        FieldWriter w;
        w.writeText(c.value);
        EXPECT_EQ(w.text(), c.line);
    }
}

// Traced: readInt16 on " 9 \r\n" takes 9 with its blank and line end, so the next read starts at "
// 16 ". The empty line reads as the empty text, and after -1 the reader is at its end, where
// readText gives std::nullopt rather than an empty string.
TEST(FieldReader, NumberConsumesItsBlankAndLineEndSoTheNextFieldStartsOnTheNextLine) {
    FieldReader r(" 9 \r\n 16 \r\n\r\n-1 \r\n");
    EXPECT_EQ(r.readInt16(), 9);
    EXPECT_EQ(r.readInt16(), 16);
    EXPECT_EQ(r.readText(), "");
    EXPECT_EQ(r.readInt32(), -1);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.readText(), std::nullopt);
}

// Leading blanks are skipped but trailing ones are kept; a comma ends a text and the blanks after
// it are skipped by the next read; the last field needs no line end.
TEST(FieldReader, TextRunsFromItsFirstNonBlankToACommaOrTheLineEnd) {
    FieldReader r("  hello world \r\nfirst,  second,third\r\nlast line without end");
    EXPECT_EQ(r.readText(), "hello world ");
    EXPECT_EQ(r.readText(), "first");
    EXPECT_EQ(r.readText(), "second");
    EXPECT_EQ(r.readText(), "third");
    EXPECT_EQ(r.readText(), "last line without end");
    EXPECT_EQ(r.readText(), std::nullopt);
}

// A number also ends at a comma, a blank or a tab, and a leading plus sign is accepted.
TEST(FieldReader, NumbersMayShareALineWithCommasOrBlanks) {
    FieldReader r(" 1 , 2\t3,-4\r\n+5");
    EXPECT_EQ(r.readInt16(), 1);
    EXPECT_EQ(r.readInt16(), 2);
    EXPECT_EQ(r.readInt16(), 3);
    EXPECT_EQ(r.readInt16(), -4);
    EXPECT_EQ(r.readInt16(), 5);
    EXPECT_TRUE(r.atEnd());
}

// A lone LF and a lone CR each count as a line end.
TEST(FieldReader, AcceptsLfAndCrLineEnds) {
    FieldReader lf(" 7 \nname\n 8 \n");
    EXPECT_EQ(lf.readInt16(), 7);
    EXPECT_EQ(lf.readText(), "name");
    EXPECT_EQ(lf.readInt16(), 8);
    FieldReader cr(" 7 \rname\r 8 \r");
    EXPECT_EQ(cr.readInt16(), 7);
    EXPECT_EQ(cr.readText(), "name");
    EXPECT_EQ(cr.readInt16(), 8);
}

// Each case is read from two fresh readers, one per width. std::nullopt marks a value outside that
// width's range, and leading zeros are read as plain decimal digits.
TEST(FieldReader, NumberMustFitTheWidthOfItsSetting) {
    const struct {
        const char* field;
        std::optional<std::int16_t> as16;
        std::optional<std::int32_t> as32;
    } cases[] = {
        {" 32767 ", 32767, 32767},
        {"-32768 ", -32768, -32768},
        {" 32768 ", std::nullopt, 32768},
        {"-32769 ", std::nullopt, -32769},
        {" 2147483647 ", std::nullopt, 2147483647},
        {"-2147483648 ", std::nullopt, -2147483647 - 1},
        {" 2147483648 ", std::nullopt, std::nullopt},
        {" 99999999999999999999999999 ", std::nullopt, std::nullopt},
        {" 007 ", 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(FieldReader(c.field).readInt16(), c.as16);
        EXPECT_EQ(FieldReader(c.field).readInt32(), c.as32);
    }
}

// Each bad field is framed by a blank and a line end and followed by 42, so the second read shows
// that the failed read moved past the whole bad field rather than stopping inside it.
TEST(FieldReader, FieldThatIsNotADecimalNumberFailsAndIsSkipped) {
    const char* const fields[] = {"abc", "12abc", "1e3", "&H10", "-", "+", ".", "1.2.3", "\"5\""};
    for (const char* field : fields) {
        SCOPED_TRACE(field);
        const std::string text = std::string(" ") + field + " \r\n 42 \r\n";
        FieldReader r(text);
        EXPECT_EQ(r.readInt16(), std::nullopt);
        EXPECT_EQ(r.readInt16(), 42);
    }
}

// Fractions round to the nearest whole number, with ties going to the even neighbour: 2.5 gives 2,
// 3.5 gives 4, and 2.50001 is past the tie and gives 3. The range check comes after rounding, so
// 32767.5 rounds to 32768 and fails, while -32768.5 rounds to the even -32768 and fits.
TEST(FieldReader, FractionRoundsToTheNearestWholeNumberTiesToEven) {
    const struct {
        const char* field;
        std::optional<std::int16_t> value;
    } cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"1.49", 1},
        {"1.51", 2},
        {"2.50001", 3},
        {"2.500", 2},
        {".5", 0},
        {".6", 1},
        {"5.", 5},
        {"-0.4", 0},
        {"32767.4", 32767},
        {"32767.5", std::nullopt},
        {"-32768.5", -32768},
        {"-32768.51", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(FieldReader(c.field).readInt16(), c.value);
    }
}

// A bare line end, blanks alone or no input at all give no number for either width.
TEST(FieldReader, EmptyOrMissingNumberFails) {
    EXPECT_EQ(FieldReader("\r\n").readInt16(), std::nullopt);
    EXPECT_EQ(FieldReader("   \r\n").readInt32(), std::nullopt);
    EXPECT_EQ(FieldReader("").readInt16(), std::nullopt);
    EXPECT_EQ(FieldReader("  ").readInt16(), std::nullopt);
}

// Blanks around a quoted text are skipped, a doubled quote inside reads as one, and a line break
// between the quotes stays in the text; an empty quoted pair gives the empty text.
TEST(FieldReader, ReadsQuotedTexts) {
    FieldReader r("\"a,b\"\r\n  \" x \" , \"say \"\"hi\"\"\"\r\n\"two\r\nlines\"\r\n\"\"\r\n");
    EXPECT_EQ(r.readText(), "a,b");
    EXPECT_EQ(r.readText(), " x ");
    EXPECT_EQ(r.readText(), "say \"hi\"");
    EXPECT_EQ(r.readText(), "two\r\nlines");
    EXPECT_EQ(r.readText(), "");
    EXPECT_TRUE(r.atEnd());
}

// A quoted text without its closing quote fails. So does one with characters after the closing
// quote, and the reader then resumes on the next line.
TEST(FieldReader, RejectsBrokenQuotedTexts) {
    FieldReader unterminated("\"no end\r\n");
    EXPECT_EQ(unterminated.readText(), std::nullopt);
    FieldReader trailing("\"text\"rest\r\nnext\r\n");
    EXPECT_EQ(trailing.readText(), std::nullopt);
    EXPECT_EQ(trailing.readText(), "next");
}

// Only a quote at the very start of a field opens a quoted text.
TEST(FieldReader, QuoteInsideAnUnquotedTextIsPartOfIt) {
    FieldReader r("say \"hi\"\r\n");
    EXPECT_EQ(r.readText(), "say \"hi\"");
}

// Each text is followed by a number, so a text that swallowed its line end or the next field would
// shift every later read. The list covers each case that forces quoting, plus non-ASCII bytes that
// must pass through both directions unchanged.
TEST(Fields, EveryTextReadsBackAsWritten) {
    const char* const texts[] = {
        "",
        "plain",
        "C:\\Program Files\\Nibblers\\ant.nibbler",
        "a,b",
        ",",
        " ",
        "  two blanks",
        "\"",
        "\"\"",
        "x\"",
        "trailing ",
        "tab\tinside",
        "line\nbreak",
        "cr\ronly",
        "\xE4\xF6\xFC ANSI bytes",
    };
    FieldWriter w;
    for (const char* t : texts) {
        w.writeText(t);
        w.writeNumber(-5);
    }
    // One reader over the whole output checks that the fields come back in the order written and
    // that nothing is left over.
    FieldReader r(w.text());
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(r.readText(), t);
        EXPECT_EQ(r.readInt16(), -5);
    }
    EXPECT_TRUE(r.atEnd());
}

}  // namespace
}  // namespace nib
