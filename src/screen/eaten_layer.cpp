/*
 * Builds, once at start-up, the eat colour and in image mode a screen-sized eaten layer.
 * prepareEatenLayer takes the colour from eatColorFor, then checks the name, the file and the
 * decode in turn, falling back to colour mode with a problem text at the first failure. On success
 * it fills a canvas with the eat colour and draws the image at each rectangle imagePlacements
 * gives, copying same-size copies and stretching the others.
 */
#include "screen/eaten_layer.hpp"

#include "base/file_read.hpp"
#include "base/path_text.hpp"

namespace nib {
namespace {

// Halves rounding toward negative infinity, where `/` alone would round toward zero: -3 gives -((3
// + 1) / 2) = -2 rather than -1, so a larger image sits one pixel further up or left.
std::int32_t floorHalf(std::int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

Pixel eatColorFor(const Settings& settings, Pixel desktopColor) {
    return settings.colorMode != 0 ? pixelFromColorRef(settings.backgroundColor) : desktopColor & kColorBits;
}

std::vector<Rect> imagePlacements(std::int16_t imageMode, std::int32_t canvasWidth, std::int32_t canvasHeight,
                                  std::int32_t imageWidth, std::int32_t imageHeight) {
    std::vector<Rect> copies;
    // Besides rejecting images without pixels, this keeps the tiling divisions below from dividing
    // by zero.
    if (imageWidth <= 0 || imageHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return copies;
    switch (imageMode) {
    case kImageCentre:
        copies.push_back(
            {floorHalf(canvasWidth - imageWidth), floorHalf(canvasHeight - imageHeight), imageWidth, imageHeight});
        break;
    case kImageStretch:
        copies.push_back({0, 0, canvasWidth, canvasHeight});
        break;
    case kImageTile:
        // Example: a canvas 100 wide with an image 30 wide gives columns j = 0 to 3, at x 0, 30,
        // 60 and 90, the last cut off at the edge.
        for (std::int32_t i = 0; i <= canvasHeight / imageHeight; ++i) {
            for (std::int32_t j = 0; j <= canvasWidth / imageWidth; ++j) {
                copies.push_back({j * imageWidth, i * imageHeight, imageWidth, imageHeight});
            }
        }
        break;
    default:
        break;
    }
    return copies;
}

EatenLayer prepareEatenLayer(const Settings& settings, std::int32_t width, std::int32_t height,
                             const PictureLoader& pictures, const FileExists& fileExists, Pixel desktopColor) {
    EatenLayer eaten;
    eaten.eatColor = eatColorFor(settings, desktopColor);
    eaten.eatMode = settings.eatMode;
    if (settings.eatMode != kEatToImage) return eaten;

    const std::string& name = settings.imageFilename;
    // `!fileExists` catches an empty callback, which is treated like a missing file.
    if (name.empty() || !fileExists || !fileExists(name)) {
        eaten.eatMode = kEatToColor;
        if (name.empty()) {
            eaten.problem = "eaten layer: no image named";
        } else {
            const std::string reason = notAFileProblem(pathFromUtf8(name));  // a folder or a pipe is not "no file"
            eaten.problem = "eaten layer: " + (reason.empty() ? "no file " + name : reason);
        }
        return eaten;
    }
    const LoadedPicture loaded = loadPicture(pictures, name, kAnyPictureLimits);
    if (!loaded.ok()) {
        // A picture that does not decode, or has no pixels, eats to the colour like a missing one.
        eaten.eatMode = kEatToColor;
        eaten.problem =
            "eaten layer: " + name + " did not load" + (loaded.problem.empty() ? std::string{} : ": " + loaded.problem);
        return eaten;
    }

    const Surface& image = loaded.picture;
    // Filling with the eat colour first makes the parts no copy covers show the colour, such as
    // the margins around a smaller centred image.
    eaten.layer = Surface(width, height, eaten.eatColor);
    const Rect whole = image.bounds();
    for (const Rect& to : imagePlacements(settings.imageMode, width, height, image.width(), image.height())) {
        // Centred and tiled copies are always the image's own size and are copied straight; only
        // the stretch rectangle is scaled, unless the image already matches the screen.
        if (to.w == image.width() && to.h == image.height()) {
            eaten.layer.copyFrom(image, whole, to.x, to.y);
        } else {
            eaten.layer.stretchFrom(image, whole, to);
        }
    }
    return eaten;
}

}  // namespace nib
