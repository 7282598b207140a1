/*
 * Tests GdkPictureLoader and savePng against fixture pictures and against files made on the fly in
 * the temporary folder. Each load returns a LoadedPicture whose ok(), picture and problem are
 * checked. The checks cover pixel-exact decoding of the lossless formats, near matches for JPEG,
 * alpha blended onto black, and refusals whose problem names both the path and the cause.
 * PictureLimits given as {side, count} bound the declared size, and files that exceed them must be
 * refused by their header alone. The save tests write a surface and read it back through the same
 * loader, so savePng and load are checked together.
 */
#include "posix/gdk_pictures.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace nib {
namespace {

// NIBBLERS_FIXTURES is a string macro given at compile time; the result is that folder plus
// /pictures/ plus the name, with no check that the file exists.
std::string fixture(const std::string& name) { return std::string(NIBBLERS_FIXTURES) + "/pictures/" + name; }

// The 7 x 5 picture the fixtures hold: every pixel its own colour.
Pixel gridPixel(std::int32_t x, std::int32_t y) {
    // Red steps by 36 per column from 10, so x = 6 gives 226, still below 256; green steps by 50
    // per row from 5, so y = 4 gives 205.
    const auto r = static_cast<Pixel>(x * 36 + 10);
    const auto g = static_cast<Pixel>(y * 50 + 5);
    // Blue mixes both coordinates and wraps at 256, e.g. (6, 4) gives 42 + 116 = 158.
    const auto b = static_cast<Pixel>((x * 7 + y * 29) % 256);
    // Packs 0x00RRGGBB with the top byte zero, the form that picture.get is compared against; e.g.
    // (1, 2) gives r 46, g 105, b 65, which is 0x2E6941.
    return (r << 16) | (g << 8) | b;
}

// Each lossless format must reproduce all 35 pixels exactly; if a size is wrong, the ASSERT stops
// the test before get is called beyond the picture.
TEST(GdkPictureLoader, DecodesTheLosslessFormatsPixelForPixel) {
    const GdkPictureLoader loader;
    for (const char* name : {"grid.bmp", "grid.png", "grid.gif", "grid.ico"}) {
        SCOPED_TRACE(name);
        const LoadedPicture loaded = loader.load(fixture(name), kAnyPictureLimits);
        ASSERT_TRUE(loaded.ok()) << loaded.problem;
        ASSERT_EQ(loaded.picture.width(), 7);
        ASSERT_EQ(loaded.picture.height(), 5);
        for (std::int32_t y = 0; y < 5; ++y) {
            for (std::int32_t x = 0; x < 7; ++x) {
                EXPECT_EQ(loaded.picture.get(x, y), gridPixel(x, y)) << "(" << x << ", " << y << ")";
            }
        }
    }
}

// JPEG is lossy, so four probes, one inside each quarter of the 16 x 16 picture, are compared
// channel by channel within 12 of the colour painted there.
TEST(GdkPictureLoader, DecodesJpegCloseToTheOriginal) {
    const LoadedPicture loaded = GdkPictureLoader{}.load(fixture("quads.jpg"), kAnyPictureLimits);
    ASSERT_TRUE(loaded.ok()) << loaded.problem;
    ASSERT_EQ(loaded.picture.width(), 16);
    ASSERT_EQ(loaded.picture.height(), 16);
    const struct {
        std::int32_t x, y;
        int r, g, b;
    } probes[] = {{3, 3, 200, 40, 40}, {12, 3, 40, 200, 40}, {3, 12, 40, 40, 200}, {12, 12, 220, 220, 60}};
    for (const auto& p : probes) {
        SCOPED_TRACE(::testing::Message() << "(" << p.x << ", " << p.y << ")");
        const Pixel c = loaded.picture.get(p.x, p.y);
        EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), p.r, 12);
        EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), p.g, 12);
        EXPECT_NEAR(static_cast<int>(c & 0xFF), p.b, 12);
        // The top byte of a loaded pixel stays zero even after a lossy decode.
        EXPECT_EQ(c >> 24, 0u);
    }
}

// Each pixel of the 4 x 1 PNG is weighted by its alpha over black: full red at half cover gives
// 0x80 in the red byte, and any colour at zero alpha gives 0.
TEST(GdkPictureLoader, BlendsTransparentPixelsOntoBlack) {
    const LoadedPicture loaded = GdkPictureLoader{}.load(fixture("alpha.png"), kAnyPictureLimits);
    ASSERT_TRUE(loaded.ok()) << loaded.problem;
    ASSERT_EQ(loaded.picture.width(), 4);
    EXPECT_EQ(loaded.picture.get(0, 0), 0x000000u);  // fully transparent
    EXPECT_EQ(loaded.picture.get(1, 0), 0x800000u);  // half-covered red
    EXPECT_EQ(loaded.picture.get(2, 0), 0x00FF00u);  // opaque green
    EXPECT_EQ(loaded.picture.get(3, 0), 0x000000u);  // transparent blue
}

