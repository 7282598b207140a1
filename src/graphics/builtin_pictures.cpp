/*
 * Builds the built-in pictures from arrays compiled into the program. The nibbler strip is copied
 * pixel for pixel, while the preview's grey levels are spread into three equal colour channels,
 * with its transparent index replaced by the given background.
 */
#include "graphics/builtin_pictures.hpp"

#include <algorithm>

#include "embedded_pictures.hpp"  // the embedded arrays (resources/embedded)

namespace nib {

Surface builtinNibbler() {
    Surface strip(embedded::kNibblerWidth, embedded::kNibblerHeight);
    std::copy_n(embedded::kNibblerPixels, embedded::kNibblerWidth * embedded::kNibblerHeight, strip.data());
    return strip;
}

Surface previewPicture(Pixel background) {
    Surface picture(embedded::kPreviewWidth, embedded::kPreviewHeight);
    Pixel* out = picture.data();
    for (int i = 0; i < embedded::kPreviewWidth * embedded::kPreviewHeight; ++i) {
        const Pixel grey = embedded::kPreviewIndices[i];
        // Grey level g is placed in the three low bytes, giving equal red, green and blue.
        out[i] = grey == embedded::kPreviewTransparentIndex ? background : (grey << 16) | (grey << 8) | grey;
    }
    return picture;
}

}  // namespace nib
