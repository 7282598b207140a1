#pragma once
// The platform hooks of Windows: local time, the program's module and environment, file checks
// through the wide file API, the system's picture decoders and its desktop colour.
#include <optional>

#include "win32/system_picture_loader.hpp"
#include "platform/platform.hpp"

namespace nib::win32 {

class Win32Platform final : public PlatformHooks {
public:
    double localSecondOfDay(long long secondsSinceEpoch) const override;
    std::uint64_t freshSeed() const override;
    Platform conventions() const override { return Platform::windows; }
    std::filesystem::path executableFolder() const override;
    std::optional<std::filesystem::path> environmentVariable(std::string_view name) const override;
    bool fileExists(const std::string& path) const override;
    // Made on first use, on the thread that asks: it joins COM there for the platform's life, and
    // a duty that decodes no picture never joins it.
    const PictureLoader& pictures() const override;
    std::optional<Pixel> desktopColor() const override;

private:
    mutable std::optional<SystemPictureLoader> pictures_;
};

}  // namespace nib::win32
