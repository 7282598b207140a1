/*
 * Reads a whole ordinary file through OrdinaryFile, up to a byte limit the caller sets, and words
 * each refusal twice. problem names the file, while cause speaks of "it". The limit is checked
 * against the opened file's size and again after every 64 KiB piece. A file that could not be
 * opened is described by what stands at its name when the message is made, falling back to the
 * kind of problem the open reported.
 */
#include "base/file_read.hpp"

#include <system_error>

#include "base/ordinary_file.hpp"
#include "base/path_text.hpp"

namespace nib {

std::string displayPath(const std::filesystem::path& file) { return utf8FromPath(file); }


// status follows links, so a link to an ordinary file counts as one. Any error from status is
// worded as a missing file.
std::string notAFileProblem(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return "no file " + displayPath(file);
    if (std::filesystem::is_regular_file(status)) return {};
    if (std::filesystem::is_directory(status)) return displayPath(file) + " is a folder, not a file";
    return displayPath(file) + " is a pipe, a device or a socket, not a file";
}

namespace {

std::string problemText(const std::filesystem::path& file, OrdinaryFile::Problem problem) {
    // Worded from what stands at the name now, as every other message about the file is.
    if (std::string now = notAFileProblem(file); !now.empty()) return now;
    switch (problem) {
    case OrdinaryFile::Problem::missing:
        return "no file " + displayPath(file);
    case OrdinaryFile::Problem::folder:
        return displayPath(file) + " is a folder, not a file";
    case OrdinaryFile::Problem::notAFile:
        return displayPath(file) + " is a pipe, a device or a socket, not a file";
    default:
        return "cannot open " + displayPath(file);
    }
}

// The same, worded about "it", from what the opened file turned out to be.
std::string causeOf(const OrdinaryFile& in) {
    switch (in.problem()) {
    case OrdinaryFile::Problem::missing:
        return "there is no such file";
    case OrdinaryFile::Problem::folder:
        return "it is a folder, not a file";
    case OrdinaryFile::Problem::notAFile:
        return "it is a pipe, a device or a socket, not a file";
    default:
        return in.cause().empty() ? "it cannot be opened" : "it cannot be opened: " + in.cause();
    }
}

}  // namespace

FileBytes readFileBytes(const std::filesystem::path& file, std::uintmax_t limit) {
    FileBytes out;
    // Clears any bytes already read, so a failed result never carries part of a file.
    const auto fail = [&](std::string problem, std::string cause) {
        out.bytes.clear();
        out.problem = std::move(problem);
        out.cause = std::move(cause);
        return std::move(out);
    };
    OrdinaryFile in(file);
    if (!in.ok()) return fail(problemText(file, in.problem()), causeOf(in));
    const auto tooLarge = [&] {
        return fail(
            displayPath(file) + " is larger than " + std::to_string(limit) + " bytes, more than any such file holds",
            "it holds more than the " + std::to_string(limit) + " bytes such a file may have here");
    };
    // Refuses a file that is already too large before reading a single byte.
    if (in.size() > limit) return tooLarge();
    // Read in pieces up to the end, so that a file that grows after it was opened cannot pass
    // the limit.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string& bytes = out.bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        // Grows the buffer by a whole piece, then cuts it back to what was read. With a limit of
        // 100, a first read of 150 bytes leaves 150 > 100, and tooLarge ends it.
        bytes.resize(had + kPiece);
        const std::ptrdiff_t n = in.readAt(bytes.data() + had, kPiece, had);
        if (n < 0) return fail("cannot read " + displayPath(file), "it cannot be read: " + in.cause());
        bytes.resize(had + static_cast<std::size_t>(n));
        if (bytes.size() > limit) return tooLarge();
        // Only a read of zero bytes ends the loop, so even a file of exactly limit bytes takes one
        // more read.
        if (n == 0) break;
    }
    return out;
}

}  // namespace nib
