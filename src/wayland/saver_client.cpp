#include "wayland/saver_client.hpp"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/kept_failure.hpp"
#include "graphics/desktop_parts.hpp"
#include "wayland/portal_screenshot.hpp"
#include "wayland/screencopy.hpp"
#include "screen/eaten_layer.hpp"
#include "screen/ending_rules.hpp"
#include "screen/run_setup.hpp"
#include "screen/saver_screen.hpp"
#include "wayland/shm_frames.hpp"
#include "posix/signals.hpp"
#include "wayland/connection_lost.hpp"
#include "wlr-layer-shell-client.h"
#include "wlr-screencopy-client.h"
#include "xdg-output-client.h"
#include "xdg-shell-client.h"

namespace nib::wayland {
namespace {

using SteadyClock = std::chrono::steady_clock;

void note(const std::string& line) { std::fprintf(stderr, "nibblers: Wayland: %s\n", line.c_str()); }

class Saver;
struct Output;

// One output's cover: its surface, the role that puts it over everything, its frames and its
// saver screen.
struct Cover {
    Cover(Saver& saver, Output& output);
    ~Cover();
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

    Saver& saver;
    Output& output;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* window = nullptr;
    xdg_toplevel* toplevel = nullptr;
    std::int32_t width = 0;  // in surface units, as configured
    std::int32_t height = 0;
    std::int32_t pendingWidth = 0;  // an xdg_toplevel's size until its surface's configure
    std::int32_t pendingHeight = 0;
    bool configured = false;
    bool sizeChanged = false;
    bool closed = false;
    std::unique_ptr<ShmFrames> frames;
    std::unique_ptr<SaverScreen> screen;  // after the frames it composes into: it goes first
};

struct Output {
    Saver* saver = nullptr;
    std::uint32_t name = 0;
    wl_output* proxy = nullptr;
    std::int32_t x = 0;  // where it lies in the compositor's space, for the pointer's position
    std::int32_t y = 0;
    std::int32_t pixelWidth = 0;  // its current mode
    std::int32_t pixelHeight = 0;
    std::int32_t scale = 1;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    zxdg_output_v1* xdgOutput = nullptr;  // its logical place, where the compositor says it
    std::optional<Rect> logical;
    bool described = false;  // the first done event came
    bool photographed = false;
    std::optional<Surface> photograph;
    std::unique_ptr<Cover> cover;
};

class Saver {
public:
    Saver(const SaverOptions& options, const PlatformHooks& platform);
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    int run();

    // Listener entry points. libwayland calls them from C, where no exception may pass: each runs
    // inside guarded(), and the loop rethrows what one threw once the dispatch has returned.
    template <class F>
    void guarded(F f) noexcept {
        if (!failure_.run(f)) ended_ = true;
    }
    void rethrowFailure() { failure_.rethrow(); }
    void global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void globalRemoved(std::uint32_t name);
    void seatCapabilities(std::uint32_t capabilities);
    void pointerAt(wl_surface* surface, double x, double y, bool entering);
    void end() { ended_ = true; }
    void configured(Cover& cover, std::int32_t width, std::int32_t height);

    wl_display* display() const { return display_; }

private:
    void dispatchPending();
    void coverNewOutputs();
    void photograph(Output& output);
    void photographThroughPortal();
    Rect logicalPlace(const Output& output) const;
    void makeCover(Output& output);
    void start(Cover& cover);
    Surface desktopFor(const Output& output, std::int32_t width, std::int32_t height);
    void tick();

    posix::EndingSignals signals_;
    // The settings, clock, random draws and the rest of the run, shared by every output's screen.
    SaverRun run_;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    std::uint32_t compositorVersion_ = 0;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    bool photographsSaid_ = false;  // why there is no photograph is said once
    bool portalAsked_ = false;      // the portal is asked once, for the outputs there at the start

