#pragma once
// Helpers for the saver screen's tests: a picture loader serving pictures from memory, a
// fixed environment, and pictures drawn on the spot.
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "base/random.hpp"
#include "graphics/picture_loader.hpp"
#include "graphics/surface.hpp"
#include "screen/saver_environment.hpp"
#include "support/path_separator.hpp"

namespace nib::testing {

// Serves the pictures it was given by path; a path listed as broken gives a decoder error, and
// a path listed as throwing throws.
class MemoryLoader final : public PictureLoader {
public:
    std::map<std::string, Surface> pictures;
    std::set<std::string> broken;
    std::set<std::string> throwing;

    LoadedPicture load(const std::string& path, const PictureLimits&) const override {
        if (throwing.count(path)) throw std::runtime_error("test loader: exploded on " + path);
        if (broken.count(path)) return {{}, "test loader: cannot decode " + path};
        const auto it = pictures.find(path);
        if (it == pictures.end()) return {{}, "test loader: no such file " + path};
        return {it->second, {}};
    }
};

// A picture whose every pixel differs from its neighbours: x and y mixed into the colour.
inline Surface patterned(std::int32_t width, std::int32_t height, std::uint32_t salt = 0) {
    Surface s(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t v =
                static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u ^ salt;
            v ^= v >> 13;
            s.set(x, y, (v * 0x9E3779B1u) & 0x00FFFFFFu);
        }
    }
    return s;
}

// Everything a saver screen needs from outside, fixed for reproducible runs.
struct FixedWorld {
    MemoryLoader loader;
    FixedClock clock{43210.5f};
    SeededRandom random;
    std::set<std::string> files;  // the "ordinary files" that exist
    Pixel desktopColor = 0x204080;

    explicit FixedWorld(std::uint64_t seed = 1) : random(clock, seed) {}

    SaverEnvironment environment() {
        return {loader,       clock,         random, [this](const std::string& name) { return files.count(name) > 0; },
                desktopColor, kPathSeparator};
    }
    // A picture that exists as a file and decodes.
    void addPicture(const std::string& name, Surface picture) {
        files.insert(name);
        loader.pictures[name] = std::move(picture);
    }
};

inline std::int64_t countDifferences(ConstSurfaceView a, ConstSurfaceView b) {
    std::int64_t n = 0;
    for (std::int32_t y = 0; y < a.height(); ++y) {
        for (std::int32_t x = 0; x < a.width(); ++x) n += a.get(x, y) != b.get(x, y);
    }
    return n;
}

}  // namespace nib::testing

namespace nib::testing {

// The first pixel where two surfaces differ, for failure messages.
inline std::string firstDifference(ConstSurfaceView a, ConstSurfaceView b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    for (std::int32_t y = 0; y < a.height(); ++y) {
        for (std::int32_t x = 0; x < a.width(); ++x) {
            if (a.get(x, y) != b.get(x, y)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.get(x, y)) +
                       " vs " + std::to_string(b.get(x, y));
            }
        }
    }
    return "none";
}

}  // namespace nib::testing
