#pragma once
// The size a picture file declares in its header, read before anything is decoded, for the
// decoders that allocate the whole picture as soon as they have parsed it (the Windows OLE
// loader decodes a BMP, a JPEG or a GIF completely before it can be asked for the size).
#include <cstdint>
#include <optional>
#include <string>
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

// Why the first bytes of a file of `fileSize` bytes in all place its picture data beyond the
// file's end: an icon or cursor directory entry, a BMP's offset to its pixels or the length of
// its info header. GdkPixbuf's
// decoders reserve memory up to what these fields say before reading on, up to 4 GB for a file
// of a few dozen bytes; no whole picture file has such fields. Empty when there are none.
std::string dataBeyondFile(std::string_view bytes, std::uint64_t fileSize);

}  // namespace nib
