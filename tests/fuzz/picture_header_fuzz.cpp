// The first bytes of any file as a picture header: a declared size is read, or nothing, without
// reading past the bytes given (the Windows picture loader refuses giant pictures by it).
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_support.hpp"
#include "graphics/picture_header.hpp"
#include "graphics/picture_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib;
    const auto declared = declaredPictureSize({reinterpret_cast<const char*>(data), size});
    if (!declared) return 0;
    fuzz::check(std::strlen(declared->format) > 0, "a declared size names its format");
    fuzz::check(declared->height >= 0, "heights are magnitudes");
    fuzz::check(declared->width <= 0xFFFFFFFFll && declared->height <= 0x80000000ll, "sides come from 32-bit fields");
    // Whatever is declared, the limits answer without overflow.
    const std::string refusal = sizeRefusal(declared->width, declared->height, kAnyPictureLimits);
    fuzz::check(refusal.empty() == (declared->width > 0 && declared->height > 0 && declared->width <= 32767 &&
                                    declared->height <= 32767 &&
                                    declared->width * declared->height <= kAnyPictureLimits.maxPixels),
                "the limits refuse exactly what passes them");
    return 0;
}