// A corrupt file, a missing file and a folder all fail alike: the picture is empty, and the
// problem holds "GdkPixbuf" and the path exactly as given.
TEST(GdkPictureLoader, ReportsACorruptOrMissingFileWithItsPath) {
    const GdkPictureLoader loader;
    for (const std::string& name :
         {fixture("corrupt.png"), fixture("no-such-picture.png"), std::string(NIBBLERS_FIXTURES)}) {
        SCOPED_TRACE(name);
        const LoadedPicture loaded = loader.load(name, kAnyPictureLimits);
        EXPECT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.picture.empty());
        EXPECT_NE(loaded.problem.find("GdkPixbuf"), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(name), std::string::npos) << loaded.problem;
    }
}

// Files of a few dozen bytes that declare giant pictures (or data gigabytes away): each is
// refused by its header, before a pixel is decoded (the time and memory this takes are measured
// by bench/special_inputs.sh, not asserted here).
TEST(GdkPictureLoader, RefusesAPictureByItsHeaderBeforeDecoding) {
    // Each case pairs a fixture with the limits to apply and a fragment that the problem must
    // contain; because the match is by substring, only that fragment is fixed.
    const struct {
        const char* file;
        PictureLimits limits;
        const char* problem;
    } cases[] = {
        {"huge.svg", kAnyPictureLimits, "it declares 30000 x 30000 pixels, more than the 67108864 pixels"},
        {"huge_truncated.png", kAnyPictureLimits, "it declares 20000 x 20000 pixels, more than the 67108864 pixels"},
        {"huge_height.bmp", kAnyPictureLimits, "it declares 7 x 16777211 pixels, more than 32767 pixels a side"},
        {"icon_beyond_end.ico", kAnyPictureLimits, "its icon directory declares image data beyond the file's end"},
        {"bmp_offset_beyond_end.bmp", kAnyPictureLimits, "its header puts the pixels at byte 3959423030, beyond"},
        {"bmp_info_beyond_end.bmp", kAnyPictureLimits, "declares an info header of 2902458408 bytes, beyond"},
        {"bmp_colors_beyond_end.bmp", kAnyPictureLimits, "declares a colour table of 4291808704 colours, beyond"},
        {"icon_colors_beyond_end.ico", kAnyPictureLimits, "declaring a colour table of 1499027801 colours, beyond"},
        // Every format's decoder stops at the declared size, by side and by count.
        {"grid.bmp", {6, 1000}, "it declares 7 x 5 pixels, more than 6 pixels a side"},
        {"grid.png", {7, 34}, "it declares 7 x 5 pixels, more than the 34 pixels"},
        {"grid.gif", {6, 1000}, "it declares 7 x 5 pixels"},
        {"grid.ico", {6, 1000}, "it declares 7 x 5 pixels"},
        {"quads.jpg", {15, 1000}, "it declares 16 x 16 pixels"},
        {"alpha.png", {4, 3}, "it declares 4 x 1 pixels, more than the 3 pixels"},
    };
    // In the cases with limits, {6, 1000} refuses by the side (width 7 > 6), while {7, 34} refuses
    // by the count (7 x 5 = 35 > 34), although the side 7 is allowed.
    const GdkPictureLoader loader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const LoadedPicture loaded = loader.load(fixture(c.file), c.limits);
        EXPECT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.picture.empty());
        // Every refusal must name the full fixture path, not just the file name.
        EXPECT_NE(loaded.problem.find(fixture(c.file)), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(c.problem), std::string::npos) << loaded.problem;
    }
    // At the limits themselves the pictures load.
    EXPECT_TRUE(loader.load(fixture("grid.png"), {7, 35}).ok());
    // 16 x 16 = 256 pixels with a side of 16 meets both limits exactly, so both limits are
    // inclusive for JPEG as well as for PNG.
    EXPECT_TRUE(loader.load(fixture("quads.jpg"), {16, 256}).ok());
}

