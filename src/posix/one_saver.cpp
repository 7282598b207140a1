/*
 * Keeps to one saver per display by taking an exclusive, non-blocking flock on a lock file named
 * after a display key. claimDisplay picks a private folder through lockFolder, names the file
 * through fileNameFor, and opens and locks it. If it loses, it reads the holder's process id
 * through processIn. If it wins, it writes its own id and hands the descriptor to a DisplayClaim,
 * which holds the lock until it is destroyed or the process ends. x11DisplayKey and
 * waylandDisplayKey turn display names into keys, so that different spellings of one display give
 * the same key.
 */
#include "posix/one_saver.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace nib::posix {
namespace {

// A folder only this user may change: a lock there cannot be taken or faked by anyone else.
bool privateFolder(const std::string& path) {
    // lstat does not follow a symbolic link, so a link to someone else's folder fails the
    // directory test. The folder must belong to the effective user and have no group or other
    // write bit.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Returns an empty string and sets `problem` on failure. The runtime folder is used only when its
// path is absolute and privateFolder accepts it.
std::string lockFolder(std::string_view runtimeDir, std::string& problem) {
    if (!runtimeDir.empty() && runtimeDir.front() == '/' && privateFolder(std::string(runtimeDir))) {
        return std::string(runtimeDir);
    }
    const std::string own = "/tmp/nibblers-" + std::to_string(::geteuid());
    // EEXIST is accepted because privateFolder checks the existing folder next, and refuses one
    // that is owned by another user or writable by others.
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "cannot make " + own + " (" + std::strerror(errno) + ")";
        return {};
    }
    if (!privateFolder(own)) {
        problem = own + " is not a folder of this user's own";
        return {};
    }
    return own;
}

// A file name for the key: its letters and digits, and a hash of the whole key that tells apart
// keys that differ only elsewhere.
std::string fileNameFor(const std::string& key) {
    // 64-bit FNV-1a: the offset basis and prime, XOR then multiply for each byte. For example, the
    // key "x11 :0" gives the readable part "x11__0".
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    std::string readable;
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        if (readable.size() < 48) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            readable += plain ? c : '_';
        }
    }
    // Sixteen hex digits plus the terminating null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "nibblers-saver-" + readable + "-" + hex + ".lock";
}

// Reads at most 31 bytes from the start of the file. Gives nullopt when the file is empty (the
// holder has not written yet), when the read fails, or when the text does not begin with a
// positive number.
std::optional<long> processIn(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return std::nullopt;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (pid <= 0 || end == text) return std::nullopt;
    return pid;
}

}  // namespace

// rfind splits on the last colon. "unix:0.1" drops the screen ".1" and the host "unix", giving
// "x11 :0". "host:10.0" gives "x11 host:10".
std::string x11DisplayKey(std::string_view display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return "x11 " + std::string(display);
    std::string host(display.substr(0, colon));
    std::string_view number = display.substr(colon + 1);
    if (const std::size_t dot = number.find('.'); dot != std::string_view::npos) number = number.substr(0, dot);
    if (host == "unix") host.clear();
    return "x11 " + host + ":" + std::string(number);
}

std::string waylandDisplayKey(std::string_view waylandDisplay, std::string_view runtimeDir) {
    std::string path(waylandDisplay.empty() ? std::string_view("wayland-0") : waylandDisplay);
    // An empty name means "wayland-0". A relative name lies in the runtime folder, so "wayland-1"
    // becomes runtimeDir + "/wayland-1".
    if (path.front() != '/') path = std::string(runtimeDir) + "/" + path;
    std::error_code ec;
    // canonical resolves links so two spellings of one socket match; when it fails, the unresolved
    // path is the key.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return "wayland " + (ec ? path : real.string());
}

// Closing the descriptor releases the flock.
DisplayClaim::~DisplayClaim() { ::close(fd_); }

ClaimResult claimDisplay(const std::string& key, std::string_view runtimeDir) {
    ClaimResult result;
    const std::string folder = lockFolder(runtimeDir, result.problem);
    if (folder.empty()) return result;
    const std::string path = folder + "/" + fileNameFor(key);
    // O_NOFOLLOW refuses a symbolic link placed at the lock path. A new file is created readable
    // and writable by this user only.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        result.problem = "cannot open " + path + " (" + std::strerror(errno) + ")";
        return result;
    }
    // LOCK_NB returns at once instead of waiting. EWOULDBLOCK means another descriptor holds the
    // lock, so this is not a failure but another saver.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            result.otherSaver = true;
            result.otherProcess = processIn(fd);
        } else {
            result.problem = "cannot lock " + path + " (" + std::strerror(errno) + ")";
        }
        ::close(fd);
        return result;
    }
    // Who holds it, for the one that comes second to say.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first keeps the digits of a longer earlier id from trailing after this one. A
    // failed write does not undo the claim, because the lock alone decides it.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    // From here the descriptor belongs to the claim and is closed only by its destructor.
    result.claim = std::make_unique<DisplayClaim>(fd);
    return result;
}

}  // namespace nib::posix
