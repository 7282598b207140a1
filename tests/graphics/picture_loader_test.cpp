#include "graphics/picture_loader.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nib {
namespace {

// Answers by path: a picture, a decoder's refusal, or something thrown.
class TroubledLoader final : public PictureLoader {
public:
    LoadedPicture load(const std::string& path) const override {
        if (path == "good") return {Surface(3, 2, 0x123456), {}};
        if (path == "refused") return {{}, "test loader: cannot decode"};
        if (path == "throws") throw std::runtime_error("test loader: exploded");
        throw 42;
    }
};

TEST(LoadPicture, TurnsWhateverTheLoaderThrowsIntoAFailedLoad) {
    const TroubledLoader loader;
    EXPECT_TRUE(loadPicture(loader, "good").ok());
    EXPECT_EQ(loadPicture(loader, "good").picture, Surface(3, 2, 0x123456));
    const struct {
        const char* path;
        const char* error;
    } failures[] = {
        {"refused", "test loader: cannot decode"},
        {"throws", "test loader: exploded"},
        {"throws something else", "an unknown error in the picture loader"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.path);
        const LoadedPicture loaded = loadPicture(loader, f.path);
        EXPECT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error, f.error);
    }
}

}  // namespace
}  // namespace nib