    EndingRules rules_;
    bool pointerSeen_ = false;
    const Output* pointerOutput_ = nullptr;  // the output whose cover the pointer entered last
    bool ended_ = false;
    KeptFailure failure_;  // thrown inside a listener, rethrown by the loop
};

// Listeners. Each only records what happened; the loop acts on it between dispatches.

const wl_output_listener kOutputListener = {
    .geometry =
        [](void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
           const char*, const char*, std::int32_t transform) {
            auto& o = *static_cast<Output*>(data);
            o.x = x;
            o.y = y;
            o.transform = transform;
        },
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
            if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
            auto& o = *static_cast<Output*>(data);
            o.pixelWidth = width;
            o.pixelHeight = height;
        },
    .done = [](void* data, wl_output*) { static_cast<Output*>(data)->described = true; },
    .scale = [](void* data, wl_output*,
                std::int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener kXdgOutputListener = {
    .logical_position =
        [](void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
            auto& o = *static_cast<Output*>(data);
            Rect r = o.logical.value_or(Rect{});
            r.x = x;
            r.y = y;
            o.logical = r;
        },
    .logical_size =
        [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
            auto& o = *static_cast<Output*>(data);
            Rect r = o.logical.value_or(Rect{});
            r.w = width;
            r.h = height;
            o.logical = r;
        },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

const wl_registry_listener kRegistryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
            auto& saver = *static_cast<Saver*>(data);
            saver.guarded([&] { saver.global(registry, name, interface, version); });
        },
    .global_remove =
        [](void* data, wl_registry*, std::uint32_t name) {
            auto& saver = *static_cast<Saver*>(data);
            saver.guarded([&] { saver.globalRemoved(name); });
        },
};

const wl_seat_listener kSeatListener = {
    .capabilities =
        [](void* data, wl_seat*, std::uint32_t capabilities) {
            auto& saver = *static_cast<Saver*>(data);
            saver.guarded([&] { saver.seatCapabilities(capabilities); });
        },
    .name = [](void*, wl_seat*, const char*) {},
};

const wl_keyboard_listener kKeyboardListener = {
    .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); },
    // Keys already held when the cover takes the keyboard are not pressed now.
    .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
    .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
    .key =
        [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
            if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<Saver*>(data)->end();
        },
    .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

const wl_pointer_listener kPointerListener = {
    .enter =
        [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
            wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);  // no pointer over the saver
            auto& saver = *static_cast<Saver*>(data);
            saver.guarded([&] { saver.pointerAt(surface, wl_fixed_to_double(x), wl_fixed_to_double(y), true); });
        },
    .leave = [](void*, wl_pointer*, std::uint32_t, wl_surface*) {},
    .motion =
        [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
            auto& saver = *static_cast<Saver*>(data);
            saver.guarded([&] { saver.pointerAt(nullptr, wl_fixed_to_double(x), wl_fixed_to_double(y), false); });
        },
    .button =
        [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
            if (state == WL_POINTER_BUTTON_STATE_PRESSED) static_cast<Saver*>(data)->end();
        },
    .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

const zwlr_layer_surface_v1_listener kLayerListener = {
    .configure =
        [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
            zwlr_layer_surface_v1_ack_configure(layer, serial);
            auto& cover = *static_cast<Cover*>(data);
            cover.saver.guarded([&] {
                cover.saver.configured(cover, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
            });
        },
    .closed = [](void* data, zwlr_layer_surface_v1*) { static_cast<Cover*>(data)->closed = true; },
};

const xdg_wm_base_listener kWmBaseListener = {
    .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const xdg_surface_listener kWindowListener = {
    .configure =
        [](void* data, xdg_surface* window, std::uint32_t serial) {
            xdg_surface_ack_configure(window, serial);
            auto& cover = *static_cast<Cover*>(data);
            cover.saver.guarded([&] { cover.saver.configured(cover, cover.pendingWidth, cover.pendingHeight); });
        },
};

const xdg_toplevel_listener kToplevelListener = {
    .configure =
        [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
            auto& cover = *static_cast<Cover*>(data);
            cover.pendingWidth = width;
            cover.pendingHeight = height;
        },
    // The window's close box (or the compositor's close binding) ends the saver, as any input does.
    .close = [](void* data, xdg_toplevel*) { static_cast<Cover*>(data)->saver.end(); },
    .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
};

Cover::Cover(Saver& owner, Output& where) : saver(owner), output(where) {}

Cover::~Cover() {
    screen.reset();
    frames.reset();
    if (layer) zwlr_layer_surface_v1_destroy(layer);
    if (toplevel) xdg_toplevel_destroy(toplevel);
    if (window) xdg_surface_destroy(window);
    if (surface) wl_surface_destroy(surface);
}

Saver::Saver(const SaverOptions& options, const PlatformHooks& platform)
    : run_(platform, RunRequest{options.settings, options.seed}) {
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        throw std::runtime_error(
            std::string("Wayland: cannot connect to the compositor ") +
            (name ? "at WAYLAND_DISPLAY=" + std::string(name) : std::string("(WAYLAND_DISPLAY is not set)")) + " (" +
            std::strerror(errno) + ")");
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what the outputs and the seat say about themselves.
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) throwConnectionLost(display_);
    rethrowFailure();
    // Where each output lies in logical units: a whole-desktop photograph is cut by it.
    if (xdgOutputs_) {
        for (auto& output : outputs_) {
            output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output->proxy);
            zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
        }
        if (wl_display_roundtrip(display_) < 0) throwConnectionLost(display_);
        rethrowFailure();
    }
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
            "instead, which other windows may cover");
    }
}

