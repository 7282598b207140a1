/*
 * Turns a kind's entry into a NibblerKind in two steps, readNibblerKind then loadKindPicture,
 * which loadNibblerKind runs in that order. The nibbler file gives an image name and two
 * distances, imagePathFor joins the name to the file's folder, and the decoded picture's size
 * gives the frame layout through stripLayout. Each failure ends in markBuiltIn, which keeps the
 * distances already on the kind and records why in problem, so a kind is always produced.
 * dividePopulation hands out contiguous index ranges by ratio, and edgePositionFor picks the
 * screen edge a point faces.
 */
#include "kinds/kinds.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "settings/settings.hpp"
#include "base/fields.hpp"
#include "base/file_read.hpp"
#include "base/path_text.hpp"
#include "base/numeric.hpp"
#include "graphics/builtin_pictures.hpp"

namespace nib {

// ---------------------------------------------------------------------------------------------
// Layout of a strip

std::optional<StripLayout> stripLayout(std::int32_t width, std::int32_t height) {
    // Sides and area are capped first, so the 16-bit casts below hold: frames is at most 2 x width
    // / height <= 16384, frameWidth at most width, frameHeight at most 4096.
    if (width <= 0 || height <= 0 || width > kMaxStripSide || height > kMaxStripSide) return std::nullopt;
    // The area cap also refuses shapes that pass the side caps, such as 8192 x 8192 (67108864
    // pixels).
    if (std::int64_t{width} * height > kMaxStripPixels) return std::nullopt;
    // A frame is half the picture's height tall, and the frame count is how many such heights fit
    // across: 192 x 96 gives 4 frames of 48 x 48; 100 x 30 gives round(6.67) = 7 frames, 15 tall
    // and round(14.29) = 14 wide.
    const double half = height / 2.0;
    const double frames = roundHalfEven(width / half);
    const double frameHeight = roundHalfEven(half);
    // A picture much taller than wide gives no whole frame: 10 x 100 rounds 10 / 50 to 0 frames.
    if (frames < 1.0 || frameHeight < 1.0) return std::nullopt;
    const double frameWidth = roundHalfEven(width / frames);
    if (frameWidth < 1.0) return std::nullopt;
    return StripLayout{static_cast<std::int16_t>(frames), static_cast<std::int16_t>(frameWidth),
                       static_cast<std::int16_t>(frameHeight)};
}

// ---------------------------------------------------------------------------------------------
// The nibbler file

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string withSeparators(std::string path, char separator) {
    for (char& c : path) {
        if (isSeparator(c)) c = separator;
    }
    return path;
}

}  // namespace

NibblerFileFields readNibblerFile(const std::string& path) {
    NibblerFileFields fields;
    // The size cap makes an oversized file fail here unread; a failure leaves opened false and
    // only unreadable set.
    const FileBytes read = readFileBytes(pathFromUtf8(path), kMaxNibblerFileBytes);
    if (!read.ok()) {
        fields.unreadable = read.problem;
        return fields;
    }
    fields.opened = true;
    FieldReader reader(read.bytes);
    if (auto name = reader.readText()) {
        // Windows drops trailing blanks from file names; so do we, on every platform.
        while (!name->empty() && (name->back() == ' ' || name->back() == '\t')) name->pop_back();
        fields.imageName = std::move(*name);
    }
    // A field that is missing or no 16-bit number leaves its distance as it was.
    if (auto mouth = reader.readInt16()) fields.mouthDist = *mouth;
    if (auto minimum = reader.readInt16()) fields.minDist = *minimum;
    // The mouth is tested first, so when both distances are out of range only the mouth is named.
    if (fields.mouthDist < -kMaxMouthDist || fields.mouthDist > kMaxMouthDist) {
        fields.refused = "mouth distance " + std::to_string(fields.mouthDist) + " is beyond " +
                         std::to_string(-kMaxMouthDist) + " .. " + std::to_string(kMaxMouthDist);
    } else if (fields.minDist < kMinMinDist || fields.minDist > kMaxMinDist) {
        fields.refused = "collision radius " + std::to_string(fields.minDist) + " is beyond " +
                         std::to_string(kMinMinDist) + " .. " + std::to_string(kMaxMinDist);
    }
    // A refusal resets both distances, even one that was in range.
    if (!fields.refused.empty()) {
        fields.mouthDist = kDefaultMouthDist;
        fields.minDist = kDefaultMinDist;
    }
    return fields;
}

