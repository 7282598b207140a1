/*
 * Fills an Output from wl_output and xdg-output events and tears it down. It also derives where
 * the output lies in logical units and its pixel size for cutting a desktop picture. The listeners
 * receive the Output itself as their data, so each Output must outlive its proxies; its destructor
 * destroys them.
 */
#include "wayland/outputs.hpp"

#include <algorithm>

#include "wayland/covers.hpp"
#include "xdg-output-client.h"

namespace nib::wayland {
namespace {

// geometry gives the position and transform; mode, done and scale fill the rest; name and
// description are ignored.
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
            // Only the current mode counts; other modes the output could use are skipped.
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

// Position and size come as separate events in either order; each keeps the other half already in
// `logical`, starting from an empty Rect.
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

}  // namespace

// The cover goes first, then the xdg-output, then the wl_output it was made from.
Output::~Output() {
    cover.reset();
    if (xdgOutput) zxdg_output_v1_destroy(xdgOutput);
    if (proxy) wl_output_destroy(proxy);
}

std::unique_ptr<Output> bindOutput(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
    auto output = std::make_unique<Output>();
    output->name = name;
    // Bound at version 3 at most, whatever the compositor offers.
    output->proxy =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 3u)));
    // Version 1 has no done event: its description is whole once the next round trip ends.
    if (version < 2) output->described = true;
    // The Output's address is the listener's data; it stays valid since the object lives on the
    // heap behind the returned pointer.
    wl_output_add_listener(output->proxy, &kOutputListener, output.get());
    return output;
}

void followLogicalPlace(Output& output, zxdg_output_manager_v1* manager) {
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(manager, output.proxy);
    zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

Rect logicalPlace(const Output& output) {
    // xdg-output's rectangle wins unless it is absent or empty, for instance before its size event
    // has come.
    if (output.logical && !output.logical->empty()) return *output.logical;
    // Odd transform values are the quarter turns; for example a 3840×2160 mode turned 90° at scale
    // 2 gives 1080 wide and 1920 high.
    const bool turned = (output.transform & 1) != 0;  // 90 or 270 degrees, flipped or not
    const std::int32_t w = turned ? output.pixelHeight : output.pixelWidth;
    const std::int32_t h = turned ? output.pixelWidth : output.pixelHeight;
    return {output.x, output.y, w / output.scale, h / output.scale};
}

OutputPlace outputPlace(const Output& output) {
    const Rect place = logicalPlace(output);
    // Pixel size is the logical size times the scale: 1080×1920 at scale 2 gives 2160×3840.
    return {place, place.w * output.scale, place.h * output.scale};
}

}  // namespace nib::wayland