Saver::~Saver() {
    for (auto& output : outputs_) {
        output->cover.reset();
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        if (output->proxy) wl_output_destroy(output->proxy);
    }
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (pointer_) wl_pointer_destroy(pointer_);
    if (seat_) wl_seat_destroy(seat_);
    if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
    if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) {
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }
}

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
        std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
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
        seat_ = bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
        wl_seat_add_listener(seat_, &kSeatListener, this);
    } else if (what == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->saver = this;
        output->name = name;
        output->proxy = bind<wl_output>(registry, name, wl_output_interface, version, 3);
        // Version 1 has no done event: its description is whole once the next round trip ends.
        if (version < 2) output->described = true;
        wl_output_add_listener(output->proxy, &kOutputListener, output.get());
        outputs_.push_back(std::move(output));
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
    (*gone)->cover.reset();
    if ((*gone)->xdgOutput) zxdg_output_v1_destroy((*gone)->xdgOutput);
    wl_output_destroy((*gone)->proxy);
    outputs_.erase(gone);
}

void Saver::seatCapabilities(std::uint32_t capabilities) {
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasKeyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!hasKeyboard && keyboard_) {
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
    }
    if (hasPointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!hasPointer && pointer_) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
    }
}

// Positions in the compositor's space, so that moving from one output's cover to another's is a
// movement like any other. Entering a cover is not a movement: the first one only tells where the
// pointer rests (as the X11 saver asks the server), and a later one is followed by the motion.
void Saver::pointerAt(wl_surface* surface, double x, double y, bool entering) {
    if (entering) {
        pointerOutput_ = nullptr;
        for (const auto& output : outputs_) {
            if (output->cover && output->cover->surface == surface) pointerOutput_ = output.get();
        }
        if (pointerSeen_) return;
        pointerSeen_ = true;
    }
    const double globalX = x + (pointerOutput_ ? pointerOutput_->x : 0);
    const double globalY = y + (pointerOutput_ ? pointerOutput_->y : 0);
    if (rules_.mouseMove(static_cast<float>(globalX), static_cast<float>(globalY))) end();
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

void Saver::photograph(Output& output) {
    output.photographed = true;
    std::string problem = "the compositor offers no screencopy (zwlr_screencopy_manager_v1)";
    if (screencopy_) {
        OutputPhotograph shot = photographOutput(display_, shm_, screencopy_, output.proxy);
        output.photograph = std::move(shot.picture);
        problem = std::move(shot.problem);
    } else if (portalAsked_) {
        problem = "an output that came after the desktop portal's photograph has no part in it";
    }
    if (!output.photograph && !photographsSaid_) {
        photographsSaid_ = true;
        note(problem + "; the saver starts from what it eats to instead of a photograph of the desktop");
    }
}

// Without xdg-output: the output's position, and its mode turned as the output is, in units of
// its scale.
Rect Saver::logicalPlace(const Output& output) const {
    if (output.logical && !output.logical->empty()) return *output.logical;
    const bool turned = (output.transform & 1) != 0;  // 90 or 270 degrees, flipped or not
    const std::int32_t w = turned ? output.pixelHeight : output.pixelWidth;
    const std::int32_t h = turned ? output.pixelWidth : output.pixelHeight;
    return {output.x, output.y, w / output.scale, h / output.scale};
}

// One photograph of the whole desktop for every output there now, each cut to its part at the
// size of its buffer (its logical size at its scale). Outputs that come later have no part in it.
void Saver::photographThroughPortal() {
    portalAsked_ = true;
    std::vector<Output*> batch;
    std::vector<OutputPlace> places;
    for (auto& output : outputs_) {
        if (!output->described || output->photographed) continue;
        const Rect place = logicalPlace(*output);
        batch.push_back(output.get());
        places.push_back({place, place.w * output->scale, place.h * output->scale});
    }
    if (batch.empty()) return;
    note(
        "the compositor offers no screencopy (zwlr_screencopy_manager_v1): the photograph comes from the desktop "
        "portal's Screenshot call");
    std::string problem;
    const gio::PortalScreenshot shot = gio::takePortalScreenshot(std::chrono::seconds(10), signals_.fd());
    pollfd signal{signals_.fd(), POLLIN, 0};
    if (poll(&signal, 1, 0) > 0 && signals_.received() != 0) {
        end();  // a signal while it waited ends it before anything is shown
        return;
    }
    if (shot.path.empty()) {
        problem = shot.problem;
    } else {
        const LoadedPicture loaded = loadPicture(run_.environment().pictures, shot.path, kAnyPictureLimits);
        if (!loaded.ok()) {
            problem = "the desktop portal's picture cannot be read: " + loaded.problem;
        } else {
            DesktopParts cut = cutDesktop(loaded.picture, places);
            if (cut.parts.empty()) {
                problem = "the desktop portal's photograph cannot be used: " + cut.problem;
            } else {
                for (std::size_t i = 0; i < batch.size(); ++i) batch[i]->photograph = std::move(cut.parts[i]);
                note("the desktop portal's photograph " + shot.path +
                     " is the desktop; the file stays where the portal put it");
            }
        }
    }
    for (Output* output : batch) output->photographed = true;
    if (!problem.empty()) {
        photographsSaid_ = true;
        note(problem + "; the saver starts from what it eats to instead of a photograph of the desktop");
    }
}

void Saver::makeCover(Output& output) {
    output.cover = std::make_unique<Cover>(*this, output);
    Cover& cover = *output.cover;
    cover.surface = wl_compositor_create_surface(compositor_);
    if (compositorVersion_ >= 3) wl_surface_set_buffer_scale(cover.surface, output.scale);
    if (layerShell_) {
        cover.layer = zwlr_layer_shell_v1_get_layer_surface(layerShell_, cover.surface, output.proxy,
                                                            ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "nibblers");
        zwlr_layer_surface_v1_set_anchor(cover.layer,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(cover.layer, 0, 0);
        zwlr_layer_surface_v1_set_exclusive_zone(cover.layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(cover.layer, 1);
        zwlr_layer_surface_v1_add_listener(cover.layer, &kLayerListener, &cover);
    } else {
        cover.window = xdg_wm_base_get_xdg_surface(wmBase_, cover.surface);
        xdg_surface_add_listener(cover.window, &kWindowListener, &cover);
        cover.toplevel = xdg_surface_get_toplevel(cover.window);
        xdg_toplevel_add_listener(cover.toplevel, &kToplevelListener, &cover);
        xdg_toplevel_set_title(cover.toplevel, "Nibblers!");
        xdg_toplevel_set_app_id(cover.toplevel, "nibblers");
        xdg_toplevel_set_fullscreen(cover.toplevel, output.proxy);
    }
    // Nothing is shown before the compositor says what size the cover has.
    wl_surface_commit(cover.surface);
}

// The photograph when it has the cover's size in pixels (one pixel for one pixel, whatever the
// output's scale); otherwise stretched to it. Without one, what the nibblers eat to.
Surface Saver::desktopFor(const Output& output, std::int32_t width, std::int32_t height) {
    if (output.photograph) {
        const Surface& picture = *output.photograph;
        if (picture.width() == width && picture.height() == height) return picture;
        Surface fitted(width, height);
        fitted.stretchFrom(picture, picture.bounds(), fitted.bounds());
        return fitted;
    }
    const SaverEnvironment& env = run_.environment();
    EatenLayer eaten =
        prepareEatenLayer(run_.settings(), width, height, env.pictures, env.fileExists, env.desktopColor);
    if (eaten.eatMode == kEatToImage && !eaten.layer.empty()) return std::move(eaten.layer);
    return Surface(width, height, eaten.eatColor);
}

void Saver::start(Cover& cover) {
    cover.sizeChanged = false;
    const std::int32_t scale = cover.output.scale;
    const std::int32_t width = cover.width * scale;
    const std::int32_t height = cover.height * scale;
    cover.screen.reset();  // it may compose into the old frames' memory
    cover.frames.reset();
    if (compositorVersion_ >= 3) wl_surface_set_buffer_scale(cover.surface, scale);
    cover.frames =
        std::make_unique<ShmFrames>(display_, shm_, cover.surface, width, height, scale, compositorVersion_ >= 4);
    // One screen per output, all on the one run: its clock and random draws go on across them.
    cover.screen = std::make_unique<SaverScreen>(run_.settings(), desktopFor(cover.output, width, height),
                                                 run_.environment(), *cover.frames);
    for (const std::string& line : cover.screen->notes()) note(line);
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
    rethrowFailure();
}

// Outputs described since the last pass are photographed first, then covered; covers closed by
// the compositor go, and covers with a new size start again.
void Saver::coverNewOutputs() {
    bool photographedAny = false;
    if (!screencopy_ && !portalAsked_) {
        photographThroughPortal();
        photographedAny = true;
        if (ended_) return;
    }
    for (auto& output : outputs_) {
        if (output->described && !output->photographed) {
            photograph(*output);
            photographedAny = true;
        }
    }
    if (photographedAny) dispatchPending();
    for (auto& output : outputs_) {
        if (output->photographed && !output->cover) makeCover(*output);
        Cover* cover = output->cover.get();
        if (cover && cover->closed) {
            output->cover.reset();
        } else if (cover && cover->configured && cover->sizeChanged) {
            start(*cover);
        }
    }
}

int Saver::run() {
    const auto interval = std::chrono::milliseconds(std::max<std::int32_t>(run_.settings().interval, 1));
    auto next = SteadyClock::now() + interval;
    while (!ended_) {
        rethrowFailure();  // one thrown in a dispatch made while a frame waited for its buffer
        coverNewOutputs();
        if (ended_) break;
        while (wl_display_prepare_read(display_) != 0) dispatchPending();
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display_);
            throwConnectionLost(display_);
        }
        const auto now = SteadyClock::now();
        const long long wait = next > now ? std::chrono::ceil<std::chrono::milliseconds>(next - now).count() : 0;
        pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(wait, 1000)));
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
            if (wl_display_read_events(display_) < 0) throwConnectionLost(display_);
        } else {
            wl_display_cancel_read(display_);
        }
        dispatchPending();
        if (ready > 0 && (fds[1].revents & POLLIN) != 0 && signals_.received() != 0) break;
        if (ended_ || SteadyClock::now() < next) continue;
        tick();
        rethrowFailure();
        // A late tick is followed by at most one more at once; none is made up twice.
        next += interval;
        const auto done = SteadyClock::now();
        if (next < done) next = done;
    }
    rethrowFailure();
    return 0;
}

}  // namespace

int runSaver(const SaverOptions& options, const PlatformHooks& platform) {
    Saver saver(options, platform);
    return saver.run();
}

}  // namespace nib::wayland