std::string imagePathFor(const std::string& nibblerFile, const std::string& imageName, char separator) {
    // The folder ends at the last separator before the path's last character.
    std::string folder;
    // The condition decrements before its first test, so the last character is never examined:
    // "dir/a.nib" finds '/' at index 3 and gives "dir/", while "dir/" itself gives no folder.
    for (std::size_t i = nibblerFile.size() >= 2 ? nibblerFile.size() - 1 : 0; i-- > 0;) {
        if (isSeparator(nibblerFile[i])) {
            folder = nibblerFile.substr(0, i + 1);
            break;
        }
    }
    // The image name's separators are converted too: "kinds\red.nib" with "pics/red.bmp" and '/'
    // gives "kinds/pics/red.bmp".
    return withSeparators(folder + imageName, separator);
}

// ---------------------------------------------------------------------------------------------
// Loading a kind

void markBuiltIn(NibblerKind& kind, std::string problem) {
    // Worked out once: tens of thousands of broken kinds must not each copy the picture.
    static const StripLayout layout = [] {
        const Surface picture = builtinNibbler();
        return *stripLayout(picture.width(), picture.height());
    }();
    // The picture stays empty until loadKindPicture supplies it; distances and imagePath are left
    // as they are.
    kind.image = Surface();
    kind.frames = layout.frames;
    kind.frameWidth = layout.frameWidth;
    kind.frameHeight = layout.frameHeight;
    kind.builtIn = true;
    kind.problem = std::move(problem);
}

NibblerKind readNibblerKind(const std::string& nibblerFile, const FileExists& fileExists, char separator) {
    NibblerKind kind;
    if (nibblerFile == kDefaultNibblerName) {
        markBuiltIn(kind, {});
        return kind;
    }
    if (!fileExists || !fileExists(nibblerFile)) {
        // Say what is there instead: a folder or a pipe is not "no file".
        const std::string reason = notAFileProblem(pathFromUtf8(nibblerFile));
        markBuiltIn(kind, reason.empty() ? "no file " + nibblerFile : reason);
        return kind;
    }
    const NibblerFileFields fields = readNibblerFile(nibblerFile);
    // Copied before the checks: an unreadable or refused file carries the defaults, an empty image
    // name the distances read.
    kind.mouthDist = fields.mouthDist;
    kind.minDist = fields.minDist;
    if (!fields.opened) {
        markBuiltIn(kind, fields.unreadable);
        return kind;
    }
    if (!fields.refused.empty()) {
        markBuiltIn(kind, nibblerFile + ": " + fields.refused);
        return kind;
    }
    if (fields.imageName.empty()) {
        markBuiltIn(kind, nibblerFile + " names no image");
        return kind;
    }
    kind.imagePath = imagePathFor(nibblerFile, fields.imageName, separator);
    return kind;
}

void useKindPicture(NibblerKind& kind, LoadedPicture loaded) {
    if (!loaded.ok()) {
        markBuiltIn(kind, "image " + kind.imagePath + " did not load" +
                              (loaded.problem.empty() ? std::string{} : ": " + loaded.problem));
        return;
    }
    const auto layout = stripLayout(loaded.picture.width(), loaded.picture.height());
    if (!layout) {
        markBuiltIn(kind, "image " + kind.imagePath + " is " + std::to_string(loaded.picture.width()) + " x " +
                              std::to_string(loaded.picture.height()) + " pixels, not a usable strip");
        return;
    }
    kind.image = std::move(loaded.picture);
    kind.frames = layout->frames;
    kind.frameWidth = layout->frameWidth;
    kind.frameHeight = layout->frameHeight;
}

void loadKindPicture(NibblerKind& kind, const PictureLoader& pictures) {
    // Two tests rather than an else: useKindPicture may mark the kind builtIn, and the second test
    // then supplies the picture markBuiltIn left empty.
    if (!kind.builtIn) useKindPicture(kind, loadPicture(pictures, kind.imagePath, kStripLimits));
    if (kind.builtIn) kind.image = builtinNibbler();
}

NibblerKind loadNibblerKind(const std::string& nibblerFile, const PictureLoader& pictures, const FileExists& fileExists,
                            char separator) {
    NibblerKind kind = readNibblerKind(nibblerFile, fileExists, separator);
    loadKindPicture(kind, pictures);
    return kind;
}

// ---------------------------------------------------------------------------------------------
// Population

