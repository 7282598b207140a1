// ~/.xscreensaver and XScreenSaver's defaults on this system, for listInXscreensaver().
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "settings/xscreensaver_list.hpp"

namespace nib {
namespace {

// Where Xt finds XScreenSaver's app-defaults: Debian's first, then the usual X11 folders.
constexpr const char* kDefaultsFiles[] = {"/etc/X11/app-defaults/XScreenSaver",
                                          "/usr/share/X11/app-defaults/XScreenSaver",
                                          "/usr/lib/X11/app-defaults/XScreenSaver"};

// Reads the whole file as bytes. Returns nothing when the file cannot be opened or the read fails
// badly; an empty file gives an empty string.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::filesystem::path homeFolder() {
    // HOME wins when it is set and not empty; otherwise the password entry's folder is used, and
    // an empty path means neither was found.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? std::filesystem::path(entry->pw_dir) : std::filesystem::path{};
}

// Through a temporary file beside it, so that a failed write leaves the old file whole; a link
// (a managed dot file) keeps pointing at the file it names, which gets the new text.
std::string writeFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::path target = path;
    // The error code is ignored, so a missing or unreadable path counts as not a link.
    if (std::error_code missing; std::filesystem::is_symlink(path, missing)) {
        // `canonical` resolves the whole chain of links, so the rename below replaces the final
        // file and the link itself is left alone.
        target = std::filesystem::canonical(path, ec);
        if (ec) return "cannot follow the link " + path.string() + ": " + ec.message();
    }
    struct stat old{};
    const bool existed = stat(target.c_str(), &old) == 0;
    // The temporary file sits beside the target, so the rename stays within one folder and file
    // system.
    const std::filesystem::path temporary = target.string() + ".nibblers-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the test so that a failed write is seen here, before anything is renamed.
        out.flush();
        if (!out) {
            const std::string why = std::strerror(errno);
            std::filesystem::remove(temporary, ec);
            return "cannot write " + temporary.string() + ": " + why;
        }
    }
    // Only the permission bits are copied onto the new file; a file that did not exist keeps the
    // mode it was created with.
    if (existed) chmod(temporary.c_str(), old.st_mode & 07777);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::filesystem::remove(temporary, ec);
        return "cannot replace " + target.string() + ": " + why;
    }
    // An empty string means the write succeeded; any other value is the message to show.
    return {};
}

}  // namespace

// Returns 0 on success. On any failure it prints one line to `err`, returns 1 and leaves
// ~/.xscreensaver untouched.
int addToXscreensaver(bool select, std::FILE* out, std::FILE* err) {
    const std::filesystem::path home = homeFolder();
    if (home.empty()) {
        std::fputs("nibblers: no home folder (HOME is not set) to find ~/.xscreensaver in\n", err);
        return 1;
    }
    const std::filesystem::path file = home / ".xscreensaver";
    std::error_code ec;
    std::optional<std::string> init;
    // A missing file is allowed: `init` stays empty and the listing starts without a file. An
    // error from `exists` also counts as missing.
    if (std::filesystem::exists(file, ec)) {
        init = readFile(file);
        if (!init) {
            std::fprintf(err, "nibblers: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::filesystem::path defaultsFile;
    std::optional<std::string> defaults;
    // The first defaults file that can be read is used; when none can, `defaults` stays empty and
    // `defaultsFile` stays an empty path.
    for (const char* candidate : kDefaultsFiles) {
        if ((defaults = readFile(candidate))) {
            defaultsFile = candidate;
            break;
        }
    }
    std::error_code exeError;
    // The running program's own path. If it cannot be read, the command is empty and the run stops
    // below.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", exeError);
    const std::string command = exeError ? std::string{} : xscreensaverCommand(program);
    if (command.empty()) {
        std::fprintf(err, "nibblers: XScreenSaver cannot run this program from where it is (%s): install it "
                          "where its path has no spaces or special characters\n", program.c_str());
        return 1;
    }
    const XscreensaverListing listing = listInXscreensaver(init, defaults, command, select);
    if (!listing.error.empty()) {
        std::fprintf(err, "nibblers: %s; %s is left as it was\n", listing.error.c_str(), file.c_str());
        return 1;
    }
    // The file is written only when it did not exist or its text changes; an unchanged file is not
    // rewritten.
    if (!init || listing.text != *init) {
        if (const std::string problem = writeFile(file, listing.text); !problem.empty()) {
            std::fprintf(err, "nibblers: %s\n", problem.c_str());
            return 1;
        }
    }
    // The description is printed only after every step has succeeded.
    std::fputs(describeListing(listing, file, defaultsFile).c_str(), out);
    return 0;
}

}  // namespace nib
