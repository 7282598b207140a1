#include "screen/run_setup.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace nib {
namespace {

std::unique_ptr<Clock> clockFor(const PlatformHooks& platform, const RunRequest& request) {
    // A repeatable run reads a clock that stands still, so every draw follows from the seed alone.
    if (request.seed) return std::make_unique<FixedClock>(kRepeatableRunSecond);
    return std::make_unique<SystemClock>([&platform](long long second) { return platform.localSecondOfDay(second); });
}

}  // namespace

std::int16_t populationForWindow(std::int16_t count, std::int32_t windowWidth, std::int32_t windowHeight,
                                 ScreenSize screen) {
    if (count <= 1 || windowWidth <= 0 || windowHeight <= 0 || screen.width <= 0 || screen.height <= 0) return count;
    const std::int64_t window = std::int64_t{windowWidth} * windowHeight;
    const std::int64_t whole = std::int64_t{screen.width} * screen.height;
    if (window >= whole) return count;
    const double scaled =
        std::round(static_cast<double>(count) * static_cast<double>(window) / static_cast<double>(whole));
    return static_cast<std::int16_t>(std::clamp(scaled, 1.0, static_cast<double>(count)));
}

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
                   request.memoryBudget} {}

SaverScreen& SaverRun::start(Surface desktop, FrameTarget& target) {
    screen_.reset();
    Settings settings = settings_;
    if (wholeScreen_) {
        const std::int16_t count = settings.numberOfNibblers;
        settings.numberOfNibblers = populationForWindow(count, desktop.width(), desktop.height(), *wholeScreen_);
        if (settings.numberOfNibblers != count && !populationSaid_) {
            populationSaid_ = true;
            populationNote_ = std::to_string(settings.numberOfNibblers) + " of " + std::to_string(count) +
                              " nibblers in this " + std::to_string(desktop.width()) + " x " +
                              std::to_string(desktop.height()) + " window, its share of the " +
                              std::to_string(wholeScreen_->width) + " x " + std::to_string(wholeScreen_->height) +
                              " screen, so that it looks as the whole screen would";
        }
    }
    screen_ = std::make_unique<SaverScreen>(settings, std::move(desktop), environment_, target);
    return *screen_;
}

std::optional<std::string> SaverRun::takePopulationNote() { return std::exchange(populationNote_, std::nullopt); }

void SaverRun::release() { screen_.reset(); }

std::unique_ptr<SaverRun> prepareRun(const PlatformHooks& platform, const RunRequest& request, Surface desktop,
                                     FrameTarget& target) {
    auto run = std::make_unique<SaverRun>(platform, request);
    run->start(std::move(desktop), target);
    return run;
}

}  // namespace nib
