/*
 * Keeps one shared set of turned strips per picture, layout and heading count, so that every
 * screen of a run reuses the same strips.
 */
#include "screen/strip_cache.hpp"

namespace nib {

std::shared_ptr<const std::vector<Surface>> StripCache::strips(const NibblerKind& kind, std::int16_t headings,
                                                               const StripRotation& rotate) {
    // Built-in kinds are keyed by an empty path, so whatever `imagePath` they carry does not split
    // them into separate entries.
    const Key key{kind.builtIn ? std::string() : kind.imagePath,
                  kind.builtIn,
                  kind.image.width(),
                  kind.image.height(),
                  kind.frames,
                  kind.frameWidth,
                  kind.frameHeight,
                  headings};
    // `operator[]` inserts an empty pointer on the first lookup. If `rotate` throws, that empty
    // entry stays and the next call tries again.
    auto& held = strips_[key];
    if (!held) held = std::make_shared<const std::vector<Surface>>(rotate(kind, headings));
    return held;
}

}  // namespace nib
