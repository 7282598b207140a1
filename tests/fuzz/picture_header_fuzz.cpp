// The first bytes of any file as a picture header: a declared size is read, or nothing, and the
// places of its data checked against the file's size, without reading past the bytes given (the
// picture loaders refuse giant pictures and icons by them).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "graphics/picture_header.hpp"
#include "graphics/picture_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Reads only the entries at hand, for any file size.
    (void)dataBeyondFile(bytes, size);
    (void)dataBeyondFile(bytes, 0);
    fuzz::check(dataBeyondFile(bytes, ~std::uint64_t{0}).empty(), "nothing lies beyond the largest file");
    const auto declared = declaredPictureSize(bytes);
    if (!declared) return 0;
    fuzz::check(std::strlen(declared->format) > 0, "a declared size names its format");
    fuzz::check(declared->height >= 0, "heights are magnitudes");
    // A PNG's sides are unsigned 32-bit fields; a BMP's height is a magnitude of at most 2^31.
    fuzz::check(declared->width <= 0xFFFFFFFFll && declared->height <= 0xFFFFFFFFll, "sides come from 32-bit fields");
    // Whatever is declared, the limits answer without overflow.
    const std::string refusal = sizeProblem(declared->width, declared->height, kAnyPictureLimits);
    fuzz::check(refusal.empty() ==
                    (declared->width > 0 && declared->height > 0 && declared->width <= 32767 &&
                     declared->height <= 32767 && declared->width * declared->height <= kAnyPictureLimits.maxPixels),
                "the limits refuse exactly what passes them");
    return 0;
}
