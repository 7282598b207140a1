#pragma once
// Nibbler kinds: the nibbler file and its image strip, the division of the population among the
// kinds, and the start positions just outside the screen (the strips are turned to every heading
// in rotation.hpp).
//
// A nibbler image holds two rows of equal height: the animation frames side by side on top
// (black is transparent), and beneath each frame its mask (black where opaque, white elsewhere).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_exists.hpp"
#include "base/random.hpp"
#include "graphics/picture_loader.hpp"
#include "graphics/surface.hpp"

namespace nib {

inline constexpr std::int16_t kDefaultMouthDist = 20;
inline constexpr std::int16_t kDefaultMinDist = 25;

// Pictures beyond these sizes are refused as nibbler strips, by the size their file declares:
// every heading holds a copy of the whole strip, so an accidental photograph would exhaust
// memory. At the limit, 32 headings take 512 MB; the built-in strip has 18432 pixels.
inline constexpr std::int32_t kMaxStripSide = 8192;
inline constexpr std::int64_t kMaxStripPixels = 4 * 1024 * 1024;
inline constexpr PictureLimits kStripLimits{kMaxStripSide, kMaxStripPixels};

// A nibbler file holds a name and two numbers; anything near this size is not one, and is
// refused unread.
inline constexpr std::uintmax_t kMaxNibblerFileBytes = 64 * 1024;

// The distances a nibbler file may give; a file with others makes a broken kind. They keep the
// run's 16-bit arithmetic in range, whatever a file says:
// - the contact test adds two collision radii as a 16-bit number: each radius within
//   [-16384, 16383] keeps every such sum within [-32768, 32766];
// - the mouth, rounded into 16 bits, lies mouthDist from a frame's centre; the centre lies half a
//   frame (at most kMaxStripSide / 2) from the nibbler's corner, and the corner at most a few
//   moves and a frame beyond the screen's edge, where the edge rule turns the nibbler back. With
//   |mouthDist| <= 4096, enough to put the mouth anywhere on the largest frame, a screen of up to
//   16384 pixels a side leaves 32767 - 16384 - 4096 - 4096 = 8191 pixels for that wander.
inline constexpr std::int16_t kMaxMouthDist = 4096;
inline constexpr std::int16_t kMinMinDist = -16384;
inline constexpr std::int16_t kMaxMinDist = 16383;

// Frame count and frame size, derived from the picture's size alone.
struct StripLayout {
    std::int16_t frames = 0;       // kindNHor
    std::int16_t frameWidth = 0;   // a nibbler's Width
    std::int16_t frameHeight = 0;  // a nibbler's Height
    bool operator==(const StripLayout&) const = default;
};

// The layout of a width x height picture, or nothing when the picture cannot serve as a strip
// (a zero or absurd size, or one that gives no whole frame).
std::optional<StripLayout> stripLayout(std::int32_t width, std::int32_t height);

struct NibblerKind {
    // The strip as loaded: frames on top, masks beneath. Left empty by the saver's start-up for
    // a kind without nibblers, and for one drawn with another kind's strips (same picture).
    Surface image;
    std::int16_t frames = 0;       // kindNHor
    std::int16_t frameWidth = 0;   // the Width of the kind's nibblers
    std::int16_t frameHeight = 0;  // the Height of the kind's nibblers
    std::int16_t mouthDist = kDefaultMouthDist;
    std::int16_t minDist = kDefaultMinDist;
    bool builtIn = false;         // the built-in picture: asked for, or a broken kind's fallback
    std::string problem;          // why a kind fell back to the built-in picture; empty otherwise
    std::string imagePath;        // the picture its nibbler file names; empty for the built-in kind
    std::vector<Surface> strips;  // per heading, the rotated image (rotation.hpp); left empty here
    // The same, shared by every screen of a run that turns this picture to as many headings
    // (screen/run_setup.hpp); `strips` is then empty. headingStrips() reads whichever holds them.
    std::shared_ptr<const std::vector<Surface>> sharedStrips;
    // Set by the saver's start-up for a kind with nibblers: the heading count of its nibblers and
    // strips (numberOfAngles, or fewer to keep the run within its memory budget), and the kind
    // whose strips draw them: itself, or the first kind that shows the same picture. Without
    // nibblers, 0 and -1.
    std::int16_t headings = 0;
    std::int16_t drawnWith = -1;

