#include "gallery.hpp"

namespace nibdraw {

const std::vector<GalleryKind>& galleryKinds() {
    // The mouth sits at the front of the head; the collision radius covers the body, not every
    // outstretched leg.
    static const std::vector<GalleryKind> kinds{
        {"ant", 32, 3, 13, 12, antFrame},
        {"ladybird", 40, 2, 17, 16, ladybirdFrame},
        {"caterpillar", 64, 4, 29, 23, caterpillarFrame},
        {"tortoise", 96, 3, 44, 36, tortoiseFrame},
    };
    return kinds;
}

}  // namespace nibdraw
