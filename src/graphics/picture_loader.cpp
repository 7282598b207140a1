#include "graphics/picture_loader.hpp"

#include <exception>

namespace nib {

LoadedPicture loadPicture(const PictureLoader& pictures, const std::string& path) {
    try {
        return pictures.load(path);
    } catch (const std::exception& e) {
        return {{}, e.what()};
    } catch (...) {
        return {{}, "an unknown error in the picture loader"};
    }
}

}  // namespace nib
