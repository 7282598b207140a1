// nibblers-make-kind on Linux: drawings and animation frames through GdkPixbuf, and the command
// from pictures on disk to the kind's files and its preview.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "posix/gdk_frames.hpp"
#include "posix/gdk_pictures.hpp"
#include "posix/posix_platform.hpp"
#include "kinds/kind_maker.hpp"
#include "app/make_kind/make_kind_command.hpp"
#include "support/temp_folder.hpp"
#include "support/walker_frames.hpp"

namespace nib {
namespace {

namespace fs = std::filesystem;

// Builds the path NIBBLERS_FIXTURES/drawings/name without checking that the file exists.
std::string drawing(const std::string& name) { return std::string(NIBBLERS_FIXTURES) + "/drawings/" + name; }

// A side of 32767 and a count of kMaxMakerPixels, used for every frame-loader case below except
// the one that tests a smaller bound.
const PictureLimits kLimits{32767, kMaxMakerPixels};

TEST(GdkFrameLoader, TakesAnAnimatedGifsFramesInOrder) {
    // The shared helper checks the animated GIF's frames against its separate pictures, using this
    // loader and these limits.
    testing::expectWalkerGifIsItsPictures(GdkFrameLoader{}, kLimits);
}

TEST(GdkFrameLoader, KeepsPartialTransparency) {
    const LoadedFrames png = GdkFrameLoader{}.loadFrames(drawing("walker_right.png"), kLimits);
    ASSERT_TRUE(png.ok()) << png.problem;
    ASSERT_EQ(png.frames.size(), 1u);
    std::set<std::uint32_t> alphas;
    // The top byte of an Rgba is its alpha; the set collects each distinct value once.
    for (const Rgba p : png.frames[0].pixels) alphas.insert(p >> 24);
    EXPECT_TRUE(alphas.count(0) && alphas.count(255));
    // More than three distinct alphas shows that values between 0 and 255 survive, not just an
    // on/off mask.
    EXPECT_GT(alphas.size(), 3u);  // the antialiased rim
}

TEST(GdkFrameLoader, SaysWhyAFileGivesNoFrames) {
    const GdkFrameLoader loader;
    testing::TempFolder folder;
    const std::string pipe = (folder / "pipe.gif").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        PictureLimits limits;
        std::string cause;
    } cases[] = {
        {std::string(NIBBLERS_FIXTURES) + "/kinds/Kinds/beetle.nibbler", kLimits, "recogni"},
        {std::string(NIBBLERS_FIXTURES) + "/drawings", kLimits, "it is a folder"},
        {drawing("missing.png"), kLimits, "there is no such file"},
        // Refused at once: opening it to read would wait for a writer.
        {pipe, kLimits, "it is a pipe, a device or a socket, not a file"},
        {"/dev/zero", kLimits, "it is a pipe, a device or a socket, not a file"},
        {drawing("big.png"), PictureLimits{1000, 1000000}, "2000"},
        {std::string(NIBBLERS_FIXTURES) + "/pictures/huge_truncated.png", kLimits, "pixels"},
        // GdkPixbuf would compose this frame beyond its memory.
        {drawing("frame_beyond_screen.gif"), kLimits,
         "its frame 1 (24 x 43288 at 137, 0) does not lie within its 24 x 24 picture"},
    };
    // Covered causes: a file that no decoder takes, a folder, a missing file, a pipe, a device, a
    // picture over the given side, a header declaring too many pixels, and a GIF frame outside its
    // canvas.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedFrames loaded = loader.loadFrames(c.path, c.limits);
        EXPECT_FALSE(loaded.ok());
        // A failed load yields no frames at all, not a partial list.
        EXPECT_TRUE(loaded.frames.empty());
        // Every problem carries the same prefix with the path as given; the cause is only a
        // fragment, such as "recogni" or "2000".
        EXPECT_NE(loaded.problem.find("GdkPixbuf: cannot load " + c.path), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(c.cause), std::string::npos) << loaded.problem;
    }
}

// Holds the command's exit code and the text it wrote to each stream.
struct CommandRun {
    int code = 0;
    std::string out, err;
};

