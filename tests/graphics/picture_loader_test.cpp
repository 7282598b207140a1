/*
 * Tests loadPicture, which wraps a PictureLoader so that a refusal, an exception of any type or a
 * picture without pixels becomes a failed LoadedPicture with a problem text. It also refuses
 * pictures beyond the PictureLimits that the loader ignored. sizeProblem is tested on its own, and
 * maxFileBytes against the pixel limit. TroubledLoader answers a fixed set of paths.
 */
#include "graphics/picture_loader.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nib {
namespace {

// Answers by path: a picture, a decoder's refusal, or something thrown. It knows no limits, as a
// decoder that cannot report a size before decoding.
class TroubledLoader final : public PictureLoader {
public:
    LoadedPicture load(const std::string& path, const PictureLimits&) const override {
        if (path == "good") return {Surface(3, 2, 0x123456), {}};
        if (path == "wide") return {Surface(40, 2), {}};
        if (path == "many") return {Surface(10, 10), {}};
        if (path == "empty") return {Surface(), {}};
        if (path == "refused") return {{}, "test loader: cannot decode"};
        if (path == "throws") throw std::runtime_error("test loader: exploded");
        // Any other path throws an int, which is not a std::exception; the "throws something else"
        // case lands here.
        throw 42;
    }
};

// As the expected texts show, at most 32 pixels a side and 64 pixels in all.
constexpr PictureLimits kSmall{32, 64};

TEST(LoadPicture, TurnsWhateverTheLoaderThrowsIntoAFailedLoad) {
    const TroubledLoader loader;
    EXPECT_TRUE(loadPicture(loader, "good", kSmall).ok());
    EXPECT_EQ(loadPicture(loader, "good", kSmall).picture, Surface(3, 2, 0x123456));
    const struct {
        const char* path;
        const char* problem;
    } failures[] = {
        {"refused", "test loader: cannot decode"},
        {"throws", "test loader: exploded"},
        {"throws something else", "an unknown error in the picture loader"},
        {"empty", "empty has no pixels"},
    };
    // The text of a std::exception is passed on as it is, other thrown values get a fixed text,
    // and an empty surface gets its path followed by "has no pixels".
    for (const auto& f : failures) {
        SCOPED_TRACE(f.path);
        const LoadedPicture loaded = loadPicture(loader, f.path, kSmall);
        EXPECT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.problem, f.problem);
    }
}

TEST(LoadPicture, RefusesAPictureBeyondTheLimitsThatTheLoaderLetThrough) {
    const TroubledLoader loader;
    const struct {
        const char* path;
        const char* problem;
    } cases[] = {
        {"wide", "wide: it declares 40 x 2 pixels, more than 32 pixels a side"},
        {"many", "many: it declares 10 x 10 pixels, more than the 64 pixels a picture may have here"},
    };
    // "wide" fails on its 40-pixel side. "many" has sides within 32 but 10 x 10 = 100 pixels,
    // above 64.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedPicture loaded = loadPicture(loader, c.path, kSmall);
        EXPECT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.picture.empty());
        EXPECT_EQ(loaded.problem, c.problem);
    }
}

TEST(PictureLimits, RefuseBySideAndByPixelCount) {
    const struct {
        std::int64_t w, h;
        bool accepted;
    } cases[] = {
        {32, 2, true},
        {8, 8, true},
        {1, 1, true},
        {33, 1, false},
        {1, 33, false},
        {9, 8, false},
        {0, 5, false},
        {5, 0, false},
        {-1, 5, false},
        {5, -7, false},
        {std::int64_t{1} << 40, std::int64_t{1} << 40, false},  // no overflow in the product
    };
    // 32 x 2 and 8 x 8 reach both limits exactly and pass, while 9 x 8 = 72 fails. Zero and
    // negative sides fail. 2^40 x 2^40 would be 2^80, past 64 bits, yet must still be refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(sizeProblem(c.w, c.h, kSmall).empty(), c.accepted) << sizeProblem(c.w, c.h, kSmall);
    }
    // The file bound leaves room for the largest accepted picture stored at 32 bits a pixel.
    EXPECT_GE(kSmall.maxFileBytes(), 64u * 4u);
    // At least 4 bytes are allowed for each pixel the limits accept.
    EXPECT_GE(kAnyPictureLimits.maxFileBytes(), static_cast<std::uint64_t>(kAnyPictureLimits.maxPixels) * 4);
}

}  // namespace
}  // namespace nib
