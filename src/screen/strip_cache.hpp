#pragma once
// The turned strips of a run's kinds, made once and shared by every screen of the run (one per
// output): a second output turns nothing and holds no copy. A picture is known by its path (the
// built-in one by its flag), its size and layout and the heading count it is turned to.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/surface.hpp"
#include "kinds/kinds.hpp"
#include "screen/saver_model.hpp"

namespace nib {

class StripCache {
public:
    // The strips of `kind`'s picture turned to `headings`: turned by `rotate` the first time,
    // shared after.
    std::shared_ptr<const std::vector<Surface>> strips(const NibblerKind& kind, std::int16_t headings,
                                                       const StripRotation& rotate);
    std::size_t size() const { return strips_.size(); }

private:
    struct Key {
        std::string picture;
        bool builtIn = false;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int16_t frames = 0;
        std::int16_t frameWidth = 0;
        std::int16_t frameHeight = 0;
        std::int16_t headings = 0;
        bool operator<(const Key& other) const {
            return std::tie(picture, builtIn, width, height, frames, frameWidth, frameHeight, headings) <
                   std::tie(other.picture, other.builtIn, other.width, other.height, other.frames, other.frameWidth,
                            other.frameHeight, other.headings);
        }
    };
    std::map<Key, std::shared_ptr<const std::vector<Surface>>> strips_;
};

}  // namespace nib