    StripLayout layout() const { return {frames, frameWidth, frameHeight}; }
    const std::vector<Surface>& headingStrips() const { return sharedStrips ? *sharedStrips : strips; }
};

// Loads one kind from its file in the settings' kinds ("<default nibbler>" or a nibbler file's path);
// the image path is built with `separator` between folders. Never fails: a missing nibbler file
// (or a folder, a pipe, a file too large to be one), an image that does not load or whose size
// cannot serve gives the built-in picture, with the distances that were read (else 20 and 25);
// a distance outside its bounds gives the built-in picture with 20 and 25. `problem` names the
// file and the reason. The same as readNibblerKind and then loadKindPicture.
NibblerKind loadNibblerKind(const std::string& nibblerFile, const PictureLoader& pictures, const FileExists& fileExists,
                            char separator);

// The first half of loading a kind: its entry and its nibbler file, no picture yet. A kind that
// will show the built-in picture (asked for, or broken already) is marked builtIn with the
// built-in layout; any other kind has its imagePath and distances.
NibblerKind readNibblerKind(const std::string& nibblerFile, const FileExists& fileExists, char separator);

// The second half: the built-in picture for a builtIn kind; otherwise the picture at imagePath,
// decoded within kStripLimits, or the built-in picture when it does not load or cannot serve as
// a strip (named in `problem`).
void loadKindPicture(NibblerKind& kind, const PictureLoader& pictures);
// The same with a picture already loaded for the kind's imagePath.
void useKindPicture(NibblerKind& kind, LoadedPicture loaded);
// Marks the kind builtIn with the built-in layout, without a copy of the picture; `problem` says
// why, empty when it was asked for.
void markBuiltIn(NibblerKind& kind, std::string problem);

// The fields of a nibbler file. Fields that are missing or not 16-bit numbers keep these values.
// Distances outside their bounds are refused: both keep these values, and `refused` says why.
struct NibblerFileFields {
    std::string imageName;
    std::int16_t mouthDist = kDefaultMouthDist;
    std::int16_t minDist = kDefaultMinDist;
    bool opened = false;
    std::string refused = {};     // why the distances were refused; empty when they were not
    std::string unreadable = {};  // why the file was not read (not opened); names the file
};
NibblerFileFields readNibblerFile(const std::string& path);

// The image path of a nibbler file: the nibbler file's folder followed by the image name.
// "\" and "/" both separate folders, in the nibbler file's path and in the image name; the
// result has `separator` (the platform's) between folders. A path without a separator gives the
// image name alone (relative to the current folder, like the nibbler file's path itself).
std::string imagePathFor(const std::string& nibblerFile, const std::string& imageName, char separator);

// Nibbler indices per kind: kind i owns first[i] .. last[i]; first > last means none.
struct PopulationDivision {
    std::vector<std::int16_t> kindFirst;
    std::vector<std::int16_t> kindLast;
    bool empty(std::size_t kind) const { return kindFirst[kind] > kindLast[kind]; }
    std::int32_t count(std::size_t kind) const { return empty(kind) ? 0 : kindLast[kind] - kindFirst[kind] + 1; }
};

// Divides numberOfNibblers among the kinds by their ratios; nibbler n goes to the first kind whose
// running ratio total reaches (n + 1/2) x share, the last kind takes the rest, and all-zero
// ratios give everyone to kind 0, the built-in kind. A hand-edited file may hold any 16-bit
// ratios: a negative one counts as 0 (so all-negative ratios are all zero), the sum is taken in
// 64 bits, and the kinds together never get more than numberOfNibblers (none for a population
// of 0 or less).
PopulationDivision dividePopulation(std::int16_t numberOfNibblers, const std::vector<std::int16_t>& ratios);

struct EdgePosition {
    std::int16_t left = 0;
    std::int16_t top = 0;
    bool operator==(const EdgePosition&) const = default;
};

// A start just outside the screen edge that lies in the direction of a random point as seen from
// the screen's centre. Two draws: the point's x, then its y.
EdgePosition randomEdgePosition(RandomSource& random, std::int32_t screenWidth, std::int32_t screenHeight,
                                std::int16_t width, std::int16_t height);
// The same, for a given point (the draws already made).
EdgePosition edgePositionFor(std::int16_t left, std::int16_t top, std::int32_t screenWidth, std::int32_t screenHeight,
                             std::int16_t width, std::int16_t height);

}  // namespace nib
