/*
 * Reads and writes the settings file as a fixed sequence of fields, using FieldWriter and
 * FieldReader. formatSettings and parseSettings must handle the fields in the same order.
 * readSettingsFile turns every kind of failure into the defaults plus a message. saveSettings
 * writes the whole text to a temporary file and renames it over the target, removing the temporary
 * on failure.
 */
#include "settings/settings_file.hpp"

#include <cerrno>
#include <fstream>
#include <limits>
#include <system_error>

#include "settings/project_info.hpp"
#include "base/fields.hpp"
#include "base/file_read.hpp"

namespace nib {
namespace {

// When there is no cause, the problem is just the step. The braced list builds its members left to
// right, so the problem is formed before cause is moved into the third member.
SaveResult failure(const std::filesystem::path& file, std::string step, std::string cause) {
    return SaveResult{cause.empty() ? std::move(step) : step + ": " + cause, file, std::move(cause)};
}

// What the C library says about the last failure of a file stream (errno), as the system words it.
std::string lastStreamError() {
    // Copies errno at once so that building the message cannot change it; an errno of 0 gives an
    // empty cause.
    const int error = errno;
    return error != 0 ? std::generic_category().message(error) : std::string();
}

// Each read overload leaves `out` unchanged on failure and returns whether it read a value, so a
// chain of them stops at the first missing field.
bool read(FieldReader& r, std::int16_t& out) {
    const auto v = r.readInt16();
    if (v) out = *v;
    return v.has_value();
}

bool read(FieldReader& r, std::int32_t& out) {
    const auto v = r.readInt32();
    if (v) out = *v;
    return v.has_value();
}

bool read(FieldReader& r, std::string& out) {
    auto v = r.readText();
    if (v) out = std::move(*v);
    return v.has_value();
}

}  // namespace

std::string settingsHeader() {
    return "This file contains settings for the nibblers screensaver (" + std::string(kProjectWebAddress) +
           "). You may delete this file without trouble.";
}

std::optional<std::string> formatSettings(const Settings& s) {
    // The size check keeps the 16-bit kind count below from wrapping around.
    if (s.nibblerKinds.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) return std::nullopt;

    FieldWriter w;
    w.writeText(settingsHeader());
    w.writeNumber(s.numberOfNibblers);
    w.writeNumber(s.numberOfAngles);
    w.writeNumber(s.eatMode);
    w.writeNumber(s.colorMode);
    w.writeNumber(s.backgroundColor);
    w.writeText(s.imageFilename);
    w.writeNumber(s.imageMode);
    w.writeNumber(s.hunger);
    w.writeNumber(s.collisionDetection);
    w.writeNumber(s.interval);
    w.writeNumber(static_cast<std::int16_t>(s.nibblerKinds.size()));
    for (const KindEntry& kind : s.nibblerKinds) {
        w.writeText(kind.file);
        w.writeNumber(kind.ratio);
    }
    return w.text();
}

std::optional<Settings> parseSettings(std::string_view text) {
    FieldReader r(text);
    Settings s;
    std::string header;
    std::int16_t kindCount = 0;
    // The header is read but its text is not compared.
    const bool complete = read(r, header) && read(r, s.numberOfNibblers) && read(r, s.numberOfAngles) &&
                          read(r, s.eatMode) && read(r, s.colorMode) && read(r, s.backgroundColor) &&
                          read(r, s.imageFilename) && read(r, s.imageMode) && read(r, s.hunger) &&
                          read(r, s.collisionDetection) && read(r, s.interval) && read(r, kindCount);
    // A negative count is refused along with 0.
    if (!complete || kindCount < 1) return std::nullopt;

    s.nibblerKinds.assign(static_cast<std::size_t>(kindCount), KindEntry{});
    for (KindEntry& kind : s.nibblerKinds) {
        if (!read(r, kind.file) || !read(r, kind.ratio)) return std::nullopt;
    }
    // Whatever path the file gives kind 0 is replaced.
    s.nibblerKinds[0].file = kDefaultNibblerName;
    return s;
}

LoadedSettings readSettingsFile(const std::filesystem::path& file) {
    try {
        // No file yet is the usual start, not a problem to report.
        std::error_code ec;
        // symlink_status reports a link itself, so a dangling link is not treated as missing and
        // goes on to be read. A missing file returns the defaults with an empty problem.
        if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return {};
        const FileBytes read = readFileBytes(file, kMaxSettingsFileBytes);
        if (!read.ok()) return {Settings{}, "settings: " + read.problem + "; using the defaults"};
        if (auto settings = parseSettings(read.bytes)) return {std::move(*settings), {}};
        return {Settings{}, "settings: " + displayPath(file) + " is not a complete settings file; using the defaults"};
    } catch (const std::exception& e) {
        return {Settings{}, "settings: " + displayPath(file) + ": " + e.what() + "; using the defaults"};
    }
}

Settings loadSettings(const std::filesystem::path& file) { return readSettingsFile(file).settings; }

std::filesystem::path temporaryFileFor(const std::filesystem::path& file) {
    // The name gets ".tmp" added in the same folder, for example "nibblersConfig.cfg.tmp", so the
    // rename stays within one folder.
    auto temporary = file;
    temporary += ".tmp";
    return temporary;
}

SaveResult saveSettings(const Settings& settings, const std::filesystem::path& file) {
    try {
        // The text is formatted before anything on disk is touched, so a refused format changes
        // nothing.
        const auto text = formatSettings(settings);
        if (!text) return failure(file, "more nibbler kinds than the file's count can hold", {});

        std::error_code ec;
        const auto folder = file.parent_path();
        // A bare file name has no parent and is written in the current folder.
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, ec);
            if (ec) return failure(file, "cannot create " + displayPath(folder), ec.message());
        }

        const auto temporary = temporaryFileFor(file);
        {
            // errno is cleared first so that an older failure is not reported as this one's cause.
            errno = 0;
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out) return failure(file, "cannot open " + displayPath(temporary) + " for writing", lastStreamError());
            out.write(text->data(), static_cast<std::streamsize>(text->size()));
            // The close flushes the data, so the check after it also catches write errors that
            // show up only at that point.
            out.close();
            if (!out) {
                // The cause is taken before remove() can change errno and ec.
                const auto cause = lastStreamError();
                std::filesystem::remove(temporary, ec);
                return failure(file, "cannot write " + displayPath(temporary), cause);
            }
        }
        // Replaces an existing file in one step (MoveFileEx with replace on Windows).
        std::filesystem::rename(temporary, file, ec);
        if (ec) {
            // The message is copied before remove() reuses ec.
            const auto cause = ec.message();
            std::filesystem::remove(temporary, ec);
            return failure(file, "cannot replace " + displayPath(file), cause);
        }
        return SaveResult{};
    } catch (const std::exception& e) {
        return failure(file, "cannot save", e.what());
    }
}

}  // namespace nib
