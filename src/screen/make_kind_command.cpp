/*
 * Turns pictures into a nibbler kind on disk and can show how the saver will draw it.
 * makeKindCommand drives everything: parse fills Options, kindFilesFor picks the two target paths
 * from the first picture, and makeKindFiles checks the targets, loads every frame, calls makeKind
 * and writes the strip and then the nibbler file through writeFile. When a preview folder is
 * given, writePreview loads the written file again through the saver's own loader and saves a
 * headings sheet plus snapshots of a short seeded run. Failures travel as strings that are empty
 * on success, and makeKindCommand turns them into exit codes 0, 1 or 2.
 */
#include "screen/make_kind_command.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "base/path_text.hpp"
#include "engine/sprite.hpp"
#include "kinds/kind_maker.hpp"
#include "screen/kind_preview.hpp"
#include "kinds/kinds.hpp"
#include "screen/memory_frame.hpp"
#include "screen/run_setup.hpp"
#include "screen/saver_screen.hpp"
#include "settings/settings.hpp"

namespace nib {

// Printed to out for --help, and to err after a parse error so that the user sees what was wrong
// together with the options.
const char* const kMakeKindUsage =
    "usage: nibblers-make-kind [options] PICTURE [PICTURE...]\n"
    "  Makes a nibbler kind from a picture with transparency (PNG, GIF, ...), from several pictures\n"
    "  taken as its frames in order, or from an animation (an animated GIF) whose frames it takes\n"
    "  in order. Writes NAME.nibbler and its strip NAME.bmp beside the first picture.\n"
    "options:\n"
    "  --facing up|right|down|left|DEGREES  the way the drawn creature faces (degrees clockwise\n"
    "                               from up; default up); the frames are turned to face up\n"
    "  --size N                     frames of N x N pixels (4 to 4096); default: the drawing's scale\n"
    "  --alpha-threshold N          a pixel is opaque from this alpha on (1 to 255; default 128)\n"
    "  --mouth N                    the mouth distance (default: the front of the creature)\n"
    "  --radius N                   the collision radius (default: the radius of the disc that\n"
    "                               holds the creature)\n"
    "  --output FILE.nibbler        where to write the kind (its strip goes beside it, as .bmp)\n"
    "  --force                      replace files that are there already\n"
    "  --preview DIR                also write what the saver will show into DIR: every heading of\n"
    "                               every frame with mouth and collision circle, and a short run\n"
    "  --angles N                   headings in the preview (4 to 360; default 16)\n"
    "  --help                       this text\n";

namespace {

namespace fs = std::filesystem;

// Paths arrive and leave as UTF-8 on every platform.
fs::path toPath(const std::string& text) { return pathFromUtf8(text); }
std::string fromPath(const fs::path& path) { return utf8FromPath(path); }

// The preview run happens on a 640 x 400 sample desktop; its 480 ticks are split into 4 shots, so
// 120 animate calls come before each saved picture.
constexpr std::int32_t kPreviewWidth = 640;
constexpr std::int32_t kPreviewHeight = 400;
constexpr int kPreviewTicks = 480;
constexpr int kPreviewShots = 4;

// The recipe keeps its own defaults unless an option sets them; in particular size stays 0 without
// --size, and makeKindCommand reads 0 as "no size asked" when it adds its hint.
struct Options {
    std::vector<std::string> pictures;
    KindRecipe recipe;
    std::string output;
    std::string preview;
    std::int16_t angles = 16;
    bool force = false;
    bool help = false;
};

// Accepts only text that is wholly a decimal int32: "12x", "" and "99999999999" all give nullopt,
// while a leading '-' is accepted by from_chars.
std::optional<std::int32_t> parseInt(const std::string& text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The options, or why the command line is wrong.
std::string parse(const std::vector<std::string>& args, Options& o) {
    // The order of the tests matters: the bare flags come first, so "-h" is help, but any other
    // argument not starting with "--" (including "-" and "-x") is taken as a picture.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--force") {
            o.force = true;
            continue;
        }
        if (a.size() < 2 || a.compare(0, 2, "--") != 0) {
            o.pictures.push_back(a);
            continue;
        }
        // After "--", every remaining argument is a picture, even one that starts with "--".
        if (a == "--") {
            o.pictures.insert(o.pictures.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        static const char* const kValued[] = {"--facing",          "--output", "--preview", "--size",
                                              "--alpha-threshold", "--mouth",  "--radius",  "--angles"};
        // An unknown "--word" is refused rather than taken as a picture name.
        if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued)) return "unknown option " + a;
        if (i + 1 >= args.size()) return a + " needs a value";
        // The value is consumed with ++i, so it is never read as an option itself: "--output
        // --force" sets the output to "--force".
        const std::string& v = args[++i];
        if (a == "--facing") {
            const auto facing = parseFacing(v);
            if (!facing) return "--facing takes up, right, down, left or a number of degrees, not \"" + v + "\"";
            o.recipe.facing = *facing;
            continue;
        }
        if (a == "--output") {
            o.output = v;
            continue;
        }
        if (a == "--preview") {
            o.preview = v;
            continue;
        }
        // Only --angles is range-checked here; the other numbers go into the recipe as they are.
        const auto n = parseInt(v);
        if (!n) return a + " takes a whole number, not \"" + v + "\"";
        if (a == "--size") {
            o.recipe.size = *n;
        } else if (a == "--alpha-threshold") {
            o.recipe.alphaThreshold = *n;
        } else if (a == "--mouth") {
            o.recipe.mouthDist = *n;
        } else if (a == "--radius") {
            o.recipe.minDist = *n;
        } else if (a == "--angles") {
            if (*n < 4 || *n > kMaxAngles) return "--angles takes 4 to " + std::to_string(kMaxAngles);
            o.angles = static_cast<std::int16_t>(*n);
        }
    }
    // With --help no picture is needed; the output check compares the extension with ".nibbler"
    // exactly.
    if (!o.help && o.pictures.empty()) return "no picture given";
    if (!o.output.empty() && toPath(o.output).extension() != ".nibbler") return "--output must name a .nibbler file";
    return {};
}

// fs::equivalent only succeeds when both paths exist, so a target that does not exist yet is
// compared by its weakly canonical form; an error from either canonicalisation counts as "not the
// same".
bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path cb = fs::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

std::string writeFile(const fs::path& path, const std::string& bytes) {
    // Through a temporary file, so that a failed write leaves no half file under the name.
    fs::path temporary = path;
    // For example, "cat.bmp" is written as "cat.bmp.part" and then renamed.
    temporary += ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return "cannot write " + fromPath(temporary) + ": " + std::strerror(errno);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check catches failures that only show up when the buffered bytes are
        // flushed.
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return "cannot write " + fromPath(temporary);
        }
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing regular file, which is how --force overwrites
    // an earlier kind.
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return "cannot write " + fromPath(path) + ": " + ec.message();
    }
    return {};
}

