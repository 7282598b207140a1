#pragma once
// The platform hooks of a POSIX system (the Linux shells: X11, Wayland, and the tools): local
// time, /proc and the environment, file checks. Pictures come from the loader the shell hands in
// (GdkPixbuf on Linux, posix/gdk_pictures). The desktop colour is the display's, not the
// system's: each saver shell says how its display answers for it (posix/desktop_settings); the
// tools have none, and run with the classic one.
#include <functional>
#include <utility>

#include "platform/platform.hpp"

namespace nib::posix {

class PosixPlatform final : public PlatformHooks {
public:
    using DesktopColorSource = std::function<std::optional<Pixel>()>;

    explicit PosixPlatform(const PictureLoader& pictures, DesktopColorSource desktopColor = {})
        : pictures_(pictures), desktopColor_(std::move(desktopColor)) {}

    double localSecondOfDay(long long secondsSinceEpoch) const override;
    std::uint64_t freshSeed() const override;
    Platform conventions() const override { return Platform::posix; }
    std::filesystem::path executableFolder() const override;
    std::optional<std::filesystem::path> environmentVariable(std::string_view name) const override;
    bool fileExists(const std::string& path) const override;
    const PictureLoader& pictures() const override { return pictures_; }
    std::optional<Pixel> desktopColor() const override { return desktopColor_ ? desktopColor_() : std::nullopt; }

private:
    const PictureLoader& pictures_;
    DesktopColorSource desktopColor_;
};

}  // namespace nib::posix
