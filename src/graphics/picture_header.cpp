#include "graphics/picture_header.hpp"

namespace nib {
namespace {

// BITMAPV5HEADER, the longest info header a bitmap has.
constexpr std::uint32_t kLargestInfoHeader = 124;

std::uint32_t byteAt(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

std::uint32_t le16(std::string_view b, std::size_t i) { return byteAt(b, i) | byteAt(b, i + 1) << 8; }
std::uint32_t be16(std::string_view b, std::size_t i) { return byteAt(b, i) << 8 | byteAt(b, i + 1); }
std::uint32_t le32(std::string_view b, std::size_t i) { return le16(b, i) | le16(b, i + 2) << 16; }
std::uint32_t be32(std::string_view b, std::size_t i) { return be16(b, i) << 16 | be16(b, i + 2); }

std::optional<DeclaredSize> bmpSize(std::string_view b) {
    // BITMAPFILEHEADER (14 bytes), then the info header, which starts with its own size.
    if (b.size() < 22) return std::nullopt;
    const std::uint32_t infoSize = le32(b, 14);
    if (infoSize == 12) {  // BITMAPCOREHEADER: 16-bit unsigned sides
        return DeclaredSize{"BMP", le16(b, 18), le16(b, 20)};
    }
    if (b.size() < 26) return std::nullopt;
    const auto width = static_cast<std::int32_t>(le32(b, 18));
    const auto height = static_cast<std::int32_t>(le32(b, 22));
    const std::int64_t tall = height < 0 ? -std::int64_t{height} : height;
    return DeclaredSize{"BMP", width, tall};
}

std::optional<DeclaredSize> pngSize(std::string_view b) {
    // The signature, then the IHDR chunk: length, type, width and height (big-endian).
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return DeclaredSize{"PNG", be32(b, 16), be32(b, 20)};
}

std::optional<DeclaredSize> gifSize(std::string_view b) {
    if (b.size() < 10) return std::nullopt;
    return DeclaredSize{"GIF", le16(b, 6), le16(b, 8)};
}

bool isStartOfFrame(std::uint32_t marker) {
    // SOF0-SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<DeclaredSize> jpegSize(std::string_view b) {
    std::size_t i = 2;  // past SOI
    while (i + 4 <= b.size()) {
        if (byteAt(b, i) != 0xFF) return std::nullopt;
        const std::uint32_t marker = byteAt(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
            i += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // scan or end before any frame
        const std::uint32_t length = be16(b, i + 2);
        if (length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            if (i + 9 > b.size()) return std::nullopt;
            const std::uint32_t height = be16(b, i + 5);
            const std::uint32_t width = be16(b, i + 7);
            // A height of 0 is given later (DNL): leave such a file to the decoder.
            if (height == 0) return std::nullopt;
            return DeclaredSize{"JPEG", width, height};
        }
        i += 2 + length;
    }
    return std::nullopt;
}

bool isBmp(std::string_view b) { return b.substr(0, 2) == "BM"; }
bool isPng(std::string_view b) { return b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8); }
bool isGif(std::string_view b) { return b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"; }
bool isJpeg(std::string_view b) {
    return b.size() >= 3 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8 && byteAt(b, 2) == 0xFF;
}
// ICONDIR: reserved 0, then type 1 (icon) or 2 (cursor).
bool isIcon(std::string_view b) { return b.size() >= 6 && le16(b, 0) == 0 && (le16(b, 2) == 1 || le16(b, 2) == 2); }

std::string bmpDataBeyond(std::string_view b, std::uint64_t fileSize) {
    // The file header holds the offset of the pixels at 10; the info header after it starts
    // with its own length.
    if (b.size() >= 14 && le32(b, 10) > fileSize) {
        return "its header puts the pixels at byte " + std::to_string(le32(b, 10)) + ", beyond the file's end";
    }
    if (b.size() >= 18 && 14 + std::uint64_t{le32(b, 14)} > fileSize) {
        return "its header declares an info header of " + std::to_string(le32(b, 14)) + " bytes, beyond the file's end";
    }
    // From the 40-byte info header on, the colours used (at 46) size the colour table that
    // follows the info header, four bytes a colour.
    if (b.size() >= 50 && le32(b, 14) >= 40 &&
        14 + std::uint64_t{le32(b, 14)} + 4 * std::uint64_t{le32(b, 46)} > fileSize) {
        return "its header declares a colour table of " + std::to_string(le32(b, 46)) +
               " colours, beyond the file's end";
    }
    return {};
}

std::string iconDataBeyond(std::string_view b, std::uint64_t fileSize) {
    // After the entry count, 16-byte entries with the data's length at 8 and its offset at 12.
    const std::uint32_t count = le16(b, 4);
    for (std::uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= b.size(); ++i) {
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        if (std::uint64_t{le32(b, entry + 8)} + le32(b, entry + 12) > fileSize) {
            return "its icon directory declares image data beyond the file's end";
        }
        // An image held as a bitmap (not a PNG) starts with its info header, whose colours
        // used size the colour table after it, as in a BMP file.
        const std::uint64_t at = le32(b, entry + 12);
        if (at + 36 > b.size()) continue;
        const std::uint32_t infoSize = le32(b, static_cast<std::size_t>(at));
        const std::uint32_t colors = le32(b, static_cast<std::size_t>(at) + 32);
        if (infoSize >= 40 && infoSize <= kLargestInfoHeader && at + infoSize + 4 * std::uint64_t{colors} > fileSize) {
            return "its icon directory holds an image declaring a colour table of " + std::to_string(colors) +
                   " colours, beyond the file's end";
        }
    }
    return {};
}

// One row a format: how its first bytes are told, and its own check.
struct SizeCheck {
    bool (*is)(std::string_view);
    std::optional<DeclaredSize> (*size)(std::string_view);
};
constexpr SizeCheck kSizeChecks[] = {{isBmp, bmpSize}, {isPng, pngSize}, {isGif, gifSize}, {isJpeg, jpegSize}};

struct ExtentCheck {
    bool (*is)(std::string_view);
    std::string (*beyond)(std::string_view, std::uint64_t);
};
constexpr ExtentCheck kExtentChecks[] = {{isBmp, bmpDataBeyond}, {isIcon, iconDataBeyond}};

}  // namespace

std::string dataBeyondFile(std::string_view b, std::uint64_t fileSize) {
    for (const auto& check : kExtentChecks) {
        if (check.is(b)) return check.beyond(b, fileSize);
    }
    return {};
}

std::optional<DeclaredSize> declaredPictureSize(std::string_view b) {
    for (const auto& check : kSizeChecks) {
        if (check.is(b)) return check.size(b);
    }
    return std::nullopt;
}

}  // namespace nib
