#pragma once
// The PictureLoader on the system's own decoders: the OLE picture loader (bmp, dib, jpg, gif,
// wmf, emf, ico, cur), then the Windows Imaging Component for what it lacks (png, tiff, ...).
#include "graphics/picture_loader.hpp"

namespace nib::win32 {

class SystemPictureLoader final : public PictureLoader {
public:
    SystemPictureLoader();  // joins COM on this thread for the loader's life
    ~SystemPictureLoader() override;
    SystemPictureLoader(const SystemPictureLoader&) = delete;
    SystemPictureLoader& operator=(const SystemPictureLoader&) = delete;

    // Only an ordinary file is read (never a device or a pipe), at most limits.maxFileBytes() of
    // it; a picture beyond `limits` is refused by the size its header declares (BMP, PNG, GIF and
    // JPEG read here, the imaging component's frame size, a metafile's extent) before any pixel
    // is decoded. A failure names "Pictures", the path and the cause.
    LoadedPicture load(const std::string& path, const PictureLimits& limits) const override;

private:
    bool comJoined_ = false;
};

}  // namespace nib::win32
