#pragma once
// The platform hooks of a POSIX system (the Linux shells: X11, Wayland, and the tools): local
// time, /proc and the environment, file checks. Pictures come from the loader the shell hands in
// (GdkPixbuf on Linux, posix/gdk_pictures). There is no desktop colour of its own to read.
#include "platform/platform.hpp"

namespace nib::posix {

class PosixPlatform final : public PlatformHooks {
public:
    explicit PosixPlatform(const PictureLoader& pictures) : pictures_(pictures) {}

    double localSecondOfDay(long long secondsSinceEpoch) const override;
    std::uint64_t freshSeed() const override;
    Platform conventions() const override { return Platform::posix; }
    std::filesystem::path executableFolder() const override;
    std::optional<std::filesystem::path> environmentVariable(std::string_view name) const override;
    bool fileExists(const std::string& path) const override;
    const PictureLoader& pictures() const override { return pictures_; }
    std::optional<Pixel> desktopColor() const override { return std::nullopt; }

private:
    const PictureLoader& pictures_;
};

}  // namespace nib::posix
