/*
 * Creates the surface that covers one output and routes the compositor's events about it to the
 * cover's owner. makeCover gives the surface an overlay layer-shell role when there is a layer
 * shell, else a full-screen xdg toplevel. Every listener receives the Cover as its data. For the
 * xdg role, the toplevel's configure only stores size and activation as pending, and the surface
 * configure that follows applies them. The destructor tells the owner first, then drops the
 * frames, then destroys the protocol objects.
 */
#include "wayland/covers.hpp"

#include <cstring>

#include "wayland/outputs.hpp"
#include "wlr-layer-shell-client.h"
#include "xdg-shell-client.h"

namespace nib::wayland {
namespace {

const zwlr_layer_surface_v1_listener kLayerListener = {
    .configure =
        [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
            // The configure is acknowledged before the owner hears of it, so anything the owner
            // commits in response follows the ack.
            zwlr_layer_surface_v1_ack_configure(layer, serial);
            auto& cover = *static_cast<Cover*>(data);
            // Owner callbacks run inside the owner's guard.
            cover.owner.guard().guarded([&] {
                cover.owner.configured(cover, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
            });
        },
    .closed = [](void* data, zwlr_layer_surface_v1*) { static_cast<Cover*>(data)->closed = true; },
};

const xdg_surface_listener kWindowListener = {
    .configure =
        [](void* data, xdg_surface* window, std::uint32_t serial) {
            xdg_surface_ack_configure(window, serial);
            auto& cover = *static_cast<Cover*>(data);
            cover.owner.guard().guarded([&] {
                // deactivated fires only on a change from active to inactive, never on the first
                // configure, where wasActive is still false.
                const bool wasActive = cover.active;
                cover.active = cover.pendingActive;
                cover.owner.configured(cover, cover.pendingWidth, cover.pendingHeight);
                if (wasActive && !cover.active) cover.owner.deactivated(cover);
            });
        },
};

const xdg_toplevel_listener kToplevelListener = {
    .configure =
        [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array* states) {
            auto& cover = *static_cast<Cover*>(data);
            cover.pendingWidth = width;
            cover.pendingHeight = height;
            // Activation is worked out afresh on each configure, so a state list without ACTIVATED
            // means the window is not active.
            cover.pendingActive = false;
            const auto* state = static_cast<const std::uint32_t*>(states->data);
            // `states` is an array of 32-bit values; its byte size divided by 4 gives the count.
            for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
                if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED) cover.pendingActive = true;
            }
        },
    .close =
        [](void* data, xdg_toplevel*) {
            auto& cover = *static_cast<Cover*>(data);
            cover.owner.guard().guarded([&] { cover.owner.closeAsked(cover); });
        },
    .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
};

}  // namespace

Cover::Cover(CoverEvents& events, Output& where) : owner(events), output(where) {}

Cover::~Cover() {
    // The owner drops the cover's screen before the frames it composes into are reset.
    owner.forget(*this);
    frames.reset();
    // Role objects are destroyed before the wl_surface they were made from.
    if (layer) zwlr_layer_surface_v1_destroy(layer);
    if (toplevel) xdg_toplevel_destroy(toplevel);
    if (window) xdg_surface_destroy(window);
    if (surface) wl_surface_destroy(surface);
}

std::unique_ptr<Cover> makeCover(CoverEvents& owner, Output& output, const CoverRoles& roles) {
    auto made = std::make_unique<Cover>(owner, output);
    Cover& cover = *made;
    cover.surface = wl_compositor_create_surface(roles.compositor);
    // set_buffer_scale exists from wl_compositor version 3, so older compositors get buffers at
    // scale 1.
    if (roles.compositorVersion >= 3) wl_surface_set_buffer_scale(cover.surface, output.scale);
    if (roles.layerShell) {
        cover.layer = zwlr_layer_shell_v1_get_layer_surface(roles.layerShell, cover.surface, output.proxy,
                                                            ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "nibblers");
        zwlr_layer_surface_v1_set_anchor(cover.layer,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // Anchored on all four sides with size 0, the overlay is sized by the compositor to the
        // whole output.
        zwlr_layer_surface_v1_set_size(cover.layer, 0, 0);
        // An exclusive zone of -1 keeps other surfaces' zones from moving it, so it covers panels
        // too.
        zwlr_layer_surface_v1_set_exclusive_zone(cover.layer, -1);
        // Keyboard interactivity 1 makes the cover take the keyboard.
        zwlr_layer_surface_v1_set_keyboard_interactivity(cover.layer, 1);
        zwlr_layer_surface_v1_add_listener(cover.layer, &kLayerListener, &cover);
    } else {
        cover.window = xdg_wm_base_get_xdg_surface(roles.wmBase, cover.surface);
        xdg_surface_add_listener(cover.window, &kWindowListener, &cover);
        cover.toplevel = xdg_surface_get_toplevel(cover.window);
        xdg_toplevel_add_listener(cover.toplevel, &kToplevelListener, &cover);
        xdg_toplevel_set_title(cover.toplevel, "Nibblers!");
        xdg_toplevel_set_app_id(cover.toplevel, "nibblers");
        // The toplevel is asked to be full screen on this cover's output.
        xdg_toplevel_set_fullscreen(cover.toplevel, output.proxy);
    }
    // Nothing is shown before the compositor says what size the cover has.
    wl_surface_commit(cover.surface);
    return made;
}

}  // namespace nib::wayland
