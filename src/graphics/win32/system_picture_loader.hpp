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

    LoadedPicture load(const std::string& path) const override;

private:
    bool comJoined_ = false;
};

}  // namespace nib::win32
