#include "wayland/saver_client.hpp"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/printable.hpp"
#include "posix/desktop_settings.hpp"
#include "posix/posix_platform.hpp"
#include "posix/signals.hpp"
#include "screen/ending_rules.hpp"
#include "screen/run_setup.hpp"
#include "screen/tick_schedule.hpp"
#include "wayland/connection_lost.hpp"
#include "wayland/covers.hpp"
#include "wayland/outputs.hpp"
#include "wayland/photographs.hpp"
#include "wayland/seat_input.hpp"
#include "wayland/waits.hpp"
#include "wlr-layer-shell-client.h"
#include "wlr-screencopy-client.h"
#include "xdg-output-client.h"
#include "xdg-shell-client.h"

namespace nib::wayland {
namespace {

using SteadyClock = std::chrono::steady_clock;

void note(const std::string& line) { std::fprintf(stderr, "nibblers: Wayland: %s\n", printable(line).c_str()); }

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

class Saver final : public CoverEvents, public InputEvents {
public:
    Saver(const SaverRequest& request, const PictureLoader& pictures);
    ~Saver() override;
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    int run();

    void global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void globalRemoved(std::uint32_t name);

    // What covers and the seat say (listener_guard.hpp).
    ListenerGuard& guard() override { return guard_; }
    void configured(Cover& cover, std::int32_t width, std::int32_t height) override;
    void closeAsked(Cover&) override { end(); }
    void deactivated(Cover& cover) override;
    void forget(Cover& cover) override;
    void keyPressed() override {
        if (rules_.keyDown()) end();
    }
    void buttonPressed() override {
        if (rules_.click()) end();
    }
    void wheelTurned() override {
        if (rules_.wheel()) end();
    }
    void pointerAt(wl_surface* entered, double x, double y) override;
    void keyboardEntered(wl_surface* surface) override;
    void keyboardLeft(wl_surface* surface) override;

private:
    void end() { ended_ = true; }
    void discover();
    void dispatchPending();
    void coverNewOutputs();
    void start(Cover& cover);
    void tick();
    const Output* outputOf(wl_surface* surface) const;
    // Without an overlay layer, a cover that lost the keyboard to another window ends the saver.
    void checkKeyboard();

    posix::EndingSignals signals_;
    posix::PosixPlatform platform_;
    // The settings, clock, random draws and the rest of the run, shared by every output's screen.
    SaverRun run_;
    ListenerGuard guard_;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    std::uint32_t compositorVersion_ = 0;
    wl_shm* shm_ = nullptr;
    std::unique_ptr<SeatInput> seat_;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::unique_ptr<Photographs> photographs_;

    EndingRules rules_;
    bool pointerSeen_ = false;
    const Output* pointerOutput_ = nullptr;               // the output whose cover the pointer entered last
    std::optional<std::pair<float, float>> lastPointer_;  // where the last pointer event put it
    bool keyboardOnCover_ = false;
    bool hadKeyboard_ = false;
    bool ended_ = false;
};

const wl_registry_listener kRegistryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
            auto& saver = *static_cast<Saver*>(data);
            saver.guard().guarded([&] { saver.global(registry, name, interface, version); });
        },
    .global_remove =
        [](void* data, wl_registry*, std::uint32_t name) {
            auto& saver = *static_cast<Saver*>(data);
            saver.guard().guarded([&] { saver.globalRemoved(name); });
        },
};

const xdg_wm_base_listener kWmBaseListener = {
    .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

Saver::Saver(const SaverRequest& request, const PictureLoader& pictures)
    // The desktop colour of this display: the desktop's own setting (GNOME's on Wayland too).
    : platform_(pictures, [] { return gio::sessionDesktopColor(); }),
      run_(platform_, RunRequest{request.settings, request.seed}) {
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        throw std::runtime_error(
            std::string("Wayland: cannot connect to the compositor ") +
            (name ? "at WAYLAND_DISPLAY=" + printable(name) : std::string("(WAYLAND_DISPLAY is not set)")) + " (" +
            std::strerror(errno) + ")");
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
}

Saver::~Saver() {
    // Covers first: their screens leave the run before their frames go.
    outputs_.clear();
    photographs_.reset();
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    seat_.reset();
    if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
    if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) {
        wl_display_flush(display_);  // without waiting: a frozen compositor keeps nothing from ending
        wl_display_disconnect(display_);
    }
}

