#pragma once
// The photographs of the outputs, by the policy of photograph_policy.hpp: screencopy output by
// output where the compositor offers it; else one picture of the whole desktop, from KWin's
// ScreenShot2 or the desktop portal, cut into the outputs' parts; else none, and each output's
// screen stands in what the nibblers eat to. Everything is asked before anything of the saver's
// is on screen.
#include <wayland-client.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/picture_loader.hpp"
#include "posix/signals.hpp"

struct zwlr_screencopy_manager_v1;

namespace nib::wayland {

struct Output;

class Photographs {
public:
    Photographs(wl_display* display, wl_shm* shm, zwlr_screencopy_manager_v1* screencopy,
                const posix::EndingSignals& signals, const PictureLoader& pictures);

    // Photographs `outputs` (described, not photographed yet; every one is photographed after).
    // The first call takes the whole-desktop picture for the outputs there at the start; outputs
    // that come later have no part in it. Throws EndedBySignal (waits.hpp) when an ending signal
    // comes while it waits.
    void photograph(const std::vector<Output*>& outputs);
    // What there is to say since the last call, one line each, each line once in the run.
    std::vector<std::string> takeNotes();

private:
    void byScreencopy(Output& output);
    void wholeDesktop(const std::vector<Output*>& outputs);
    void note(std::string line);
    [[noreturn]] void endedBySignal() const;

    wl_display* display_;
    wl_shm* shm_;
    zwlr_screencopy_manager_v1* screencopy_;
    const posix::EndingSignals& signals_;
    const PictureLoader& pictures_;
    bool wholeDesktopTaken_ = false;
    std::string wholeSource_ = "the photograph of the whole desktop";  // where that came from
    bool standInSaid_ = false;                                         // why there is no photograph is said once
    std::vector<std::string> notes_;
    std::set<std::string> said_;
};

}  // namespace nib::wayland
