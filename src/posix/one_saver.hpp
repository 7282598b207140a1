#pragma once
// One saver per session: a full-screen saver claims its display before it photographs anything,
// and a second one for the same display sees the claim and ends at once. The claim is a lock on
// a file in the user's runtime folder, named after the display; the system lets go of it when the
// process ends, however it ends.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nib::posix {

// Which display a key names: an X display by its host and number (":0", "unix:0" and ":0.1" are
// one display), a Wayland compositor by its socket's full path.
std::string x11DisplayKey(std::string_view display);
std::string waylandDisplayKey(std::string_view waylandDisplay, std::string_view runtimeDir);

class DisplayClaim;

struct ClaimResult {
    std::unique_ptr<DisplayClaim> claim;  // held for the whole run; the display is ours
    bool otherSaver = false;              // another saver holds the display
    std::optional<long> otherProcess;     // its process id, when it wrote it already
    std::string problem;                  // why it could not tell (no folder to keep the lock in)
};

// Claims the display named by `key` for this process. `runtimeDir` is where the lock lives
// (XDG_RUNTIME_DIR); without a usable one, a folder of this user's own in /tmp.
ClaimResult claimDisplay(const std::string& key, std::string_view runtimeDir);

class DisplayClaim {
public:
    explicit DisplayClaim(int fd) : fd_(fd) {}
    ~DisplayClaim();
    DisplayClaim(const DisplayClaim&) = delete;
    DisplayClaim& operator=(const DisplayClaim&) = delete;

private:
    int fd_;
};

}  // namespace nib::posix