PopulationDivision dividePopulation(std::int16_t numberOfNibblers, const std::vector<std::int16_t>& ratios) {
    const std::size_t kinds = ratios.size();
    PopulationDivision division;
    // Every kind starts empty (first 0, last -1), which is what the early return hands back.
    division.kindFirst.assign(kinds, 0);
    division.kindLast.assign(kinds, -1);
    if (kinds == 0 || numberOfNibblers <= 0) return division;

    const auto weight = [&](std::size_t i) { return std::max<std::int64_t>(ratios[i], 0); };
    const std::int32_t n = numberOfNibblers;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < kinds; ++i) sum += weight(i);
    // All weights zero: kind 0 gets every index; each other kind gets first n and last n - 1, an
    // empty range.
    if (sum == 0) {
        division.kindLast[0] = narrow16(n - 1);
        for (std::size_t i = 1; i < kinds; ++i) {
            division.kindFirst[i] = numberOfNibblers;
            division.kindLast[i] = narrow16(n - 1);
        }
        return division;
    }
    // Index j goes to the kind whose running total first reaches (j + 1/2) x share; next holds j x
    // share.
    const double share = static_cast<double>(sum) / n;
    double cum = 0.0;
    double next = 0.0;
    std::int32_t last = -1;
    // With 4 nibblers and ratios {1, 3}: share 1; kind 0 has cum 1 and takes index 0 (0.5 >= 0,
    // then 0.5 >= 1 fails); kind 1 has cum 4 and takes 1..3, where the n - 1 bound stops it.
    for (std::size_t i = 0; i < kinds; ++i) {
        const std::int32_t first = last + 1;
        // last starts just before first, so a kind that takes no index ends empty and the next
        // kind starts at the same index.
        last = first - 1;
        cum += static_cast<double>(weight(i));
        // With weights of 0 or more the running total never hands out more than n indices;
        // the bound also keeps rounding in the repeated additions from doing so.
        while (last < n - 1 && cum - share * 0.5 >= next) {
            ++last;
            next += share;
        }
        // The last kind absorbs what rounding left over, so the ranges together cover 0 .. n - 1.
        if (i + 1 == kinds) last = n - 1;
        division.kindFirst[i] = narrow16(first);
        division.kindLast[i] = narrow16(last);
    }
    return division;
}

// ---------------------------------------------------------------------------------------------
// Start positions

namespace {

// The quarter turns around the screen's centre, in the order the bearing formula counts them.
enum Edge : std::int32_t { kLeftEdge, kBottomEdge, kRightEdge, kTopEdge, kEdgeCount };

}  // namespace

EdgePosition edgePositionFor(std::int16_t left, std::int16_t top, std::int32_t screenWidth, std::int32_t screenHeight,
                             std::int16_t width, std::int16_t height) {
    const std::int32_t cx = roundToInt32(screenWidth / 2.0);
    const std::int32_t cy = roundToInt32(screenHeight / 2.0);
    const std::int32_t dx = left - cx;
    const std::int32_t dy = cy - top;
    double g;
    // g is the point's bearing from the centre, counterclockwise from the right, with dy positive
    // upward.
    if (dx == 0) {
        g = dy >= 0 ? kHalfPi : -kHalfPi;
    } else {
        g = std::atan(static_cast<double>(dy) / dx);
        if (dx < 0) g += kPi;
    }
    // In quarter turns from a fixed offset: right of centre (g = 0) gives s = 2.5, the right edge;
    // above (pi/2) 3.5, the top; left (pi) 4.5, wrapping to 0, the left; below (-pi/2) 1.5, the
    // bottom. Boundaries lie at 45 degrees.
    const double s = (15.70796326794895 / 4 + g) * 4 / kTwoPi;
    const auto q = static_cast<std::int32_t>(std::floor(s));
    EdgePosition p{left, top};
    switch (((q % kEdgeCount) + kEdgeCount) % kEdgeCount) {
    case kLeftEdge:
        // Only the coordinate across the chosen edge changes; -width puts the nibbler's right side
        // on the screen's left edge.
        p.left = narrow16(-std::int32_t{width});
        break;
    case kBottomEdge:
        p.top = narrow16(screenHeight);
        break;
    case kRightEdge:
        p.left = narrow16(screenWidth);
        break;
    default:
        p.top = narrow16(-std::int32_t{height});
        break;
    }
    return p;
}

EdgePosition randomEdgePosition(RandomSource& random, std::int32_t screenWidth, std::int32_t screenHeight,
                                std::int16_t width, std::int16_t height) {
    const std::int16_t left = floorToInt16(random.draw() * screenWidth);
    const std::int16_t top = floorToInt16(random.draw() * screenHeight);
    return edgePositionFor(left, top, screenWidth, screenHeight, width, height);
}

}  // namespace nib