void Saver::global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    const std::string_view what = interface;
    if (what == wl_compositor_interface.name && !compositor_) {
        // Version 4: damage in buffer pixels; 3: buffer scale.
        compositorVersion_ = std::min<std::uint32_t>(version, 4);
        compositor_ = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (what == wl_shm_interface.name && !shm_) {
        shm_ = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (what == wl_seat_interface.name && !seat_) {
        seat_ = std::make_unique<SeatInput>(bind<wl_seat>(registry, name, wl_seat_interface, version, 5), *this);
    } else if (what == wl_output_interface.name) {
        outputs_.push_back(bindOutput(registry, name, version));
        if (xdgOutputs_) followLogicalPlace(*outputs_.back(), xdgOutputs_);
    } else if (what == zwlr_layer_shell_v1_interface.name && !layerShell_) {
        layerShell_ = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 1);
    } else if (what == zwlr_screencopy_manager_v1_interface.name && !screencopy_) {
        screencopy_ =
            bind<zwlr_screencopy_manager_v1>(registry, name, zwlr_screencopy_manager_v1_interface, version, 3);
    } else if (what == zxdg_output_manager_v1_interface.name && !xdgOutputs_) {
        xdgOutputs_ = bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 2);
    } else if (what == xdg_wm_base_interface.name && !wmBase_) {
        wmBase_ = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, this);
    }
}

void Saver::globalRemoved(std::uint32_t name) {
    // An output that goes takes its cover and saver screen with it.
    const auto gone = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o->name == name; });
    if (gone == outputs_.end()) return;
    if (pointerOutput_ == gone->get()) pointerOutput_ = nullptr;
    outputs_.erase(gone);
}

// The globals, what the outputs and the seat say about themselves, and where each output lies in
// logical units (a whole-desktop photograph is cut by it). Every wait gives way to a signal.
void Saver::discover() {
    roundtrip(display_, signals_);
    guard_.rethrowFailure();
    if (xdgOutputs_) {
        for (auto& output : outputs_) {
            if (!output->xdgOutput) followLogicalPlace(*output, xdgOutputs_);
        }
    }
    roundtrip(display_, signals_);
    guard_.rethrowFailure();
    if (!compositor_ || !shm_) {
        throw std::runtime_error("Wayland: the compositor offers no wl_compositor or no wl_shm; nothing can be drawn");
    }
    if (!layerShell_ && !wmBase_) {
        throw std::runtime_error(
            "Wayland: the compositor offers neither the layer shell (zwlr_layer_shell_v1) nor xdg-shell; nothing can "
            "cover the screen");
    }
    if (!layerShell_) {
        note(
            "the compositor has no layer shell (zwlr_layer_shell_v1): each output is covered by a full-screen window "
            "instead, which other windows may cover; the saver ends when another window takes the keyboard");
    }
    photographs_ = std::make_unique<Photographs>(display_, shm_, screencopy_, signals_, platform_.pictures());
}

const Output* Saver::outputOf(wl_surface* surface) const {
    for (const auto& output : outputs_) {
        if (output->cover && output->cover->surface == surface) return output.get();
    }
    return nullptr;
}

// Positions in the compositor's logical space, so that moving from one output's cover to
// another's is a movement like any other, and compared as the compositor gives them. The first
// entry, as the covers appear, only tells where the pointer rests (as the X11 saver asks the
// server); a later one is a movement: the pointer crossed to another output.
void Saver::pointerAt(wl_surface* entered, double x, double y) {
    if (entered) {
        pointerOutput_ = outputOf(entered);
        pointerSeen_ = true;
    }
    if (!pointerSeen_) return;
    const Rect place = pointerOutput_ ? logicalPlace(*pointerOutput_) : Rect{};
    const auto globalX = static_cast<float>(x + place.x), globalY = static_cast<float>(y + place.y);
    // One movement may come as two events at one place: Mutter follows an entry with a motion
    // there. Only a change of place is a movement.
    if (lastPointer_ && lastPointer_->first == globalX && lastPointer_->second == globalY) return;
    lastPointer_ = {globalX, globalY};
    if (rules_.mouseMove(globalX, globalY)) end();
}

void Saver::keyboardEntered(wl_surface* surface) {
    keyboardOnCover_ = outputOf(surface) != nullptr;
    hadKeyboard_ = hadKeyboard_ || keyboardOnCover_;
}

void Saver::keyboardLeft(wl_surface*) { keyboardOnCover_ = false; }

void Saver::checkKeyboard() {
    if (layerShell_ || ended_ || !hadKeyboard_ || keyboardOnCover_) return;
    note("another window took the keyboard from the saver's full-screen window: the saver ends");
    end();
}

void Saver::deactivated(Cover&) {
    if (layerShell_ || ended_) return;
    note("another window came over the saver's full-screen window: the saver ends");
    end();
}

void Saver::configured(Cover& cover, std::int32_t width, std::int32_t height) {
    // A size of 0 leaves it to us: the output's own size.
    const Output& output = cover.output;
    if (width <= 0) width = std::max(1, output.pixelWidth / output.scale);
    if (height <= 0) height = std::max(1, output.pixelHeight / output.scale);
    if (!cover.configured || width != cover.width || height != cover.height) cover.sizeChanged = true;
    cover.width = width;
    cover.height = height;
    cover.configured = true;
}

