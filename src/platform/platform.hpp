#pragma once
// Everything a platform shell supplies to the core, in one place. A new shell reads this file:
//
//   1. A PlatformHooks implementation: the clock's local time, fresh entropy, where the program
//      lives and which conventions its paths follow, whether a file exists, pictures, and the
//      desktop colour. Every hook is pure virtual, so a shell that misses one does not compile.
//   2. A FrameTarget for each window it draws in: memory the core composes into, and a way to
//      show the rectangles that changed.
//
// With both in hand a shell captures the desktop and calls prepareRun (screen/run_setup.hpp),
// then animate() on every timer tick; the run presents each frame through the target. Input,
// windows and the timer stay the shell's own; screen/ending_rules.hpp says when input ends a run.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "graphics/picture_loader.hpp"
#include "graphics/surface.hpp"
#include "settings/settings_location.hpp"

namespace nib {

// Where frames go on screen, in the manner of a framebuffer: the core asks for memory, composes
// the frame into it, and says which rectangles to show. Implementations: a DIB section, an X11
// shared-memory image, a back buffer converted into an X11 image, Wayland shared-memory buffers,
// memory of the core's own (screen/memory_frame.hpp).
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    // Memory of the screen's size that the core may write now, waiting first for whoever reads
    // it (the X server, the compositor, GDI) to be done with it. It holds the frame last
    // composed: a target that switches between buffers brings the one it returns up to date.
    virtual SurfaceView acquire() = 0;
    // Puts these rectangles of the memory acquire returned on screen. They lie inside it and do
    // not overlap; a tick that changed nothing presents none.
    virtual void present(std::span<const Rect> changed) = 0;
};

class PlatformHooks {
public:
    virtual ~PlatformHooks() = default;

    // Seconds since local midnight of a moment given in whole seconds since the epoch: time
    // zones are the system's business. The core's clock reads this once a second.
    virtual double localSecondOfDay(long long secondsSinceEpoch) const = 0;
    // A seed for a run that need not be repeatable, different on every start.
    virtual std::uint64_t freshSeed() const = 0;

    // Whose conventions paths and the settings file follow (settings/settings_location.hpp); the
    // folder separator in paths built from nibbler files follows from it.
    virtual Platform conventions() const = 0;
    // The folder holding the running program; empty when the system cannot say.
    virtual std::filesystem::path executableFolder() const = 0;
    // The value of one of this process's environment variables; nullopt when unset or empty.
    virtual std::optional<std::filesystem::path> environmentVariable(std::string_view name) const = 0;

    // Whether an ordinary file (not a folder) of that name (UTF-8, as the settings hold it) exists.
    virtual bool fileExists(const std::string& path) const = 0;
    // Decodes picture files: the desktop, the image to eat to, the nibbler kinds.
    virtual const PictureLoader& pictures() const = 0;

    // The system's desktop colour (what colour mode 0 eats to); nullopt where the system has
    // none of its own, and the run uses the classic one.
    virtual std::optional<Pixel> desktopColor() const = 0;
};

// What the core derives from the hooks alone.

// '\\' for Windows conventions, '/' for POSIX ones.
char pathSeparator(const PlatformHooks& platform);
// settingsLocation() for this process, by its conventions, environment and program folder.
SettingsLocation settingsLocationOf(const PlatformHooks& platform);

}  // namespace nib