// Builds the command's platform from real loaders: PosixPlatform wraps the picture loader, the
// frame loader reads the drawings, a lambda saves surfaces through savePng, and the string "png"
// fills the last field.
CommandRun makeKindWith(const std::vector<std::string>& args) {
    const GdkFrameLoader drawings;
    const GdkPictureLoader pictures;
    const posix::PosixPlatform hooks(pictures);
    const MakeKindPlatform platform{hooks, drawings,
                                    [](const Surface& s, const std::string& p) { return savePng(s, p); }, "png"};
    std::ostringstream out, err;
    CommandRun r;
    // makeKindCommand writes to the streams it is given, so each run's output and errors are
    // captured separately.
    r.code = makeKindCommand(args, platform, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

struct CommandCase {
    const char* name;
    std::vector<std::string> pictures;  // fixture drawings
    std::vector<std::string> options;
    int code;
    std::string says;  // part of what it prints: on standard output for 0, standard error else
};

// Codes as the cases show them: 0 writes the kind, 1 refuses the inputs or values, and 2 rejects
// the command line; "--size 2" parses as a number but is out of range, so it gives 1, not 2.
const CommandCase kCommandCases[] = {
    {"PngFacingRight", {"walker_right.png"}, {"--facing", "right"}, 0, "1 frame of 32 x 32 pixels"},
    {"ThreePictures", {"walker-1.png", "walker-2.png", "walker-3.png"}, {}, 0, "3 frames of 24 x 24 pixels"},
    {"AnimatedGif", {"walker.gif"}, {}, 0, "3 frames of 24 x 24 pixels"},
    {"HugeScaled", {"big.png"}, {"--size", "48"}, 0, "1 frame of 48 x 48 pixels"},
    {"GivenDistances", {"walker.gif"}, {"--mouth", "9", "--radius", "11"}, 0, "mouth distance 9, collision radius 11"},
    {"HugeTooLarge",
     {"big.png"},
     {},
     1,
     "too large: 1 frame of 2548 x 2548 pixels makes a strip of 2548 x 5096 pixels"},
    {"NoOpaquePixel", {"empty.png"}, {}, 1, "no opaque pixel"},
    {"DifferentSizes", {"walker-1.png", "walker_right.png"}, {}, 1, "frames of different sizes"},
    {"NotAPicture", {"../kinds/Kinds/beetle.nibbler"}, {}, 1, "GdkPixbuf: cannot load"},
    {"UnknownFacing", {"walker.gif"}, {"--facing", "north"}, 2, "--facing takes up, right, down, left"},
    {"SizeNotANumber", {"walker.gif"}, {"--size", "big"}, 2, "--size takes a whole number"},
    {"SizeTooSmall", {"walker.gif"}, {"--size", "2"}, 1, "size 2 is beyond 4 .. 4096"},
    {"UnknownOption", {"walker.gif"}, {"--colour", "red"}, 2, "unknown option --colour"},
    {"NoPicture", {}, {}, 2, "no picture given"},
};

class MakeKindCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MakeKindCommand, WritesTheKindOrSaysWhyNot) {
    const CommandCase& c = GetParam();
    testing::TempFolder folder;
    const std::string output = (folder / "made.nibbler").string();
    std::vector<std::string> args = c.options;
    // --output comes after the case's options and before the pictures, so each run writes to its
    // own temporary folder.
    args.insert(args.end(), {"--output", output});
    for (const std::string& p : c.pictures) args.push_back(drawing(p));
    const CommandRun r = makeKindWith(args);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    EXPECT_NE((c.code == 0 ? r.out : r.err).find(c.says), std::string::npos) << r.out << r.err;
    // The .nibbler and its .bmp strip beside it exist exactly when the command succeeds; a failure
    // leaves neither file.
    EXPECT_EQ(fs::exists(output), c.code == 0);
    EXPECT_EQ(fs::exists(folder / "made.bmp"), c.code == 0);
    if (c.code != 0) return;
    // The saver's own loading takes the files the command wrote.
    const GdkPictureLoader pictures;
    // loadNibblerKind reads the written kind back, accepting only ordinary files, with '/' as the
    // separator; the counts and distances it finds must match what the command printed.
    const NibblerKind kind = loadNibblerKind(
        output, pictures, [](const std::string& p) { return fs::is_regular_file(p); }, '/');
    EXPECT_TRUE(kind.problem.empty()) << kind.problem;
    // Builds, for example, "3 frames of 24 x " from the loaded kind, using the singular "frame"
    // when there is one.
    EXPECT_NE(r.out.find(std::to_string(kind.frames) + (kind.frames == 1 ? " frame of " : " frames of ") +
                         std::to_string(kind.frameWidth) + " x "),
              std::string::npos);
    EXPECT_NE(r.out.find("mouth distance " + std::to_string(kind.mouthDist) + ", collision radius " +
                         std::to_string(kind.minDist)),
              std::string::npos);
}

// Names each instance after its case, so a failure shows, for example,
// Inputs/MakeKindCommand.WritesTheKindOrSaysWhyNot/HugeScaled.
INSTANTIATE_TEST_SUITE_P(Inputs, MakeKindCommand, ::testing::ValuesIn(kCommandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.name); });

