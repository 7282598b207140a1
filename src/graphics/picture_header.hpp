#pragma once
// The size a picture file declares in its header, read before anything is decoded, for the
// decoders that allocate the whole picture as soon as they have parsed it (the Windows OLE
// loader decodes a BMP, a JPEG or a GIF completely before it can be asked for the size).
#include <cstdint>
#include <optional>
#include <string_view>

namespace nib {

struct DeclaredSize {
    const char* format = "";  // "BMP", "PNG", "GIF" or "JPEG"
    std::int64_t width = 0;
    std::int64_t height = 0;  // a top-down BMP's negative height is given as its magnitude
};

// The size declared by the first bytes of a BMP, PNG, GIF or JPEG file; nothing for other
// formats, or when the header is cut short before the size.
std::optional<DeclaredSize> declaredPictureSize(std::string_view bytes);

// Whether the first bytes of an icon or cursor file (`fileSize` bytes in all) hold a directory
// entry whose image data would lie beyond the file's end. GdkPixbuf's icon decoder reserves the
// bytes an entry declares before it reads them, up to 4 GB for a file of a few dozen bytes;
// no whole icon file has such an entry.
bool iconDataBeyondFile(std::string_view bytes, std::uint64_t fileSize);

}  // namespace nib