void Saver::forget(Cover& cover) {
    cover.screen = nullptr;
    run_.removeScreen(cover.screenId);
}

// The photograph when it has the cover's size in pixels (one pixel for one pixel, whatever the
// output's scale); otherwise stretched to it. Without one, the run stands in what it eats to.
std::optional<Surface> photographFor(const Output& output, std::int32_t width, std::int32_t height) {
    if (!output.photograph) return std::nullopt;
    const Surface& picture = *output.photograph;
    if (picture.width() == width && picture.height() == height) return picture;
    Surface fitted(width, height);
    fitted.stretchFrom(picture, picture.bounds(), fitted.bounds());
    return fitted;
}

void Saver::start(Cover& cover) {
    cover.sizeChanged = false;
    const std::int32_t scale = cover.output.scale;
    const std::int32_t width = cover.width * scale;
    const std::int32_t height = cover.height * scale;
    cover.screen = nullptr;  // it may compose into the old frames' memory
    run_.release(cover.screenId);
    cover.frames.reset();
    if (compositorVersion_ >= 3) wl_surface_set_buffer_scale(cover.surface, scale);
    cover.frames =
        std::make_unique<ShmFrames>(display_, shm_, cover.surface, width, height, scale, compositorVersion_ >= 4);
    // One screen per output, all of the one run: its population spread over them, its clock and
    // random draws going on across them.
    cover.screen = &run_.start(cover.screenId, photographFor(cover.output, width, height), *cover.frames);
    for (const std::string& line : run_.takeNotes()) note(line);
    // The screen put the desktop, its first frame, in the buffer; showing it is ours.
    const Rect whole{0, 0, width, height};
    cover.frames->present({&whole, 1});
}

void Saver::tick() {
    for (auto& output : outputs_) {
        Cover* cover = output->cover.get();
        // No frame is drawn while the compositor has not shown the last one.
        if (!cover || !cover->screen || !cover->frames->ready()) continue;
        cover->screen->animate();  // composed in a free buffer, the changed rectangles shown
    }
}

void Saver::dispatchPending() {
    if (wl_display_dispatch_pending(display_) < 0) throwConnectionLost(display_);
    guard_.rethrowFailure();
}

// Outputs described since the last pass are photographed first, then covered, every cover of the
// pass counted in the run before any starts; covers closed by the compositor go, and covers with
// a new size start again.
void Saver::coverNewOutputs() {
    std::vector<Output*> fresh;
    for (auto& output : outputs_) {
        if (output->described && !output->photographed) fresh.push_back(output.get());
    }
    if (!fresh.empty()) {
        photographs_->photograph(fresh);
        for (const std::string& line : photographs_->takeNotes()) note(line);
        dispatchPending();
    }
    const CoverRoles roles{compositor_, compositorVersion_, layerShell_, wmBase_};
    for (auto& output : outputs_) {
        if (!output->photographed || output->cover) continue;
        output->cover = makeCover(*this, *output, roles);
        const OutputPlace place = outputPlace(*output);
        output->cover->screenId = run_.addScreen({place.pixelWidth, place.pixelHeight});
    }
    for (auto& output : outputs_) {
        Cover* cover = output->cover.get();
        if (cover && cover->closed) {
            output->cover.reset();
        } else if (cover && cover->configured && cover->sizeChanged) {
            start(*cover);
        }
    }
}

int Saver::run() {
    discover();
    TickSchedule ticks(run_.settings().interval, SteadyClock::now());
    while (!ended_) {
        coverNewOutputs();
        if (ended_) break;
        while (wl_display_prepare_read(display_) != 0) dispatchPending();
        // Without waiting: what the socket cannot take now goes with the next pass.
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display_);
            throwConnectionLost(display_);
        }
        pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
        const int ready = poll(fds, 2, ticks.waitMs(SteadyClock::now()));
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
            if (wl_display_read_events(display_) < 0) throwConnectionLost(display_);
        } else {
            wl_display_cancel_read(display_);
        }
        dispatchPending();
        checkKeyboard();
        if (ready > 0 && (fds[1].revents & POLLIN) != 0 && signals_.received() != 0) break;
        if (ended_ || !ticks.due(SteadyClock::now())) continue;
        tick();
        guard_.rethrowFailure();  // one thrown in a dispatch made while a frame waited for its buffer
        ticks.ticked(SteadyClock::now());
    }
    guard_.rethrowFailure();
    return 0;
}

}  // namespace

int runSaver(const SaverRequest& request, const PictureLoader& pictures) {
    try {
        Saver saver(request, pictures);
        return saver.run();
    } catch (const EndedBySignal&) {
        // A signal came while it waited for the compositor: the program ends by that signal.
        return 0;
    }
}

}  // namespace nib::wayland
