#pragma once
// Platform hooks for tests, benchmarks and fuzz targets: pictures from a loader of their own,
// files by a rule of their own, a desktop colour or none; time in UTC, and seeds counted up from
// 1 so that even a "fresh" run is repeatable.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "base/file_exists.hpp"
#include "platform/platform.hpp"

namespace nib::testing {

class TestPlatform final : public PlatformHooks {
public:
    TestPlatform(const PictureLoader& pictures, FileExists files, std::optional<Pixel> desktopColor = std::nullopt,
                 Platform conventions = Platform::posix)
        : pictures_(pictures), files_(std::move(files)), desktopColor_(desktopColor), conventions_(conventions) {}

    double localSecondOfDay(long long secondsSinceEpoch) const override {
        return static_cast<double>(((secondsSinceEpoch % 86400) + 86400) % 86400);
    }
    std::uint64_t freshSeed() const override { return ++seeds_; }
    Platform conventions() const override { return conventions_; }
    std::filesystem::path executableFolder() const override { return programFolder; }
    std::optional<std::filesystem::path> environmentVariable(std::string_view name) const override {
        const auto it = environment.find(std::string(name));
        if (it == environment.end() || it->second.empty()) return std::nullopt;
        return it->second;
    }
    bool fileExists(const std::string& path) const override { return files_ && files_(path); }
    const PictureLoader& pictures() const override { return pictures_; }
    std::optional<Pixel> desktopColor() const override { return desktopColor_; }

    std::filesystem::path programFolder;
    std::map<std::string, std::filesystem::path> environment;

private:
    const PictureLoader& pictures_;
    FileExists files_;
    std::optional<Pixel> desktopColor_;
    Platform conventions_;
    mutable std::uint64_t seeds_ = 0;
};

}  // namespace nib::testing
