#include "screen/run_setup.hpp"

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

SaverRun::SaverRun(const PlatformHooks& platform, const RunRequest& request)
    : settings_(request.settings),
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
    screen_ = std::make_unique<SaverScreen>(settings_, std::move(desktop), environment_, target);
    return *screen_;
}

void SaverRun::release() { screen_.reset(); }

std::unique_ptr<SaverRun> prepareRun(const PlatformHooks& platform, const RunRequest& request, Surface desktop,
                                     FrameTarget& target) {
    auto run = std::make_unique<SaverRun>(platform, request);
    run->start(std::move(desktop), target);
    return run;
}

}  // namespace nib
