#pragma once
// Everything one run of the saver needs before its first tick, assembled in one place for every
// shell and tool. A run holds what all its screens share: the settings with the run's overrides,
// the clock (standing still for a repeatable run), the random draws, the desktop colour, the
// pictures and file checks of the platform, the memory budget, and the kinds' turned strips. It makes the saver screens,
// one per output, monitor or window, each from its desktop, its frame target and its size, and
// spreads the population and the budget over them; nothing else builds a saver screen.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/random.hpp"
#include "graphics/surface.hpp"
#include "platform/platform.hpp"
#include "screen/run_budget.hpp"
#include "screen/saver_environment.hpp"
#include "screen/saver_screen.hpp"
#include "screen/strip_cache.hpp"
#include "settings/settings.hpp"

namespace nib {

// The desktop colour where the system has none of its own: the classic Windows one, so that
// colour mode 0 looks the same on every system.
inline constexpr Pixel kClassicDesktopColor = 0x3A6EA5;

// The clock reading of a repeatable run: noon.
inline constexpr float kRepeatableRunSecond = 43200.0f;

// A screen's size in pixels: the whole screen a window lies on, or one screen of a run.
struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// The population of a run in a window that covers only part of the screen (a host's preview
// pane): `count` scaled by the window's share of the screen's area, rounded to the nearest, and
// at least one, so that the window looks as crowded as the whole screen would. A window as large
// as the screen or larger, or sizes that are not positive, keep `count`.
std::int16_t populationForWindow(std::int16_t count, std::int32_t windowWidth, std::int32_t windowHeight,
                                 ScreenSize screen);

// A run's population over its screens, as one screen over several monitors holds it: each
// screen's share of `count` by its area, whole nibblers by the largest remainders (a tie goes to
// the earlier screen), so that the shares add up to `count`. A screen may get none when there are
// fewer nibblers than screens. Screens without area get none; a count below 1 gives every screen
// that count (the start-up makes no nibblers of it).
std::vector<std::int16_t> spreadPopulation(std::int16_t count, std::span<const ScreenSize> screens);

struct RunRequest {
    Settings settings;                  // the settings file's, with this run's overrides applied
    std::optional<std::uint64_t> seed;  // a repeatable run: this seed, and a clock that stands still
    std::uint64_t memoryBudget = kRunMemoryBudget;
    // For a run in a host's window: the screen that window lies on. The population then follows
    // the window's share of it (populationForWindow) at every start. Nothing for a run by itself.
    std::optional<ScreenSize> screen = std::nullopt;
};

class SaverRun {
public:
    // Which screen of the run: the shell keeps it for its output or window.
    using ScreenId = std::uint32_t;

    SaverRun(const PlatformHooks& platform, const RunRequest& request);
    SaverRun(const SaverRun&) = delete;
    SaverRun& operator=(const SaverRun&) = delete;

    // ---- Several screens (a compositor's outputs). ----
    // Counts a screen of `size` pixels in the run. The population and the memory budget are
    // spread over every screen counted when one starts, so a shell counts all the screens it has
    // before it starts the first; a screen counted later gets its share of the run as it is then,
    // and the screens running keep theirs.
    ScreenId addScreen(ScreenSize size);
    // Makes the saver screen of `id`, again after release(id): its size is `target`'s, its
    // desktop `photograph` (of that size), or where there is none a stand-in that shows what the
    // nibblers eat to. It composes into `target`, which outlives it; the clock and the random
    // draws carry on from screen to screen. Throws what the saver screen's start-up throws (a
    // photograph of another size, an overflow).
    SaverScreen& start(ScreenId id, std::optional<Surface> photograph, FrameTarget& target);
    // Lets go of the saver screen of `id`, and with it of its frame target, before the shell
    // replaces the target; the screen stays counted.
    void release(ScreenId id);
    // The screen goes from the run (an output that went), with its saver screen.
    void removeScreen(ScreenId id);
    // The saver screen of `id`; nullptr before its start or after its release.
    SaverScreen* screen(ScreenId id);

    // ---- One screen (a window, a tool). ----
    // Builds the run's one saver screen on `desktop` (the captured screen), composing into
    // `target`, which outlives it. Again after release(), for a window of a new size: the clock
    // and the random draws carry on.
    SaverScreen& start(Surface desktop, FrameTarget& target);
    // Lets go of the saver screen, and with it of its frame target, before the shell replaces
    // the target.
    void release();
    // The screen of the last start(); only between start() and release().
    SaverScreen& screen();
    const SaverScreen& screen() const;

    const Settings& settings() const { return settings_; }
    const SaverEnvironment& environment() const { return environment_; }
    // The line that says the population was scaled to the window, the first time it was and
    // only once in the run; nothing otherwise.
    std::optional<std::string> takePopulationNote();
    // What the shell is to say since it last asked, one line each: how the population was
    // scaled or spread, and the screens' notes (a kind or the image to eat to that fell back, the
    // budget's cuts). Each line only once in the run, however many screens give it.
    std::vector<std::string> takeNotes();

private:
    struct Screen {
        ScreenSize size;
        std::unique_ptr<SaverScreen> saver;
    };
    // The population and the budget of the screen `id` as it starts now at `size`.
    std::int16_t populationOf(ScreenId id, ScreenSize size);
    std::uint64_t budgetOf(ScreenId id) const;
    void collectNotes(const SaverScreen& screen);

    Settings settings_;
    std::optional<ScreenSize> wholeScreen_;
    std::optional<std::string> populationNote_;
    bool populationSaid_ = false;
    std::unique_ptr<Clock> clock_;
    SeededRandom random_;
    StripCache strips_;  // the kinds' turned strips, shared by the screens
    SaverEnvironment environment_;
    std::map<ScreenId, Screen> screens_;
    ScreenId nextId_ = 0;
    std::vector<std::string> notes_;  // not taken yet
    std::set<std::string> said_;      // every line given to takeNotes
};

// The run set-up of a shell with one screen: a SaverRun for `request` on this platform, started
// on `desktop` into `target`. Throws what the saver screen's start-up throws (a frame target of
// another size, an overflow).
std::unique_ptr<SaverRun> prepareRun(const PlatformHooks& platform, const RunRequest& request, Surface desktop,
                                     FrameTarget& target);

}  // namespace nib
