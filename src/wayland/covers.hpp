#pragma once
// One output's cover: a surface over everything on the overlay layer that takes the keyboard, or,
// where the compositor has no layer shell, a full-screen window; its frames; its screen in the
// run. What the compositor says about it goes to its owner.
#include <wayland-client.h>

#include <cstdint>
#include <memory>

#include "screen/run_setup.hpp"
#include "wayland/listener_guard.hpp"
#include "wayland/shm_frames.hpp"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;

namespace nib::wayland {

struct Output;
struct Cover;

// What a cover tells its owner; called inside the owner's guard.
class CoverEvents {
public:
    virtual ~CoverEvents() = default;
    virtual ListenerGuard& guard() = 0;
    // The compositor gave the cover a size (surface units; 0 leaves it to us).
    virtual void configured(Cover& cover, std::int32_t width, std::int32_t height) = 0;
    // A full-screen window's close box, or the compositor's close binding.
    virtual void closeAsked(Cover& cover) = 0;
    // A full-screen window is no longer the active one: another window came over it.
    virtual void deactivated(Cover& cover) = 0;
    // The cover goes: its screen leaves the run before its frames go.
    virtual void forget(Cover& cover) = 0;
};

struct Cover {
    Cover(CoverEvents& owner, Output& output);
    ~Cover();
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

    CoverEvents& owner;
    Output& output;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* window = nullptr;
    xdg_toplevel* toplevel = nullptr;
    std::int32_t width = 0;  // in surface units, as configured
    std::int32_t height = 0;
    std::int32_t pendingWidth = 0;  // an xdg_toplevel's size until its surface's configure
    std::int32_t pendingHeight = 0;
    bool pendingActive = false;  // an xdg_toplevel's activated state until that configure
    bool active = false;         // it was the active window at its last configure
    bool configured = false;
    bool sizeChanged = false;
    bool closed = false;
    std::unique_ptr<ShmFrames> frames;
    SaverRun::ScreenId screenId = 0;  // its screen in the run, counted as the cover is made
    SaverScreen* screen = nullptr;    // the run's, composing into the frames: released before they go
};

// The roles a cover can take: the layer shell's overlay where there is one, else xdg-shell.
struct CoverRoles {
    wl_compositor* compositor = nullptr;
    std::uint32_t compositorVersion = 0;
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_wm_base* wmBase = nullptr;
};

// A cover over `output`, committed without a buffer: nothing shows before the compositor says
// what size it has.
std::unique_ptr<Cover> makeCover(CoverEvents& owner, Output& output, const CoverRoles& roles);

}  // namespace nib::wayland
