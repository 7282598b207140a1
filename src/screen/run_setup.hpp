#pragma once
// Everything one run of the saver needs before its first tick, assembled in one place for every
// shell and tool: the settings with the run's overrides, the clock (standing still for a
// repeatable run), the random draws, the desktop colour, the pictures and file checks of the
// platform, the memory budget, and then the saver screen with its kinds, population and eaten
// layer, composing into the shell's frame target.
#include <cstdint>
#include <memory>
#include <optional>

#include "base/random.hpp"
#include "graphics/surface.hpp"
#include "platform/platform.hpp"
#include "screen/run_budget.hpp"
#include "screen/saver_environment.hpp"
#include "screen/saver_screen.hpp"
#include "settings/settings.hpp"

namespace nib {

// The desktop colour where the system has none of its own: the classic Windows one, so that
// colour mode 0 looks the same on every system.
inline constexpr Pixel kClassicDesktopColor = 0x3A6EA5;

// The clock reading of a repeatable run: noon.
inline constexpr float kRepeatableRunSecond = 43200.0f;

struct RunRequest {
    Settings settings;                  // the settings file's, with this run's overrides applied
    std::optional<std::uint64_t> seed;  // a repeatable run: this seed, and a clock that stands still
    std::uint64_t memoryBudget = kRunMemoryBudget;
};

class SaverRun {
public:
    SaverRun(const PlatformHooks& platform, const RunRequest& request);
    SaverRun(const SaverRun&) = delete;
    SaverRun& operator=(const SaverRun&) = delete;

    // Builds the saver screen on `desktop` (the captured screen), composing into `target`, which
    // outlives it. Again after release(), for a window of a new size: the clock and the random
    // draws carry on.
    SaverScreen& start(Surface desktop, FrameTarget& target);
    // Lets go of the saver screen, and with it of its frame target, before the shell replaces
    // the target.
    void release();

    // The screen of the last start(); only between start() and release().
    SaverScreen& screen() { return *screen_; }
    const SaverScreen& screen() const { return *screen_; }
    const Settings& settings() const { return settings_; }
    const SaverEnvironment& environment() const { return environment_; }

private:
    Settings settings_;
    std::unique_ptr<Clock> clock_;
    SeededRandom random_;
    SaverEnvironment environment_;
    std::unique_ptr<SaverScreen> screen_;
};

// The run set-up: a SaverRun for `request` on this platform, started on `desktop` into `target`.
// Throws what the saver screen's start-up throws (a frame target of another size, an overflow).
std::unique_ptr<SaverRun> prepareRun(const PlatformHooks& platform, const RunRequest& request, Surface desktop,
                                     FrameTarget& target);

}  // namespace nib
