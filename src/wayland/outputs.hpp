#pragma once
// The compositor's outputs as the saver follows them: where each lies in the compositor's
// logical space (for the pointer's position and for cutting a whole-desktop photograph), its mode,
// scale and turn, its photograph, and the cover the saver puts over it.
#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "graphics/desktop_parts.hpp"
#include "graphics/surface.hpp"

struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace nib::wayland {

struct Cover;

struct Output {
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::uint32_t name = 0;  // the global's name in the registry
    wl_output* proxy = nullptr;
    std::int32_t x = 0;  // where it lies in the compositor's space, from wl_output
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
    std::unique_ptr<Cover> cover;  // goes before the output's proxy
};

// Binds the output global `name` and follows what it says about itself.
std::unique_ptr<Output> bindOutput(wl_registry* registry, std::uint32_t name, std::uint32_t version);
// Asks the compositor where the output lies in logical units (xdg-output).
void followLogicalPlace(Output& output, zxdg_output_manager_v1* manager);

// Where it lies in logical units: as xdg-output says, else its position and its mode turned as
// the output is, in units of its scale.
Rect logicalPlace(const Output& output);
// Its place for cutting a whole-desktop photograph: logical place and pixel size.
OutputPlace outputPlace(const Output& output);

}  // namespace nib::wayland
