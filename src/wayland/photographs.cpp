/*
 * Gives each output its starting photograph. Where screencopy exists it photographs each output;
 * otherwise it makes one attempt at a whole-desktop picture, from KWin and then the portal, cut
 * into the outputs' parts. Outputs arriving after that attempt get none. Messages pile up through
 * note() and leave through takeNotes(), each distinct line once. A signal seen during any wait is
 * passed on as EndedBySignal.
 */
#include "wayland/photographs.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

#include "graphics/desktop_parts.hpp"
#include "wayland/kwin_screenshot.hpp"
#include "wayland/outputs.hpp"
#include "wayland/photograph_policy.hpp"
#include "wayland/portal_screenshot.hpp"
#include "wayland/screencopy.hpp"
#include "wayland/session_bus.hpp"
#include "wayland/waits.hpp"

namespace nib::wayland {
namespace {

// How long each whole-desktop source may take to answer.
constexpr std::chrono::seconds kAnswerTime{10};
// How long the portal's permission store may take to answer.
constexpr std::chrono::seconds kStoreTime{3};

// Appended to the note that explains why an output starts with no photograph.
constexpr const char* kStandIn = "; the saver starts from what it eats to instead of a photograph of the desktop";

}  // namespace

Photographs::Photographs(wl_display* display, wl_shm* shm, zwlr_screencopy_manager_v1* screencopy,
                         const posix::EndingSignals& signals, const PictureLoader& pictures)
    : display_(display), shm_(shm), screencopy_(screencopy), signals_(signals), pictures_(pictures) {}

void Photographs::note(std::string line) { notes_.push_back(std::move(line)); }

void Photographs::endedBySignal() const {
    signals_.received();  // the signal is the program's to end by
    throw EndedBySignal{};
}

// `said_` outlives each call, so a line already returned, or repeated within the batch, is
// dropped.
std::vector<std::string> Photographs::takeNotes() {
    std::vector<std::string> lines;
    for (std::string& line : std::exchange(notes_, {})) {
        if (said_.insert(line).second) lines.push_back(std::move(line));
    }
    return lines;
}

void Photographs::photograph(const std::vector<Output*>& outputs) {
    if (outputs.empty()) return;
    if (screencopy_) {
        for (Output* output : outputs) byScreencopy(*output);
        return;
    }
    // Only the first batch of outputs gets a whole-desktop attempt, whether it succeeds or not.
    if (!wholeDesktopTaken_) {
        wholeDesktopTaken_ = true;
        wholeDesktop(outputs);
        return;
    }
    // Marked photographed so they are not offered again, and they keep no picture.
    for (Output* output : outputs) output->photographed = true;
    if (!standInSaid_) {
        standInSaid_ = true;
        note("an output that came after " + wholeSource_ + " has no part in it" + kStandIn);
    }
}

// Marked before the attempt, so a failed output is not tried again.
void Photographs::byScreencopy(Output& output) {
    output.photographed = true;
    OutputPhotograph shot = photographOutput(display_, shm_, screencopy_, output.proxy, signals_);
    output.photograph = std::move(shot.picture);
    // Only the first failure across all outputs is noted, with its reason.
    if (!output.photograph && !standInSaid_) {
        standInSaid_ = true;
        note(shot.problem + kStandIn);
    }
}

// One picture of the whole desktop for every output given, each cut to its part at the size of
// its buffer (its logical size at its scale): from KWin where it runs and lets us, else from the
// desktop portal where it answers without a dialog.
void Photographs::wholeDesktop(const std::vector<Output*>& outputs) {
    // `places` follows the order of `outputs`, and useParts relies on cut.parts[i] belonging to
    // outputs[i].
    std::vector<OutputPlace> places;
    for (const Output* output : outputs) places.push_back(outputPlace(*output));
    for (Output* output : outputs) output->photographed = true;
    std::vector<std::string> problems;
    const auto useParts = [&](const Surface& picture, const std::string& source) {
        DesktopParts cut = cutDesktop(picture, places);
        // An empty parts list is the cut's failure; the caller then goes on to the next source.
        if (cut.parts.empty()) {
            problems.push_back(source + " cannot be used: " + cut.problem);
            return false;
        }
        for (std::size_t i = 0; i < outputs.size(); ++i) outputs[i]->photograph = std::move(cut.parts[i]);
        return true;
    };

    // Connected with the signal descriptor, so connecting and every later call on this bus can end
    // early on a signal.
    const gio::BusConnection connected = gio::SessionBus::connect(kAnswerTime, signals_.fd());
    const auto& bus = connected.bus;
    if (!bus && signals_.received() != 0) endedBySignal();
    for (const PhotographSource source : photographSources(false)) {
        // Without a bus no source can be asked, so its problem is recorded once and the loop ends.
        if (!bus) {
            problems.push_back(connected.problem);
            break;
        }
        if (source == PhotographSource::kwin) {
            const gio::KWinScreenshot shot = gio::takeKWinScreenshot(*bus, kAnswerTime);
            if (shot.stopped) endedBySignal();
            if (shot.picture && useParts(*shot.picture, "KWin's photograph")) {
                note(
                    "the compositor offers no screencopy (zwlr_screencopy_manager_v1): the photograph comes from "
                    "KWin's ScreenShot2, without a file");
                wholeSource_ = "KWin's photograph";
                return;
            }
            // A KWin that is not there is no news; one that refuses or fails is.
            if (!shot.picture && shot.problem != "KWin does not run on this session bus") {
                // Any refusal or failure from a running KWin is kept for the final message; only
                // its absence is dropped.
                problems.push_back(shot.problem);
            }
            continue;
        }
        // An unset XDG_CURRENT_DESKTOP is taken as empty, which no name matches, so the portal
        // counts as not asking first.
        const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
        const PortalChoice choice = choosePortal(gio::lookUpScreenshotPermission(*bus, kStoreTime),
                                                 portalAsksBeforeScreenshots(desktop ? desktop : ""));
        // Checked after the permission lookup, which runs the bus and may have been cut short by a
        // signal.
        if (signals_.received() != 0) endedBySignal();
        if (!choice.ask) {
            problems.push_back(choice.whyNot);
            continue;
        }
        note(
            "the compositor offers no screencopy (zwlr_screencopy_manager_v1): the photograph comes from the "
            "desktop portal's Screenshot call");
        const gio::PortalScreenshot shot = gio::takePortalScreenshot(*bus, kAnswerTime);
        if (shot.stopped) endedBySignal();
        // An empty path is the portal's failure; its reason is kept and the loop moves on.
        if (shot.path.empty()) {
            problems.push_back(shot.problem);
            continue;
        }
        gio::PortalPicture file(shot.path, shot.asked);
        const LoadedPicture loaded = file.readablePath().empty()
                                         ? LoadedPicture{Surface(), "cannot open it: " + file.problem()}
                                         : loadPicture(pictures_, file.readablePath(), kAnyPictureLimits);
        // On a failed load the comma expression records the problem and yields false, so `used` is
        // false.
        const bool used = loaded.ok() ? useParts(loaded.picture, "the desktop portal's photograph")
                                      : (problems.push_back("the desktop portal's picture " + shot.path +
                                                            " cannot be read: " + loaded.problem),
                                         false);
        // The file written for our own request goes once read; any other stays.
        const std::string kept = file.remove();
        // remove() returns an empty string when the file is gone, otherwise why it stays.
        if (kept.empty()) {
            note("the desktop portal's photograph " + shot.path + " was read and removed");
        } else {
            note("the desktop portal's photograph " + shot.path + " stays where the portal put it (" + kept + ")");
        }
        if (used) {
            note(
                "the desktop portal's photograph is the desktop; a portal's photograph may show the pointer's "
                "arrow where it rested");
            wholeSource_ = "the desktop portal's photograph";
            return;
        }
    }
    // The problems join with "; " in the order the sources were tried.
    std::string why;
    for (const std::string& p : problems) why += (why.empty() ? "" : "; ") + p;
    if (why.empty()) why = "no photograph of the desktop came";
    // Set so that photograph() adds no second note for later outputs, whose `wholeSource_` would
    // be empty here.
    standInSaid_ = true;
    note("the compositor offers no screencopy (zwlr_screencopy_manager_v1), and " + why + kStandIn);
}

}  // namespace nib::wayland
