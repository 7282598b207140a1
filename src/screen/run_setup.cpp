/*
 * SaverRun owns what every screen of a run shares (settings, one clock, one seeded random source,
 * the strip cache and the environment) and builds each screen's SaverScreen on demand. A shell
 * counts screens with addScreen, then start works out that screen's nibbler count and memory
 * budget from its area against every counted screen, copies the environment with that budget and
 * builds the saver screen into the frame target. spreadPopulation splits the count by largest
 * remainders, and populationForWindow scales it for a run inside a host's window. Each start's
 * notes gather in notes_, and takeNotes hands every distinct line out once per run.
 */
#include "screen/run_setup.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

namespace nib {
namespace {

// The SystemClock's callback captures the platform hooks by reference, so they must outlive the
// run.
std::unique_ptr<Clock> clockFor(const PlatformHooks& platform, const RunRequest& request) {
    // A repeatable run reads a clock that stands still, so every draw follows from the seed alone.
    if (request.seed) return std::make_unique<FixedClock>(kRepeatableRunSecond);
    return std::make_unique<SystemClock>([&platform](long long second) { return platform.localSecondOfDay(second); });
}

// A screen with a side of zero or less has no area, so it gets no nibblers and no budget share;
// two 32-bit sides always fit the 64-bit product.
std::uint64_t areaOf(ScreenSize size) {
    if (size.width <= 0 || size.height <= 0) return 0;
    return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
}

std::string sizeText(ScreenSize size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

}  // namespace

// Example: 50 nibblers, an 800 x 600 window (480000 pixels) on a 1920 x 1080 screen (2073600): 50
// x 480000 / 2073600 = 11.57, rounded to 12. A count of 1 or less is returned unchanged.
std::int16_t populationForWindow(std::int16_t count, std::int32_t windowWidth, std::int32_t windowHeight,
                                 ScreenSize screen) {
    if (count <= 1 || windowWidth <= 0 || windowHeight <= 0 || screen.width <= 0 || screen.height <= 0) return count;
    const std::int64_t window = std::int64_t{windowWidth} * windowHeight;
    const std::int64_t whole = std::int64_t{screen.width} * screen.height;
    if (window >= whole) return count;
    const double scaled =
        std::round(static_cast<double>(count) * static_cast<double>(window) / static_cast<double>(whole));
    // The lower bound of 1 keeps a tiny window from showing nothing; the upper bound holds because
    // the window is already known to be smaller than the screen.
    return static_cast<std::int16_t>(std::clamp(scaled, 1.0, static_cast<double>(count)));
}

// Example: 10 nibblers on 1920 x 1080 (2073600) and 1280 x 1024 (1310720), 3384320 in all. The
// whole shares are 6 and 3, with remainders 430080 and 2954240, so the tenth nibbler goes to the
// second screen: 6 and 4.
std::vector<std::int16_t> spreadPopulation(std::int16_t count, std::span<const ScreenSize> screens) {
    // A count below 1 is copied to every screen as it is; otherwise shares start at zero and are
    // filled below.
    std::vector<std::int16_t> shares(screens.size(), count < 1 ? count : std::int16_t{0});
    if (count < 1 || screens.empty()) return shares;
    std::vector<std::uint64_t> areas;
    for (const ScreenSize size : screens) areas.push_back(areaOf(size));
    // Areas scaled down together until count x area fits 64 bits: exact for every real screen.
    auto total = [&] { return std::accumulate(areas.begin(), areas.end(), std::uint64_t{0}); };
    // count is at most 32767, below 2^15, so with the total at or below 2^47 every count x area
    // stays below 2^62; halving every area together keeps their ratios.
    while (total() > (std::uint64_t{1} << 47)) {
        for (std::uint64_t& area : areas) area >>= 1;
    }
    const std::uint64_t whole = total();
    // Every screen has no area: all shares stay zero.
    if (whole == 0) return shares;
    std::vector<std::uint64_t> remainders(areas.size());
    std::int32_t given = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const std::uint64_t exact = static_cast<std::uint64_t>(count) * areas[i];
        shares[i] = static_cast<std::int16_t>(exact / whole);
        remainders[i] = exact % whole;
        given += shares[i];
    }
    std::vector<std::size_t> order(areas.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // stable_sort keeps equal remainders in screen order, so a tie goes to the earlier screen.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    // The leftovers are fewer than the screens, so each goes to a different screen, largest
    // remainder first; screens without area are passed over.
    for (std::size_t k = 0; given < count && k < order.size(); ++k) {
        if (areas[order[k]] == 0) continue;
        ++shares[order[k]];
        ++given;
    }
    return shares;
}

// Members are built in their declaration order: clock_ exists before random_ and environment_ take
// it, and strips_ before environment_ stores its address. A request seed replaces a fresh seed
// from the platform.
SaverRun::SaverRun(const PlatformHooks& platform, const RunRequest& request)
    : settings_(request.settings),
      wholeScreen_(request.screen),
      clock_(clockFor(platform, request)),
      random_(*clock_, request.seed ? *request.seed : platform.freshSeed()),
      environment_{platform.pictures(),
                   *clock_,
                   random_,
                   [&platform](const std::string& path) { return platform.fileExists(path); },
                   platform.desktopColor().value_or(kClassicDesktopColor),
                   pathSeparator(platform),
                   request.memoryBudget,
                   &strips_} {}

// Ids only grow and are never reused, even after removeScreen; screens_ is ordered by id, so the
// one-screen calls act on the lowest id.
SaverRun::ScreenId SaverRun::addScreen(ScreenSize size) {
    const ScreenId id = nextId_++;
    screens_[id].size = size;
    return id;
}

// Walking screens_ in id order gives spreadPopulation the same order that finds this screen's
// index. The spread line is pushed at every start; takeNotes drops repeats. The window scaling
// then applies to this screen's share, and its note is made only the first time it changes the
// count.
std::int16_t SaverRun::populationOf(ScreenId id, ScreenSize size) {
    const std::int16_t count = settings_.numberOfNibblers;
    std::int16_t population = count;
    if (screens_.size() > 1) {
        std::vector<ScreenSize> sizes;
        std::size_t mine = 0;
        for (const auto& [other, screen] : screens_) {
            if (other == id) mine = sizes.size();
            sizes.push_back(screen.size);
        }
        const std::vector<std::int16_t> shares = spreadPopulation(count, sizes);
        population = shares[mine];
        std::string line = std::to_string(count) + " nibblers spread over " + std::to_string(sizes.size()) +
                           " screens by their areas:";
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            line += (i == 0 ? " " : ", ") + std::to_string(shares[i]) + " on " + sizeText(sizes[i]);
        }
        notes_.push_back(std::move(line));
    }
    if (wholeScreen_) {
        const std::int16_t scaled = populationForWindow(population, size.width, size.height, *wholeScreen_);
        if (scaled != population && !populationSaid_) {
            populationSaid_ = true;
            populationNote_ = std::to_string(scaled) + " of " + std::to_string(population) + " nibblers in this " +
                              sizeText(size) + " window, its share of the " + sizeText(*wholeScreen_) +
                              " screen, so that it looks as the whole screen would";
        }
        population = scaled;
    }
    return population;
}

// Example: a 512 MB budget with screens of 2073600 and 1310720 pixels gives the first 512 MB x
// 0.6127, about 313.7 MB; the double product is truncated. A single screen, or screens without
// area, keep the whole budget.
std::uint64_t SaverRun::budgetOf(ScreenId id) const {
    const std::uint64_t budget = environment_.memoryBudget;
    if (screens_.size() <= 1) return budget;
    std::uint64_t whole = 0;
    for (const auto& entry : screens_) whole += areaOf(entry.second.size);
    const std::uint64_t mine = areaOf(screens_.at(id).size);
    if (whole == 0) return budget;
    return static_cast<std::uint64_t>(static_cast<double>(budget) * static_cast<double>(mine) /
                                      static_cast<double>(whole));
}

// The old saver is dropped first, so its memory and its hold on the target go before the new one
// is built. The counted size is replaced by the acquired frame's, so the population and budget
// follow the target's real size. runPopulation is set only with several screens, so notes name the
// whole run's count.
SaverScreen& SaverRun::start(ScreenId id, std::optional<Surface> photograph, FrameTarget& target) {
    const auto found = screens_.find(id);
    assert(found != screens_.end() && "SaverRun::start: a screen the run does not count");
    Screen& screen = found->second;
    screen.saver.reset();
    const SurfaceView frame = target.acquire();
    screen.size = {frame.width(), frame.height()};
    Settings settings = settings_;
    settings.numberOfNibblers = populationOf(id, screen.size);
    SaverEnvironment environment = environment_;
    environment.memoryBudget = budgetOf(id);
    if (screens_.size() > 1) environment.runPopulation = settings_.numberOfNibblers;
    screen.saver = photograph ? std::make_unique<SaverScreen>(settings, std::move(*photograph), environment, target)
                              : std::make_unique<SaverScreen>(settings, environment, target);
    // If the SaverScreen constructor throws, the screen keeps no saver, since it was reset above.
    collectNotes(*screen.saver);
    return *screen.saver;
}

// An id that is not counted is ignored.
void SaverRun::release(ScreenId id) {
    if (const auto found = screens_.find(id); found != screens_.end()) found->second.saver.reset();
}

// Erasing destroys the screen's saver too; later starts share the population and budget among the
// screens left.
void SaverRun::removeScreen(ScreenId id) { screens_.erase(id); }

SaverScreen* SaverRun::screen(ScreenId id) {
    const auto found = screens_.find(id);
    return found == screens_.end() ? nullptr : found->second.saver.get();
}

// Only the first call counts a screen; later calls restart that same lowest-id screen, whose size
// start then takes from the target.
SaverScreen& SaverRun::start(Surface desktop, FrameTarget& target) {
    if (screens_.empty()) addScreen({desktop.width(), desktop.height()});
    return start(screens_.begin()->first, std::move(desktop), target);
}

void SaverRun::release() {
    if (!screens_.empty()) release(screens_.begin()->first);
}

SaverScreen& SaverRun::screen() {
    assert(!screens_.empty() && screens_.begin()->second.saver && "SaverRun::screen: no screen started");
    return *screens_.begin()->second.saver;
}

const SaverScreen& SaverRun::screen() const {
    assert(!screens_.empty() && screens_.begin()->second.saver && "SaverRun::screen: no screen started");
    return *screens_.begin()->second.saver;
}

void SaverRun::collectNotes(const SaverScreen& screen) {
    notes_.insert(notes_.end(), screen.notes().begin(), screen.notes().end());
}

// std::exchange empties the note, so it is returned once; populationSaid_ keeps it from being made
// again.
std::optional<std::string> SaverRun::takePopulationNote() { return std::exchange(populationNote_, std::nullopt); }

// The population note comes first, then the queued notes in order; said_ remembers every line
// across calls, so a line given again by another screen or a restart is dropped.
std::vector<std::string> SaverRun::takeNotes() {
    std::vector<std::string> lines;
    if (auto note = takePopulationNote()) lines.push_back(std::move(*note));
    for (std::string& line : std::exchange(notes_, {})) {
        if (said_.insert(line).second) lines.push_back(std::move(line));
    }
    return lines;
}

// The returned run already holds its one started screen.
std::unique_ptr<SaverRun> prepareRun(const PlatformHooks& platform, const RunRequest& request, Surface desktop,
                                     FrameTarget& target) {
    auto run = std::make_unique<SaverRun>(platform, request);
    run->start(std::move(desktop), target);
    return run;
}

}  // namespace nib
