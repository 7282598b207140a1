#pragma once
// Helpers shared by the fuzz targets: taking typed values from the input's bytes, and a scratch
// folder for targets whose reader takes a path.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace nib::fuzz {

// Takes values from the front of the input; once it is used up, every value is 0 or empty.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // Mostly a small value, now and then any 16-bit value: the corners stay reachable without
    // making every run a crowd of thousands.
    std::int16_t smallOrAny16(std::int16_t small) {
        const std::uint8_t pick = byte();
        return pick < 230 ? static_cast<std::int16_t>(u16() % (small + 1)) : i16();
    }
    // A text of up to `limit` bytes.
    std::string text(std::size_t limit) {
        const std::size_t n = std::min<std::size_t>(byte() % (limit + 1), size_ - pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    std::string_view rest() const { return {reinterpret_cast<const char*>(data_ + pos_), size_ - pos_}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A folder of this process's own, made on first use.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("nibblers-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

inline std::filesystem::path writeScratch(const std::string& name, std::string_view content) {
    const auto path = scratchFolder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

// A fuzz target states what must hold; a broken promise ends the run so the fuzzer keeps the input.
inline void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: broken: %s\n", what);
        std::abort();
    }
}

}  // namespace nib::fuzz
