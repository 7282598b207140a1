#pragma once
// Reading a whole file that a user named: only an ordinary file, and only up to a size that no
// real file of its kind reaches. A pipe would block the start-up until someone writes to it, a
// device such as /dev/zero never ends, and a folder has no bytes; each is refused with a reason
// by what the opened file turns out to be (see ordinary_file.hpp), never read.
#include <cstdint>
#include <filesystem>
#include <string>

namespace nib {

struct FileBytes {
    std::string bytes;
    std::string problem;  // empty when the bytes were read; otherwise names the file and the reason
    std::string cause;    // the reason alone ("it is a folder, not a file"), for a message that
                          // names the file itself; empty when the bytes were read
    bool ok() const { return problem.empty(); }
};

// The bytes of `file` when it is an ordinary file (or a link to one) of at most `limit` bytes.
// The limit holds even for a file that grows while it is read. Every reader of a file a user
// names goes through here (or through OrdinaryFile, when it reads piece by piece).
FileBytes readFileBytes(const std::filesystem::path& file, std::uintmax_t limit);

// Why `file` is not an ordinary file: "no file X", "X is a folder, not a file", "X is a pipe, a
// device or a socket, not a file"; empty when it is one.
std::string notAFileProblem(const std::filesystem::path& file);

// A name kept as text becomes a path through pathFromUtf8 (base/path_text.hpp), never through
// the narrow string's own conversion, which on Windows reads it in the ANSI code page.
FileBytes readFileBytes(const std::string&, std::uintmax_t) = delete;
FileBytes readFileBytes(const char*, std::uintmax_t) = delete;
std::string notAFileProblem(const std::string&) = delete;
std::string notAFileProblem(const char*) = delete;

// A path as text for messages (UTF-8 where the platform's paths are wide).
std::string displayPath(const std::filesystem::path& file);

}  // namespace nib