// A pipe, a device or a folder named as a picture: refused at once, never read or waited on.
TEST(GdkPictureLoader, ReadsOnlyOrdinaryFilesAndOnlyUpToTheirBound) {
    // A random suffix gives this run its own folder under the temporary directory.
    const auto folder =
        std::filesystem::temp_directory_path() / ("nibblers-special-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string pipe = (folder / "pipe.png").string();
    // A named pipe: opening it for reading would block until a writer appears, so the loader has
    // to refuse it by its file type before opening it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string empty = (folder / "empty.png").string();
    // The temporary ofstream creates a zero-byte file and closes it at the end of the statement.
    std::ofstream(empty, std::ios::binary).flush();
    // 2 MB of a PNG's first bytes: beyond the file bound of an 8 x 8 picture.
    const std::string large = (folder / "large.png").string();
    {
        // The inner scope closes both streams before any load, so the copied PNG and the zeros are
        // on disk.
        std::ofstream out(large, std::ios::binary);
        std::ifstream grid(fixture("grid.png"), std::ios::binary);
        out << grid.rdbuf();
        // grid.png's bytes followed by 2 MiB of zeros: the start still reads as a PNG, but with
        // limits {8, 64} the file is larger than the bound the problem reports.
        out << std::string(2 * 1024 * 1024, '\0');
    }
    const struct {
        std::string path;
        PictureLimits limits;
        const char* problem;
    } cases[] = {
        {pipe, kAnyPictureLimits, "it is a pipe, a device or a socket, not a file"},
        {"/dev/zero", kAnyPictureLimits, "it is a pipe, a device or a socket, not a file"},
        {folder.string(), kAnyPictureLimits, "it is a folder, not a file"},
        {empty, kAnyPictureLimits, "the file is empty"},
        {large, {8, 64}, "more than the 1048832 a picture file may have here"},
    };
    const GdkPictureLoader loader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedPicture loaded = loader.load(c.path, c.limits);
        EXPECT_FALSE(loaded.ok());
        // Unlike the header cases, only the path and the cause in the problem are checked here,
        // not the emptiness of the picture.
        EXPECT_NE(loaded.problem.find(c.path), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(c.problem), std::string::npos) << loaded.problem;
    }
    // Removes the folder together with the pipe and the files made above.
    std::filesystem::remove_all(folder);
}

// An XBM cannot be told by its content; like a whole-file load, the file name's extension names
// its decoder.
TEST(GdkPictureLoader, LoadsAFormatKnownByItsExtensionOnly) {
    const auto path =
        std::filesystem::temp_directory_path() / ("nibblers-" + std::to_string(std::random_device{}()) + ".xbm");
    // An 8 x 2 bitmap: XBM stores the lowest bit first, so 0x01 sets only pixel (0, 0) and 0x80
    // sets only pixel (7, 1).
    std::ofstream(path) << "#define t_width 8\n#define t_height 2\nstatic char t_bits[] = {\n  0x01, 0x80, };\n";
    const LoadedPicture loaded = GdkPictureLoader{}.load(path.string(), kAnyPictureLimits);
    // The file is removed before the assertions, so a failing check does not leave it behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded.ok()) << loaded.problem;
    EXPECT_EQ(loaded.picture.width(), 8);
    EXPECT_EQ(loaded.picture.height(), 2);
    // A set bit and an unset bit give different colours, while the unset bits at (1, 0) and (0, 1)
    // give the same colour.
    EXPECT_NE(loaded.picture.get(0, 0), loaded.picture.get(1, 0));
    EXPECT_EQ(loaded.picture.get(1, 0), loaded.picture.get(0, 1));
}

TEST(SavePng, WritesAPictureThatReadsBackUnchanged) {
    // A fixed seed gives the same 13 x 9 picture on every run; masking with 0xFFFFFF clears the
    // top byte, which loading leaves zero, so exact equality is possible.
    std::mt19937 rng(3);
    Surface picture(13, 9);
    for (std::int32_t y = 0; y < 9; ++y) {
        for (std::int32_t x = 0; x < 13; ++x) picture.set(x, y, static_cast<Pixel>(rng()) & 0xFFFFFFu);
    }
    const auto path = std::filesystem::temp_directory_path() / ("nibblers-save-" + std::to_string(rng()) + ".png");
    // An empty string from savePng means success; any other string is the problem.
    ASSERT_EQ(savePng(picture, path.string()), "");
    const LoadedPicture loaded = GdkPictureLoader{}.load(path.string(), kAnyPictureLimits);
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded.ok()) << loaded.problem;
    // Surface equality compares the whole picture, so any pixel that changes between encoding and
    // decoding fails the test.
    EXPECT_EQ(loaded.picture, picture);
}

TEST(SavePng, ReportsAFolderItCannotWriteTo) {
    const Surface small(2, 2);
    // Saving into a folder that does not exist must return a problem that mentions GdkPixbuf.
    const std::string problem = savePng(small, "/nonexistent-folder/for/nibblers/out.png");
    EXPECT_NE(problem.find("GdkPixbuf"), std::string::npos) << problem;
    const Surface none;
    // A default Surface has no pixels, and saving it must also return a problem, even to a
    // writable path.
    EXPECT_NE(savePng(none, "/tmp/empty.png"), "");
}

}  // namespace
}  // namespace nib
