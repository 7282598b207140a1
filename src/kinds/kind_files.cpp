/*
 * Turns one or more pictures into a kind and writes it as two files: a BMP strip and a nibbler
 * file that names the strip. kindFilesFor derives both paths. makeKindFiles checks both targets,
 * loads every frame, makes the kind, then writes the strip before the nibbler file, each through a
 * temporary file that is renamed into place. Each step that fails returns at once with the problem
 * set, and a strip written without its nibbler file is removed.
 */
#include "kinds/kind_files.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/path_text.hpp"
#include "base/file_read.hpp"

namespace nib {
namespace {

namespace fs = std::filesystem;

// Paths arrive and leave as UTF-8 on every platform.
fs::path toPath(const std::string& text) { return pathFromUtf8(text); }
std::string fromPath(const fs::path& path) { return displayPath(path); }

// equivalent fails when a path does not exist yet, so the paths are also compared after
// weakly_canonical resolves what exists of them; any error counts as different paths.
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
    // The temporary sits beside the target, e.g. kind.bmp.part, so the rename stays within one
    // folder.
    temporary += ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return "cannot write " + fromPath(temporary) + ": " + std::strerror(errno);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        // close flushes the stream, so a short write is caught here; the partial temporary is then
        // removed.
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return "cannot write " + fromPath(temporary);
        }
    }
    std::error_code ec;
    // An existing file under the target name is replaced by the rename.
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return "cannot write " + fromPath(path) + ": " + ec.message();
    }
    return {};
}

}  // namespace

KindFiles kindFilesFor(const std::string& picture, const std::string& output) {
    // Without an output, "cat.png" gives "cat.nibbler" and "cat.bmp"; with output "out/x.kind",
    // the nibbler file is "out/x.kind" itself and the strip "out/x.bmp".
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
    // Both targets are checked before any loading, so a refused run writes nothing; overwriting
    // one of the source pictures is refused even with `replace`.
    for (const fs::path& target : {nibblerFile, strip}) {
        for (const std::string& picture : pictures) {
            if (samePath(target, toPath(picture))) {
                result.problem = fromPath(target) + " is one of the pictures; the kind must go elsewhere";
                return result;
            }
        }
        std::error_code ec;
        // An error from exists leaves it false, so a target that cannot be checked counts as
        // absent.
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
        // Checked after each picture's frames are added, so the run stops as soon as the total
        // passes kMaxStripSide, before later pictures load.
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

    // A bare file name has no parent, and the working folder needs no making.
    if (nibblerFile.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(nibblerFile.parent_path(), ec);
        if (ec) {
            result.problem = "cannot make the folder " + fromPath(nibblerFile.parent_path()) + ": " + ec.message();
            return result;
        }
    }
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
        // The strip written above is removed, and its removal error ignored, so the reported
        // problem is the nibbler file's.
        fs::remove(strip, ignored);
        result.problem = why;
    }
    return result;
}

}  // namespace nib
