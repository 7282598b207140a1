#pragma once
// Decoding picture files is the platform's job; the core only sees this interface.
#include <string>

#include "graphics/surface.hpp"

namespace nib {

struct LoadedPicture {
    Surface picture;
    std::string error;  // empty on success; otherwise names the subsystem and the cause

    bool ok() const { return error.empty() && !picture.empty(); }
};

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // Decodes the file at `path` (a path as the settings hold it) into a surface. Vector and icon
    // formats are drawn into a bitmap; transparent parts become black.
    virtual LoadedPicture load(const std::string& path) const = 0;
};

// pictures.load(path), with anything it throws turned into the error of a failed load: a picture
// that cannot be decoded only counts as missing, whatever the decoder does about it.
LoadedPicture loadPicture(const PictureLoader& pictures, const std::string& path);

}  // namespace nib
