/*
 * Tests declaredPictureSize, which reads a format name and a declared width and height from a
 * file's first bytes, and dataBeyondFile, which reports icon or bitmap headers that point past a
 * given file size. Fixtures come from NIBBLERS_FIXTURES/pictures. le32 and bmpHeader build BMP
 * headers by hand, so that sign and header-kind edges can be tried without files. Sizes are
 * compared as 64-bit values, so negative sides and 2^31 can be stated exactly.
 */
#include "graphics/picture_header.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace nib {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(NIBBLERS_FIXTURES) + "/pictures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string le32(std::uint32_t v) {
    // Little-endian, low byte first. For example, 54 gives the bytes 0x36, 0, 0, 0.
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A BMP's first 26 bytes: file header, then an info header of `infoSize` bytes with these sides.
std::string bmpHeader(std::uint32_t infoSize, std::uint32_t width, std::uint32_t height) {
    // The 14-byte file header: "BM", file size 0, reserved 0 and pixel offset 54. The info
    // header's size field follows it.
    std::string b = "BM" + le32(0) + le32(0) + le32(54) + le32(infoSize);
    // The 12-byte core header stores each side in 16 bits, so only the low 16 bits of width and
    // height are written.
    if (infoSize == 12)
        return b + std::string{static_cast<char>(width), static_cast<char>(width >> 8), static_cast<char>(height),
                               static_cast<char>(height >> 8)};
    return b + le32(width) + le32(height);
}

TEST(DeclaredPictureSize, ReadsTheSizeFromEachFormatsHeader) {
    const struct {
        const char* name;
        std::string bytes;
        const char* format;
        std::int64_t width, height;
    } cases[] = {
        {"grid.bmp", fixture("grid.bmp"), "BMP", 7, 5},
        {"grid.png", fixture("grid.png"), "PNG", 7, 5},
        {"grid.gif", fixture("grid.gif"), "GIF", 7, 5},
        {"quads.jpg", fixture("quads.jpg"), "JPEG", 16, 16},
        {"huge_height.bmp", fixture("huge_height.bmp"), "BMP", 7, 16777211},
        {"huge_truncated.png", fixture("huge_truncated.png"), "PNG", 20000, 20000},
        {"top-down BMP", bmpHeader(40, 300, static_cast<std::uint32_t>(-200)), "BMP", 300, 200},
        {"the most negative height", bmpHeader(40, 1, 0x80000000u), "BMP", 1, 2147483648},
        {"OS/2 core header", bmpHeader(12, 640, 480), "BMP", 640, 480},
        {"negative width", bmpHeader(40, static_cast<std::uint32_t>(-5), 5), "BMP", -5, 5},
        {"JPEG after fill bytes and markers",
         std::string("\xFF\xD8\xFF\xE0\x00\x04xx\xFF\xFF\xC2\x00\x0B\x08\x01\x02\x03\x04", 19), "JPEG", 772, 258},
    };
    // A negative BMP height is reported as its magnitude: -200 gives 200, and 0x80000000, which is
    // -2^31 as a 32-bit value, gives 2147483648. A negative width stays -5. In the hand-made JPEG,
    // a fill byte follows a 4-byte APP0, then SOF2 gives precision 8, height 0x0102 = 258 and
    // width 0x0304 = 772.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = declaredPictureSize(c.bytes);
        ASSERT_TRUE(size.has_value());
        EXPECT_STREQ(size->format, c.format);
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}

TEST(DeclaredPictureSize, KnowsNothingOfOtherFormatsOrHeadersCutShort) {
    const std::string png = fixture("grid.png");
    const std::string jpeg = fixture("quads.jpg");
    const std::string cases[] = {
        "",
        fixture("huge.svg"),
        fixture("grid.ico"),
        "BM",
        bmpHeader(40, 7, 5).substr(0, 25),
        png.substr(0, 23),
        "GIF89a\x07",
        jpeg.substr(0, 6),
        std::string("\xFF\xD8\xFF\xDA\x00\x02", 6),                       // a scan before any frame
        std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x00\x00\x10", 11),  // height given later (DNL)
        std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),                       // a length below 2
    };
    // Each refused case stops one byte short of the needed size or is another format: a BMP with
    // 25 of its 26 bytes, or a PNG with 23 of the 24 bytes that end its height.
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(::testing::Message() << bytes.size() << " bytes");
        EXPECT_FALSE(declaredPictureSize(bytes).has_value());
    }
}

TEST(DataBeyondFile, FindsIconEntriesAndBitmapOffsetsPointingPastTheEnd) {
    const std::string icon = fixture("grid.ico");
    const std::string found = fixture("icon_beyond_end.ico");              // a fuzzer's find: 1.8 GB of data declared
    const std::string iconColors = fixture("icon_colors_beyond_end.ico");  // and 1.5 G colours in its bitmap
    const std::string bitmap = fixture("grid.bmp");
    const std::string far = fixture("bmp_offset_beyond_end.bmp");     // a fuzzer's find: pixels at 3.9 GB
    const std::string huge = fixture("bmp_info_beyond_end.bmp");      // and an info header of 2.9 GB
    const std::string colors = fixture("bmp_colors_beyond_end.bmp");  // and a colour table GdkPixbuf gave 4.3 GB
    // Byte 2 of an icon header holds the type, 1 for an icon and 2 for a cursor, so this copy is a
    // cursor.
    std::string cursor = icon;
    cursor[2] = 2;
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t fileSize;
        bool beyond;
    } cases[] = {
        {"a whole icon", icon, icon.size(), false},
        {"a whole cursor", cursor, cursor.size(), false},
        {"the icon cut short", icon, icon.size() - 1, true},
        {"the cursor cut short", cursor, 30, true},
        {"an entry declaring 1.8 GB", found, found.size(), true},
        {"an entry's bitmap declaring 1,499,027,801 colours", iconColors, iconColors.size(), true},
        {"only the header's first bytes at hand", icon.substr(0, 21), icon.size(), false},
        {"a whole bitmap", bitmap, bitmap.size(), false},
        {"a bitmap cut before its pixels", bitmap, 53, true},
        {"a bitmap whose pixels lie at 3.9 GB", far, far.size(), true},
        {"a bitmap whose info header is 2.9 GB long", huge, huge.size(), true},
        {"a bitmap cut inside its info header", bitmap.substr(0, 40), 40, true},
        {"a bitmap declaring 4,291,808,704 colours", colors, colors.size(), true},
        {"a bitmap's first bytes only", bitmap.substr(0, 13), 10, false},
        {"neither", fixture("grid.png"), 10, false},
        {"no entries", std::string("\0\0\1\0\0\0", 6), 6, false},
    };
    // The file size is given apart from the bytes at hand, so a header can be judged against a
    // longer or shorter file. When too few bytes are at hand to read a header, nothing is
    // reported. The last case is an icon header of type 1 with no entries.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty result means nothing lies beyond the file; the text is printed only when the
        // expectation fails.
        EXPECT_EQ(!dataBeyondFile(c.bytes, c.fileSize).empty(), c.beyond) << dataBeyondFile(c.bytes, c.fileSize);
    }
}

}  // namespace
}  // namespace nib
