#include "base/file_read.hpp"

#include <system_error>

#include "base/ordinary_file.hpp"
#include "base/path_text.hpp"

namespace nib {

std::string displayPath(const std::filesystem::path& file) { return utf8FromPath(file); }

std::string notAFileReason(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return "no file " + displayPath(file);
    if (std::filesystem::is_regular_file(status)) return {};
    if (std::filesystem::is_directory(status)) return displayPath(file) + " is a folder, not a file";
    return displayPath(file) + " is a pipe, a device or a socket, not a file";
}

namespace {

std::string refusalReason(const std::filesystem::path& file, OrdinaryFile::Refusal refusal) {
    // Worded from what stands at the name now, as every other message about the file is.
    if (std::string reason = notAFileReason(file); !reason.empty()) return reason;
    switch (refusal) {
    case OrdinaryFile::Refusal::missing:
        return "no file " + displayPath(file);
    case OrdinaryFile::Refusal::folder:
        return displayPath(file) + " is a folder, not a file";
    case OrdinaryFile::Refusal::notAFile:
        return displayPath(file) + " is a pipe, a device or a socket, not a file";
    default:
        return "cannot open " + displayPath(file);
    }
}

}  // namespace

FileBytes readFileBytes(const std::filesystem::path& file, std::uintmax_t limit) {
    FileBytes out;
    OrdinaryFile in(file);
    if (!in.ok()) {
        out.problem = refusalReason(file, in.refusal());
        return out;
    }
    const auto tooLarge = [&] {
        return displayPath(file) + " is larger than " + std::to_string(limit) + " bytes, more than any such file holds";
    };
    if (in.size() > limit) {
        out.problem = tooLarge();
        return out;
    }
    // Read in pieces up to the end, so that a file that grows after it was opened cannot pass
    // the limit.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string& bytes = out.bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kPiece);
        const std::ptrdiff_t n = in.readAt(bytes.data() + had, kPiece, had);
        if (n < 0) {
            out.bytes.clear();
            out.problem = "cannot read " + displayPath(file);
            return out;
        }
        bytes.resize(had + static_cast<std::size_t>(n));
        if (bytes.size() > limit) {
            out.bytes.clear();
            out.problem = tooLarge();
            return out;
        }
        if (n == 0) break;
    }
    return out;
}

}  // namespace nib
