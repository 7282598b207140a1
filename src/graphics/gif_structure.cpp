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
        at += length;
    }
    return false;
}

std::size_t colourTableBytes(std::uint8_t packed) {
    return (packed & 0x80) != 0 ? 3 * (std::size_t{2} << (packed & 0x07)) : 0;
}

}  // namespace

std::optional<std::int32_t> gifImageCount(std::string_view bytes) {
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")) return std::nullopt;
    std::size_t at = 13 + colourTableBytes(static_cast<std::uint8_t>(bytes[10]));
    std::int32_t images = 0;
    while (at < bytes.size()) {
        const auto block = static_cast<std::uint8_t>(bytes[at++]);
        if (block == 0x3B) break;  // the trailer
        if (block == 0x21) {       // an extension: its label, then sub-blocks
            ++at;
            if (!skipSubBlocks(bytes, at)) break;
        } else if (block == 0x2C) {  // an image: its descriptor, colour table, code size, data
            ++images;
            if (at + 9 > bytes.size()) break;
            at += 9 + colourTableBytes(static_cast<std::uint8_t>(bytes[at + 8])) + 1;
            if (!skipSubBlocks(bytes, at)) break;
        } else {
            break;
        }
    }
    return images;
}

}  // namespace nib
