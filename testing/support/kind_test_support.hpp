/*
 * Test fixtures for picture files. writeBmp produces uncompressed 24-bit BMPs and BmpLoader reads
 * exactly that layout back, so a test can put pictures on disk and load them through the
 * PictureLoader interface. MapLoader serves pictures by path without touching the disk, and
 * TempFolder gives each instance its own folder to write into.
 */
#pragma once
// Small helpers for the kind tests: 24-bit BMP files written and read by the tests themselves, a
// picture loader that decodes them (a stand-in for the platform's decoder), temporary folders.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/picture_loader.hpp"
#include "graphics/surface.hpp"

namespace nib::testing {

// Writes little-endian, low byte first, as BMP headers store their fields.
inline void put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
inline std::uint32_t get32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    // Reads the four bytes at `at` as little-endian, starting from the highest; the bytes 32, 0,
    // 0, 0 give 32.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(i)]);
    return v;
}

// An uncompressed bottom-up 24-bit BMP.
inline void writeBmp(const std::filesystem::path& path, const Surface& s) {
    const auto w = static_cast<std::uint32_t>(s.width());
    const auto h = static_cast<std::uint32_t>(s.height());
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    std::string out = "BM";
    put32(out, 54 + stride * h);
    put32(out, 0);
    // 54 is the size of both headers together, which is where the pixel data begins; 40 is the
    // info header's own size.
    put32(out, 54);
    put32(out, 40);
    put32(out, w);
    put32(out, h);
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    // Rows are written bottom-up, the surface's last row first, and each pixel's low byte goes
    // first (blue, green, red).
    for (std::int32_t y = s.height() - 1; y >= 0; --y) {
        std::string row;
        for (std::int32_t x = 0; x < s.width(); ++x) {
            const Pixel p = s.get(x, y);
            row.push_back(static_cast<char>(p & 0xFF));
            row.push_back(static_cast<char>((p >> 8) & 0xFF));
            row.push_back(static_cast<char>((p >> 16) & 0xFF));
        }
        row.resize(stride, '\0');
        out += row;
    }
    std::ofstream(path, std::ios::binary) << out;
}

// Decodes the BMPs of writeBmp; anything else is an error, as a real decoder would report.
class BmpLoader final : public PictureLoader {
public:
    LoadedPicture load(const std::string& path, const PictureLimits&) const override {
        // Every requested path is recorded, even when loading then fails; the field is mutable
        // because load is const.
        requested.push_back(path);
        std::ifstream in(path, std::ios::binary);
        if (!in) return {{}, "test loader: cannot open " + path};
        const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (data.size() < 54 || data.compare(0, 2, "BM") != 0) return {{}, "test loader: not a BMP: " + path};
        // Width and height are read from offsets 18 and 22; the limits argument is never
        // consulted.
        const auto w = static_cast<std::int32_t>(get32(data, 18));
        const auto h = static_cast<std::int32_t>(get32(data, 22));
        const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
        if (data.size() < 54 + stride * static_cast<std::size_t>(h)) return {{}, "test loader: short BMP: " + path};
        Surface s(w, h);
        for (std::int32_t y = 0; y < h; ++y) {
            // Row y of the surface is stored h - 1 - y rows into the data, which undoes writeBmp's
            // bottom-up order.
            const std::size_t row = 54 + stride * static_cast<std::size_t>(h - 1 - y);
            for (std::int32_t x = 0; x < w; ++x) {
                const std::size_t at = row + static_cast<std::size_t>(x) * 3;
                s.set(x, y,
                      static_cast<Pixel>(static_cast<std::uint8_t>(data[at])) |
                          static_cast<Pixel>(static_cast<std::uint8_t>(data[at + 1])) << 8 |
                          static_cast<Pixel>(static_cast<std::uint8_t>(data[at + 2])) << 16);
            }
        }
        return {std::move(s), {}};
    }
    mutable std::vector<std::string> requested;
};

// Answers with fixed pictures by path, whatever is on disk (sizes no real file should need).
class MapLoader final : public PictureLoader {
public:
    LoadedPicture load(const std::string& path, const PictureLimits&) const override {
        const auto it = pictures.find(path);
        if (it == pictures.end()) return {{}, "test loader: no picture " + path};
        return {it->second, {}};
    }
    std::map<std::string, Surface> pictures;
};

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        // One random number per process plus a counter keeps folder names apart, both across runs
        // and within a single run.
        static const unsigned run = std::random_device{}();
        path_ = std::filesystem::temp_directory_path() /
                ("nibblers-kinds-" + std::to_string(run) + "-" + std::to_string(counter++));
        // Anything left at that path is cleared before the folder is created.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // Errors go into the error_code, so the destructor never throws.
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& relative, const std::string& content) const {
        const auto p = path_ / relative;
        // Missing parent folders of `relative` are created first, and the full path is returned.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

inline bool existsOnDisk(const std::string& path) { return std::filesystem::is_regular_file(path); }

}  // namespace nib::testing
