/*
 * Wraps a platform PictureLoader so that every failure, thrown or reported, comes back as a
 * LoadedPicture with an empty surface and a reason. It also applies sizeProblem to the surface
 * actually decoded, whatever the loader checked itself.
 */
#include "graphics/picture_loader.hpp"

#include <exception>

namespace nib {

std::string sizeProblem(std::int64_t width, std::int64_t height, const PictureLimits& limits) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) return "it declares " + size + ", no picture";
    // Sides are tested before the product. With kAnyPictureLimits, 40000 x 10 fails here, while
    // 20000 x 20000 passes this test and fails on its 400 M pixels.
    if (width > limits.maxSide || height > limits.maxSide) {
        return "it declares " + size + ", more than " + std::to_string(limits.maxSide) + " pixels a side";
    }
    // Both sides are at most maxSide here, so the product cannot overflow.
    if (width * height > limits.maxPixels) {
        return "it declares " + size + ", more than the " + std::to_string(limits.maxPixels) +
               " pixels a picture may have here";
    }
    return {};
}

LoadedPicture loadPicture(const PictureLoader& pictures, const std::string& path, const PictureLimits& limits) {
    LoadedPicture loaded;
    try {
        loaded = pictures.load(path, limits);
    } catch (const std::exception& e) {
        return {{}, e.what()};
    } catch (...) {
        return {{}, "an unknown error in the picture loader"};
    }
    // An empty surface with no problem still fails, with a reason made up here. The surface is
    // reset so that a failed result never carries pixels.
    if (!loaded.ok()) {
        if (loaded.problem.empty()) loaded.problem = path + " has no pixels";
        loaded.picture = Surface();
        return loaded;
    }
    // Checked on the decoded surface, so a picture beyond the limits is refused even when the
    // loader passed it.
    if (std::string problem = sizeProblem(loaded.picture.width(), loaded.picture.height(), limits); !problem.empty()) {
        return {{}, path + ": " + problem};
    }
    return loaded;
}

}  // namespace nib
