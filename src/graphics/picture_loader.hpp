#pragma once
// Decoding picture files is the platform's job; the core only sees this interface.
#include <cstdint>
#include <string>

#include "graphics/surface.hpp"

namespace nib {

struct LoadedPicture {
    Surface picture;
    std::string problem;  // empty on success; otherwise names the subsystem, the file and the cause

    bool ok() const { return problem.empty() && !picture.empty(); }
};

// The largest picture a use accepts, by side and by pixel count. A loader refuses a picture by
// the size its file declares, before any pixel is decoded, so that a few hundred bytes declaring
// a giant picture cost nothing.
struct PictureLimits {
    std::int32_t maxSide = 0;
    std::int64_t maxPixels = 0;
    // Files beyond this are refused unread: enough for the largest accepted picture stored
    // uncompressed at 32 bits a pixel, with room for headers.
    std::uint64_t maxFileBytes() const { return 4 * static_cast<std::uint64_t>(maxPixels) + 1024 * 1024; }
};

// Any picture the saver shows whole or scaled: the image to eat to, a desktop picture. 64 M
// pixels (a 48-megapixel photograph fits) take 256 MB once decoded.
inline constexpr PictureLimits kAnyPictureLimits{32767, std::int64_t{64} * 1024 * 1024};

// Why a picture declaring width x height is refused under `limits`; empty when it is accepted.
// A side of 0 or below is refused as well (a picture without pixels).
std::string sizeProblem(std::int64_t width, std::int64_t height, const PictureLimits& limits);

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // Decodes the file at `path` (a path as the settings hold it) into a surface. Vector and icon
    // formats are drawn into a bitmap; transparent parts become black. Only an ordinary file is
    // read, and a picture beyond `limits` is refused by its declared size, with the reason.
    virtual LoadedPicture load(const std::string& path, const PictureLimits& limits) const = 0;
};

// pictures.load(path, limits), with anything it throws turned into the error of a failed load,
// and a picture beyond the limits refused even when the loader did not see it coming: a picture
// that cannot be decoded or used only counts as missing, whatever the decoder does about it.
LoadedPicture loadPicture(const PictureLoader& pictures, const std::string& path, const PictureLimits& limits);

}  // namespace nib
