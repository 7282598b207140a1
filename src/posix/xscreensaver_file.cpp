// ~/.xscreensaver and XScreenSaver's defaults on this system, for listInXscreensaver().
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "base/file_read.hpp"
#include "settings/xscreensaver_list.hpp"

namespace nib {
namespace {

// Where Xt finds XScreenSaver's app-defaults: Debian's first, then the usual X11 folders.
constexpr const char* kDefaultsFiles[] = {"/etc/X11/app-defaults/XScreenSaver",
                                          "/usr/share/X11/app-defaults/XScreenSaver",
                                          "/usr/lib/X11/app-defaults/XScreenSaver"};

// XScreenSaver's files are a few kilobytes; a larger one is refused unread, as is anything but an
// ordinary file (a pipe put at ~/.xscreensaver would wait for a writer that never comes).
constexpr std::uintmax_t kMaxXscreensaverFileBytes = 16 * 1024 * 1024;

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? std::filesystem::path(entry->pw_dir)
                                                        : std::filesystem::path{};
}

// Through a temporary file beside it, so that a failed write leaves the old file whole; a link
// (a managed dot file) keeps pointing at the file it names, which gets the new text.
std::string writeFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::path target = path;
    if (std::error_code missing; std::filesystem::is_symlink(path, missing)) {
        target = std::filesystem::canonical(path, ec);
        if (ec) return "cannot follow the link " + path.string() + ": " + ec.message();
    }
    struct stat old {};
    const bool existed = stat(target.c_str(), &old) == 0;
    const std::filesystem::path temporary = target.string() + ".nibblers-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            const std::string why = std::strerror(errno);
            std::filesystem::remove(temporary, ec);
            return "cannot write " + temporary.string() + ": " + why;
        }
    }
    if (existed) chmod(temporary.c_str(), old.st_mode & 07777);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::filesystem::remove(temporary, ec);
        return "cannot replace " + target.string() + ": " + why;
    }
    return {};
}

// ~/.xscreensaver and XScreenSaver's defaults as they are now.
struct Files {
    std::filesystem::path file;
    std::optional<std::string> init;
    std::filesystem::path defaultsFile;
    std::optional<std::string> defaults;
    std::string problem;
};

Files readFiles() {
    Files out;
    // First, so that whether XScreenSaver is installed is known even when ~/.xscreensaver is not.
    for (const char* candidate : kDefaultsFiles) {
        if (FileBytes read = readFileBytes(std::filesystem::path(candidate), kMaxXscreensaverFileBytes); read.ok()) {
            out.defaults = std::move(read.bytes);
            out.defaultsFile = candidate;
            break;
        }
    }
    const std::filesystem::path home = homeFolder();
    if (home.empty()) {
        out.problem = "no home folder (HOME is not set) to find ~/.xscreensaver in";
        return out;
    }
    out.file = home / ".xscreensaver";
    // A link that leads nowhere counts as no file, as XScreenSaver takes it.
    std::error_code ec;
    if (std::filesystem::exists(out.file, ec)) {
        FileBytes read = readFileBytes(out.file, kMaxXscreensaverFileBytes);
        if (!read.ok()) {
            out.problem = "cannot read " + out.file.string() + ": " + read.cause;
            return out;
        }
        out.init = std::move(read.bytes);
    }
    return out;
}

bool onPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr && *path != 0 ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        if (!folder.empty()) {
            const std::string candidate = std::string(folder) + "/" + std::string(name);
            struct stat info {};
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
                return true;
            }
        }
        if (colon == std::string_view::npos) break;
        folders.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

XscreensaverStatus xscreensaverStatus(const std::filesystem::path& program) {
    const Files files = readFiles();
    if (!files.defaults || !onPath("xscreensaver")) return XscreensaverStatus::notInstalled;
    // An unreadable file is not known to list it: the button that lists it then says why not.
    if (!files.problem.empty()) return XscreensaverStatus::notListed;
    const std::string command = xscreensaverCommand(program);
    const XscreensaverListing listing =
        listInXscreensaver(files.init, files.defaults, command.empty() ? "nibblers --root" : command, false);
    return listing.problem.empty() && !listing.added ? XscreensaverStatus::listed : XscreensaverStatus::notListed;
}

XscreensaverOutcome addToXscreensaver(const std::filesystem::path& program, bool select) {
    const Files files = readFiles();
    if (!files.problem.empty()) return {{}, files.problem};
    const std::string command = xscreensaverCommand(program);
    if (command.empty()) {
        return {{},
                "XScreenSaver cannot run this program from where it is (" + program.string() +
                    "): install it where its path has no spaces or special characters"};
    }
    const XscreensaverListing listing = listInXscreensaver(files.init, files.defaults, command, select);
    if (!listing.problem.empty()) return {{}, listing.problem + "; " + files.file.string() + " is left as it was"};
    if (!files.init || listing.text != *files.init) {
        if (std::string problem = writeFile(files.file, listing.text); !problem.empty())
            return {{}, std::move(problem)};
    }
    return {describeListing(listing, files.file, files.defaultsFile), {}};
}

int addToXscreensaver(bool select, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const XscreensaverOutcome outcome = addToXscreensaver(ec ? std::filesystem::path{} : program, select);
    if (!outcome.ok()) {
        std::fprintf(err, "nibblers: %s\n", outcome.problem.c_str());
        return 1;
    }
    std::fputs(outcome.done.c_str(), out);
    return 0;
}

}  // namespace nib
