#include "base/file_read.hpp"

#include <fstream>
#include <system_error>

namespace nib {

std::string displayPath(const std::filesystem::path& file) {
    const auto utf8 = file.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string notAFileReason(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return "no file " + displayPath(file);
    if (std::filesystem::is_regular_file(status)) return {};
    if (std::filesystem::is_directory(status)) return displayPath(file) + " is a folder, not a file";
    return displayPath(file) + " is a pipe, a device or a socket, not a file";
}

FileBytes readFileBytes(const std::filesystem::path& file, std::uintmax_t limit) {
    FileBytes out;
    // Tested before opening: opening a pipe for reading waits for a writer.
    if (std::string reason = notAFileReason(file); !reason.empty()) {
        out.problem = std::move(reason);
        return out;
    }
    const auto tooLarge = [&] {
        return displayPath(file) + " is larger than " + std::to_string(limit) + " bytes, more than any such file holds";
    };
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(file, ec); !ec && size > limit) {
        out.problem = tooLarge();
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out.problem = "cannot open " + displayPath(file);
        return out;
    }
    // Read in pieces, so that a file that grows after its size was asked cannot pass the limit.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string& bytes = out.bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kPiece);
        in.read(bytes.data() + had, static_cast<std::streamsize>(kPiece));
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > limit) {
            out.bytes.clear();
            out.problem = tooLarge();
            return out;
        }
        if (!in) break;
    }
    if (in.bad()) {
        out.bytes.clear();
        out.problem = "cannot read " + displayPath(file);
    }
    return out;
}

}  // namespace nib
