/*
 * Runs nibblers-make-kind from its arguments and returns the exit code. The options are parsed
 * first, then makeKindFiles writes the kind's .nibbler file and its strip, and a summary of the
 * made kind goes to `out`. When --preview names a folder, writePreview loads the written kind back
 * through the platform hooks, as the saver would, and saves a sheet of headings. It then runs a
 * seeded saver on a sample desktop and saves frames taken along the run. Each problem goes to
 * `err`.
 */
#include "app/make_kind/make_kind_command.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/path_text.hpp"
#include "app/make_kind/make_kind_options.hpp"
#include "base/file_read.hpp"
#include "kinds/kind_files.hpp"
#include "kinds/kind_preview.hpp"
#include "kinds/kinds.hpp"
#include "screen/memory_frame.hpp"
#include "screen/run_setup.hpp"
#include "screen/saver_screen.hpp"
#include "settings/settings.hpp"

namespace nib {
namespace {

namespace fs = std::filesystem;

fs::path toPath(const std::string& text) { return pathFromUtf8(text); }
std::string fromPath(const fs::path& path) { return displayPath(path); }

constexpr std::int32_t kPreviewWidth = 640;
constexpr std::int32_t kPreviewHeight = 400;
constexpr int kPreviewTicks = 480;
// The 480 ticks are split over 4 shots, so a frame is saved after ticks 120, 240, 360 and 480.
constexpr int kPreviewShots = 4;

// Loads the kind as the saver does and writes the preview pictures; the names written go to
// `written`. Returns why it failed, empty on success.
std::string writePreview(const fs::path& nibblerFile, const MakeKindOptions& o, const MakeKindPlatform& platform,
                         std::vector<std::string>& written) {
    const PlatformHooks& hooks = platform.hooks;
    const NibblerKind kind = loadNibblerKind(
        fromPath(nibblerFile), hooks.pictures(), [&hooks](const std::string& path) { return hooks.fileExists(path); },
        pathSeparator(hooks));
    // The kind is read back from the file just written, so a kind the maker wrote but the saver
    // refuses is reported here.
    if (!kind.problem.empty()) return "the saver does not take the kind: " + kind.problem;
    std::error_code ec;
    // create_directories reports no error when the folder already exists, so only a real failure
    // stops the preview.
    fs::create_directories(toPath(o.preview), ec);
    if (ec) return "cannot make the folder " + o.preview + ": " + ec.message();
    const auto save = [&](const Surface& picture, const std::string& name) {
        // For example, preview "out" and name "headings" give out/headings.png.
        const std::string path = fromPath(toPath(o.preview) / toPath(name + "." + platform.previewExtension));
        std::string why = platform.savePicture(picture, path);
        // Only pictures that were actually saved are recorded, so the caller lists the files that
        // exist even when a later save fails.
        if (why.empty()) written.push_back(path);
        return why;
    };
    // Small frames are scaled up to about 96 pixels, between 1 and 4 times: a 24-pixel frame gives
    // 96/24 = 4, a 40-pixel frame gives 2, and anything wider than 48 gives 1. The max keeps a
    // zero width from dividing by zero.
    const std::int32_t zoom = std::clamp<std::int32_t>(96 / std::max<std::int32_t>(kind.frameWidth, 1), 1, 4);
    if (std::string why = save(headingsSheet(kind, o.angles, zoom), "headings"); !why.empty()) return why;

    // The run has 12 nibblers, all of the new kind, and uses the angle count asked for the
    // preview.
    Settings settings;
    settings.numberOfNibblers = 12;
    settings.numberOfAngles = o.angles;
    settings.hunger = 70;
    settings.nibblerKinds = {{fromPath(nibblerFile), 1}};
    // Seeded, so that the same kind always gives the same pictures.
    SaverRun run(hooks, RunRequest{settings, 1});
    Surface desktop = sampleDesktop(kPreviewWidth, kPreviewHeight);
    MemoryFrame frame(desktop.width(), desktop.height());
    SaverScreen& screen = run.start(std::move(desktop), frame);
    // The run's notes are put among the written names in parentheses, so the caller prints them
    // with the preview lines.
    for (const std::string& note : screen.notes()) written.push_back("(" + note + ")");
    for (int shot = 1; shot <= kPreviewShots; ++shot) {
        for (int t = 0; t < kPreviewTicks / kPreviewShots; ++t) screen.animate();
        if (std::string why = save(Surface(screen.frame()), "run-" + std::to_string(shot)); !why.empty()) return why;
    }
    return {};
}

}  // namespace

int makeKindCommand(const std::vector<std::string>& args, const MakeKindPlatform& platform, std::ostream& out,
                    std::ostream& err) {
    // A parse problem is checked before --help, so a wrong command line gets its problem and the
    // usage on `err` with code 2, even if it contains --help.
    const MakeKindOptions o = parseMakeKindOptions(args);
    if (!o.problem.empty()) {
        err << "nibblers-make-kind: " << o.problem << "\n" << makeKindUsage();
        return 2;
    }
    if (o.help) {
        out << makeKindUsage();
        return 0;
    }

    // o.pictures is not empty here, because the parser reports "no picture given" unless --help
    // was given, and --help has already returned.
    const KindFiles files = kindFilesFor(o.pictures.front(), o.output);
    const KindFilesResult made = makeKindFiles(o.pictures, o.recipe, files, platform.drawings, o.force);
    if (!made.problem.empty()) {
        err << "nibblers-make-kind: " << made.problem;
        // The --size hint is added only when no size was given (size 0).
        if (made.problem.find("too large") != std::string::npos && o.recipe.size == 0) err << " (--size N)";
        if (made.problem.find("is there already") != std::string::npos) err << "; --force replaces it";
        err << "\n";
        return 1;
    }
    const MadeKind& kind = made.kind;
    const fs::path nibblerFile = toPath(files.nibblerFile), strip = toPath(files.strip);
    // Prints, for example, "made a.nibbler: 4 frames of 32 x 32 pixels in a.bmp, mouth distance
    // 12, collision radius 10".
    out << "made " << fromPath(nibblerFile) << ": " << kind.layout.frames
        << (kind.layout.frames == 1 ? " frame" : " frames") << " of " << kind.layout.frameWidth << " x "
        << kind.layout.frameHeight << " pixels in " << fromPath(strip) << ", mouth distance " << kind.mouthDist
        << ", collision radius " << kind.minDist << "\n";

    // The preview comes after the kind files are made, since it reads the .nibbler file back.
    if (!o.preview.empty()) {
        std::vector<std::string> written;
        const std::string why = writePreview(nibblerFile, o, platform, written);
        // The written names are printed before any failure, so a partly written preview is still
        // listed.
        for (const std::string& w : written) out << "preview: " << w << "\n";
        if (!why.empty()) {
            err << "nibblers-make-kind: preview: " << why << "\n";
            // A failed preview gives 1, even though the kind files were already written.
            return 1;
        }
    }
    return 0;
}

}  // namespace nib