// Loads the kind as the saver does and writes the preview pictures; the names written go to
// `written`. Returns why it failed, empty on success.
std::string writePreview(const fs::path& nibblerFile, const Options& o, const MakeKindPlatform& platform,
                         std::vector<std::string>& written) {
    const PlatformHooks& hooks = platform.hooks;
    // Going through the platform's loader means that a kind the maker wrote but the saver would
    // refuse is reported here.
    const NibblerKind kind = loadNibblerKind(
        fromPath(nibblerFile), hooks.pictures(), [&hooks](const std::string& path) { return hooks.fileExists(path); },
        pathSeparator(hooks));
    if (!kind.problem.empty()) return "the saver does not take the kind: " + kind.problem;
    std::error_code ec;
    fs::create_directories(toPath(o.preview), ec);
    if (ec) return "cannot make the folder " + o.preview + ": " + ec.message();
    const auto save = [&](const Surface& picture, const std::string& name) {
        const std::string path = fromPath(toPath(o.preview) / toPath(name + "." + platform.previewExtension));
        std::string why = platform.savePicture(picture, path);
        if (why.empty()) written.push_back(path);
        return why;
    };
    // The sheet is scaled so that frames are about 96 pixels wide: frameWidth 32 gives 3, 20 gives
    // 4 (the cap) and 200 gives 1; the max with 1 prevents a division by zero.
    const std::int32_t zoom = std::clamp<std::int32_t>(96 / std::max<std::int32_t>(kind.frameWidth, 1), 1, 4);
    if (std::string why = save(headingsSheet(kind, o.angles, zoom), "headings"); !why.empty()) return why;

    // Twelve nibblers, all of this one kind with weight 1.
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
    // The screen's notes are listed alongside the file names, so they print as "preview: (note)".
    for (const std::string& note : screen.notes()) written.push_back("(" + note + ")");
    for (int shot = 1; shot <= kPreviewShots; ++shot) {
        for (int t = 0; t < kPreviewTicks / kPreviewShots; ++t) screen.animate();
        // The pictures are named run-1 to run-4; an early failure returns at once, but whatever
        // was already saved stays listed in written.
        if (std::string why = save(Surface(screen.frame()), "run-" + std::to_string(shot)); !why.empty()) return why;
    }
    return {};
}

}  // namespace

// For example, "art/cat.png" gives "art/cat.nibbler" and "art/cat.bmp", and the output
// "out/x.nibbler" gives "out/x.bmp". A picture that is itself "cat.bmp" would be the strip, which
// makeKindFiles refuses.
KindFiles kindFilesFor(const std::string& picture, const std::string& output) {
    fs::path nibblerFile = output.empty() ? toPath(picture).replace_extension(".nibbler") : toPath(output);
    fs::path strip = nibblerFile;
    strip.replace_extension(".bmp");
    return {fromPath(nibblerFile), fromPath(strip)};
}