TEST(MakeKindCommandFiles, TheGifAndItsPicturesMakeTheSameKind) {
    testing::TempFolder folder;
    const std::string fromGif = (folder / "gif.nibbler").string(), fromPngs = (folder / "png.nibbler").string();
    ASSERT_EQ(makeKindWith({"--output", fromGif, drawing("walker.gif")}).code, 0);
    ASSERT_EQ(
        makeKindWith({"--output", fromPngs, drawing("walker-1.png"), drawing("walker-2.png"), drawing("walker-3.png")})
            .code,
        0);
    // The GIF and its three PNG frames must produce byte-identical strips.
    EXPECT_EQ(testing::readBytes(folder / "gif.bmp"), testing::readBytes(folder / "png.bmp"));
    std::string nibbler = testing::readBytes(fromGif);
    // The two .nibbler files begin with their strip names "gif.bmp" and "png.bmp"; replacing the
    // first three bytes makes the rest directly comparable.
    nibbler.replace(0, 3, "png");
    EXPECT_EQ(nibbler, testing::readBytes(fromPngs));
}

TEST(MakeKindCommandFiles, WritesBesideThePictureAndNeverOverItsPictures) {
    testing::TempFolder folder;
    fs::copy_file(drawing("walker.gif"), folder / "walker.gif");
    const std::string gif = (folder / "walker.gif").string();
    // With no --output, the kind goes beside the picture as walker.nibbler and walker.bmp.
    const CommandRun first = makeKindWith({gif});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "walker.nibbler"));
    const std::string strip = testing::readBytes(folder / "walker.bmp");
    // The first line of the .nibbler names its strip and ends in CRLF.
    EXPECT_EQ(testing::readBytes(folder / "walker.nibbler").substr(0, 12), "walker.bmp\r\n");

    // A second run refuses to overwrite the kind; with --force and size 20 it succeeds, and the
    // strip must change.
    const CommandRun again = makeKindWith({gif});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("is there already; --force replaces it"), std::string::npos) << again.err;
    EXPECT_EQ(makeKindWith({"--force", "--size", "20", gif}).code, 0);
    EXPECT_NE(testing::readBytes(folder / "walker.bmp"), strip);

    // A BMP drawing would be its own strip.
    fs::copy_file(folder / "walker.bmp", folder / "copy.bmp");
    // For copy.bmp the strip would be copy.bmp itself, so even --force refuses, and no .nibbler is
    // written.
    const CommandRun over = makeKindWith({"--force", (folder / "copy.bmp").string()});
    EXPECT_EQ(over.code, 1);
    EXPECT_NE(over.err.find("is one of the pictures"), std::string::npos) << over.err;
    EXPECT_FALSE(fs::exists(folder / "copy.nibbler"));
}

TEST(MakeKindCommandFiles, PreviewShowsEveryHeadingAndARun) {
    testing::TempFolder folder;
    // --angles 12 sets the number of headings shown across the headings preview.
    const CommandRun r = makeKindWith({"--output", (folder / "w.nibbler").string(), "--preview",
                                       (folder / "preview").string(), "--angles", "12", drawing("walker.gif")});
    ASSERT_EQ(r.code, 0) << r.err;
    const GdkPictureLoader pictures;
    // 12 headings across, 3 frames down, frames of 24 (the drawings' own, which hold the
    // walker in their disc) with gaps of 2, drawn 4 times larger.
    const LoadedPicture headings = pictures.load((folder / "preview/headings.png").string(), kAnyPictureLimits);
    ASSERT_TRUE(headings.ok()) << headings.problem;
    // 4 * (2 + 12 * 26) = 1256: each heading takes a 24-pixel frame plus a 2-pixel gap, with one
    // extra gap at the edge, all drawn 4 times larger; the height is 4 * (2 + 3 * 26) = 320.
    EXPECT_EQ(headings.picture.width(), 4 * (2 + 12 * 26));
    EXPECT_EQ(headings.picture.height(), 4 * (2 + 3 * 26));
    Surface previous;
    // Four run shots, each 640 wide, must each differ from the one before; previous starts empty,
    // so the first shot is compared with an empty surface.
    for (int shot = 1; shot <= 4; ++shot) {
        const LoadedPicture run =
            pictures.load((folder / ("preview/run-" + std::to_string(shot) + ".png")).string(), kAnyPictureLimits);
        ASSERT_TRUE(run.ok()) << run.problem;
        EXPECT_EQ(run.picture.width(), 640);
        EXPECT_FALSE(run.picture == previous) << shot;
        previous = run.picture;
    }
    // The command reports where it wrote the headings preview.
    EXPECT_NE(r.out.find("preview: " + (folder / "preview/headings.png").string()), std::string::npos) << r.out;
}

}  // namespace
}  // namespace nib
