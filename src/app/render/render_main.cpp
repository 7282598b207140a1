// nibblers-render: runs the saver's core without a screen and writes what it shows as PNG.
//
//   nibblers-render DESKTOP SETTINGS SEED TICKS OUTPUT.png [--every K PREFIX]
//
// DESKTOP is a picture of a desktop (any format GdkPixbuf reads), SETTINGS a settings file
// (nibblersConfig.cfg; a missing or unreadable one gives the defaults, and says why on standard
// error, as it does for every kind or image to eat to that falls back). The run is
// reproducible: a fixed clock and the given seed drive every random draw. With --every, every
// K-th frame is also written as PREFIX-000000.png, PREFIX-000001.png, ...
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "engine/sprite.hpp"
#include "posix/gdk_pictures.hpp"
#include "posix/posix_platform.hpp"
#include "screen/run_setup.hpp"
#include "settings/settings_file.hpp"

namespace {

constexpr const char* kUsage =
    "usage: nibblers-render DESKTOP SETTINGS SEED TICKS OUTPUT.png [--every K PREFIX]\n"
    "  Runs the saver on the picture DESKTOP with the settings file SETTINGS for TICKS ticks,\n"
    "  every draw seeded by SEED, and writes the last frame to OUTPUT.png; with --every, also\n"
    "  every K-th frame as PREFIX-NNNNNN.png.\n";

template <typename Int>
bool parseNumber(std::string_view text, Int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

std::string numbered(const std::string& prefix, long index) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%06ld", index);
    return prefix + "-" + digits + ".png";
}

// The tool's frame target: memory of its own, and with --every, every K-th frame presented
// written as PREFIX-NNNNNN.png.
class PngFrames final : public nib::FrameTarget {
public:
    PngFrames(std::int32_t width, std::int32_t height, long every, std::string prefix)
        : pixels_(width, height), every_(every), prefix_(std::move(prefix)) {}

    nib::SurfaceView acquire() override { return pixels_; }
    void present(std::span<const nib::Rect>) override {
        ++presented_;
        if (every_ == 0 || presented_ % every_ != 0 || !problem_.empty()) return;
        problem_ = nib::savePng(pixels_, numbered(prefix_, written_++));
    }

    long written() const { return written_; }
    // The first frame that could not be written, and why; empty while all were.
    const std::string& problem() const { return problem_; }

private:
    nib::Surface pixels_;
    long every_;
    std::string prefix_;
    long presented_ = 0;
    long written_ = 0;
    std::string problem_;
};

int run(int argc, char** argv) {
    if (argc != 6 && argc != 9) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string desktopPath = argv[1];
    const std::string settingsPath = argv[2];
    std::uint64_t seed = 0;
    long ticks = 0;
    long every = 0;
    std::string prefix;
    if (!parseNumber(argv[3], seed) || !parseNumber(argv[4], ticks) || ticks < 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string output = argv[5];
    if (argc == 9) {
        if (std::string_view(argv[6]) != "--every" || !parseNumber(argv[7], every) || every < 1) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        prefix = argv[8];
    }

    const nib::GdkPictureLoader pictures;
    const nib::posix::PosixPlatform platform(pictures);
    nib::LoadedPicture desktop = nib::loadPicture(pictures, desktopPath, nib::kAnyPictureLimits);
    if (!desktop.ok()) {
        std::fprintf(stderr, "nibblers-render: %s\n", desktop.problem.c_str());
        return 1;
    }
    const nib::LoadedSettings loaded = nib::readSettingsFile(settingsPath);
    if (!loaded.problem.empty()) std::fprintf(stderr, "nibblers-render: %s\n", loaded.problem.c_str());
    PngFrames frames(desktop.picture.width(), desktop.picture.height(), every, prefix);
    const auto run = nib::prepareRun(platform, {loaded.settings, seed}, std::move(desktop.picture), frames);
    const nib::SaverScreen& screen = run->screen();
    // Why a kind or the image to eat to fell back, and what the memory budget changed.
    for (const std::string& note : screen.notes()) std::fprintf(stderr, "nibblers-render: %s\n", note.c_str());

    for (long t = 1; t <= ticks; ++t) {
        run->screen().animate();
        if (!frames.problem().empty()) {
            std::fprintf(stderr, "nibblers-render: %s\n", frames.problem().c_str());
            return 1;
        }
    }
    const long written = frames.written();
    if (const std::string problem = nib::savePng(screen.frame(), output); !problem.empty()) {
        std::fprintf(stderr, "nibblers-render: %s\n", problem.c_str());
        return 1;
    }
    std::printf("%ld ticks, %zu nibblers, %d x %d, eating to the %s; wrote %s", ticks, screen.nibblers().size(),
                screen.screenWidth(), screen.screenHeight(), screen.eatMode() == 1 ? "image" : "colour",
                output.c_str());
    if (written > 0) std::printf(" and %ld frames", written);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nibblers-render: %s\n", e.what());
        return 1;
    }
}