KindFilesResult makeKindFiles(const std::vector<std::string>& pictures, const KindRecipe& recipe,
                              const KindFiles& files, const FrameLoader& drawings, bool replace) {
    KindFilesResult result;
    if (pictures.empty()) {
        result.problem = "no picture given";
        return result;
    }
    const fs::path nibblerFile = toPath(files.nibblerFile), strip = toPath(files.strip);
    // Both targets are checked before any picture is loaded, so a refusal costs no decoding.
    for (const fs::path& target : {nibblerFile, strip}) {
        for (const std::string& picture : pictures) {
            if (samePath(target, toPath(picture))) {
                result.problem = fromPath(target) + " is one of the pictures; the kind must go elsewhere";
                return result;
            }
        }
        std::error_code ec;
        if (!replace && fs::exists(target, ec)) {
            result.problem = fromPath(target) + " is there already";
            return result;
        }
    }

    const PictureLimits limits{kAnyPictureLimits.maxSide, kMaxMakerPixels};
    std::vector<RgbaPicture> frames;
    for (const std::string& picture : pictures) {
        LoadedFrames loaded = drawings.loadFrames(picture, limits);
        if (!loaded.ok()) {
            result.problem = loaded.problem.empty() ? "no picture in " + picture : loaded.problem;
            return result;
        }
        for (RgbaPicture& f : loaded.frames) frames.push_back(std::move(f));
        // The frame count is checked after each picture, so a long animation stops the loading
        // before the remaining pictures are read.
        if (frames.size() > static_cast<std::size_t>(kMaxStripSide)) {
            result.problem = "too many frames";
            return result;
        }
    }
    result.kind = makeKind(frames, recipe);
    if (!result.kind.ok()) {
        result.problem = "no kind made from " + pictures.front() + ": " + result.kind.problem;
        return result;
    }

    // The strip has the same parent folder as the nibbler file, so creating this one folder serves
    // both.
    if (nibblerFile.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(nibblerFile.parent_path(), ec);
        if (ec) {
            result.problem = "cannot make the folder " + fromPath(nibblerFile.parent_path()) + ": " + ec.message();
            return result;
        }
    }
    // The strip is written first so that the nibbler file only ever appears next to a finished
    // strip.
    if (std::string why = writeFile(strip, encodeBmp(result.kind.strip)); !why.empty()) {
        result.problem = why;
        return result;
    }
    // The nibbler file names its strip relative to itself.
    if (std::string why = writeFile(
            nibblerFile, nibblerFileText(fromPath(strip.filename()), result.kind.mouthDist, result.kind.minDist));
        !why.empty()) {
        // A strip without its nibbler file is no kind.
        std::error_code ignored;
        fs::remove(strip, ignored);
        result.problem = why;
    }
    return result;
}

int makeKindCommand(const std::vector<std::string>& args, const MakeKindPlatform& platform, std::ostream& out,
                    std::ostream& err) {
    Options o;
    if (std::string why = parse(args, o); !why.empty()) {
        err << "nibblers-make-kind: " << why << "\n" << kMakeKindUsage;
        return 2;
    }
    if (o.help) {
        out << kMakeKindUsage;
        return 0;
    }

    // The first picture alone decides the default file names.
    const KindFiles files = kindFilesFor(o.pictures.front(), o.output);
    const KindFilesResult made = makeKindFiles(o.pictures, o.recipe, files, platform.drawings, o.force);
    if (!made.problem.empty()) {
        err << "nibblers-make-kind: " << made.problem;
        // The hints are chosen by matching the problem text; the --size hint only appears when no
        // size was given.
        if (made.problem.find("too large") != std::string::npos && o.recipe.size == 0) err << " (--size N)";
        if (made.problem.find("is there already") != std::string::npos) err << "; --force replaces it";
        err << "\n";
        return 1;
    }
    const MadeKind& kind = made.kind;
    const fs::path nibblerFile = toPath(files.nibblerFile), strip = toPath(files.strip);
    out << "made " << fromPath(nibblerFile) << ": " << kind.layout.frames
        << (kind.layout.frames == 1 ? " frame" : " frames") << " of " << kind.layout.frameWidth << " x "
        << kind.layout.frameHeight << " pixels in " << fromPath(strip) << ", mouth distance " << kind.mouthDist
        << ", collision radius " << kind.minDist << "\n";

    // The preview runs only after both files are written, so a failed preview returns 1 even
    // though the kind is already on disk.
    if (!o.preview.empty()) {
        std::vector<std::string> written;
        const std::string why = writePreview(nibblerFile, o, platform, written);
        for (const std::string& w : written) out << "preview: " << w << "\n";
        if (!why.empty()) {
            err << "nibblers-make-kind: preview: " << why << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace nib
