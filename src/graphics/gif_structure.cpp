/*
 * Walks a GIF's block structure without decoding pixels. gifLayout checks the signature, reads the
 * logical screen size, skips the global colour table and steps through extensions and images until
 * the trailer, an unknown block or the end of the bytes. Each image keeps its placement and the
 * disposal method of the graphic control extension before it. A truncated file yields the images
 * read so far. misplacedImage reports the first frame that is empty or reaches past the screen,
 * and gifImageCount counts the images.
 */
#include "graphics/gif_structure.hpp"

#include <cstddef>

namespace nib {
namespace {

// Skips a run of data sub-blocks (a length byte, that many bytes, ... up to a length of 0).
// False when the bytes end first.
bool skipSubBlocks(std::string_view bytes, std::size_t& at) {
    while (at < bytes.size()) {
        const auto length = static_cast<std::uint8_t>(bytes[at++]);
        if (length == 0) return true;
        // at may pass the end here; the loop test then stops and false is returned.
        at += length;
    }
    return false;
}

std::size_t colorTableBytes(std::uint8_t packed) {
    // Bit 7 flags a table and the low three bits n give 2^(n+1) entries of 3 bytes: n 7 gives 768
    // bytes.
    return (packed & 0x80) != 0 ? 3 * (std::size_t{2} << (packed & 0x07)) : 0;
}

std::int32_t word(std::string_view bytes, std::size_t at) {
    // Little-endian 16-bit value; the caller must ensure at + 1 is in range.
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

}  // namespace

std::optional<GifLayout> gifLayout(std::string_view bytes) {
    // 13 bytes: the 6-byte signature and the 7-byte logical screen descriptor, whose packed byte
    // is at offset 10.
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")) return std::nullopt;
    GifLayout layout;
    layout.screenWidth = word(bytes, 6);
    layout.screenHeight = word(bytes, 8);
    std::size_t at = 13 + colorTableBytes(static_cast<std::uint8_t>(bytes[10]));
    std::int32_t disposal = 0;
    while (at < bytes.size()) {
        const auto block = static_cast<std::uint8_t>(bytes[at++]);
        if (block == 0x3B) break;  // the trailer
        if (block == 0x21) {       // an extension: its label, then sub-blocks
            if (at >= bytes.size()) break;
            const auto label = static_cast<std::uint8_t>(bytes[at++]);
            // A graphic control extension: one sub-block of 4 bytes, the first packed.
            if (label == 0xF9 && at + 1 < bytes.size() && bytes[at] == 4) {
                // Disposal sits in bits 2 to 4 of the packed byte: packed 0x09 gives 2.
                disposal = (static_cast<std::uint8_t>(bytes[at + 1]) >> 2) & 0x07;
            }
            if (!skipSubBlocks(bytes, at)) break;
        } else if (block == 0x2C) {  // an image: its descriptor, colour table, code size, data
            // The descriptor: left, top, width and height words, then a packed byte.
            if (at + 9 > bytes.size()) break;
            layout.images.push_back(
                {word(bytes, at), word(bytes, at + 2), word(bytes, at + 4), word(bytes, at + 6), disposal});
            // A control extension applies only to the next image.
            disposal = 0;
            // The final + 1 skips the LZW minimum code size byte before the data sub-blocks.
            at += 9 + colorTableBytes(static_cast<std::uint8_t>(bytes[at + 8])) + 1;
            if (!skipSubBlocks(bytes, at)) break;
        } else {
            break;
        }
    }
    return layout;
}

std::string misplacedImage(const GifLayout& layout) {
    for (std::size_t i = 0; i < layout.images.size(); ++i) {
        const GifImage& image = layout.images[i];
        // Held in 32 bits, so sums of two 16-bit words cannot overflow.
        if (image.width >= 1 && image.height >= 1 && image.left + image.width <= layout.screenWidth &&
            image.top + image.height <= layout.screenHeight) {
            continue;
        }
        return "its frame " + std::to_string(i + 1) + " (" + std::to_string(image.width) + " x " +
               std::to_string(image.height) + " at " + std::to_string(image.left) + ", " + std::to_string(image.top) +
               ") does not lie within its " + std::to_string(layout.screenWidth) + " x " +
               std::to_string(layout.screenHeight) + " picture";
    }
    // Empty when every frame lies within the picture.
    return {};
}

std::optional<std::int32_t> gifImageCount(std::string_view bytes) {
    const auto layout = gifLayout(bytes);
    if (!layout) return std::nullopt;
    // nullopt only for a failed signature or size check; a damaged body still counts the images
    // read.
    return static_cast<std::int32_t>(layout->images.size());
}

}  // namespace nib
