#pragma once
// Nibblers in XScreenSaver's list of display modes: the `programs:` resource of ~/.xscreensaver.
// XScreenSaver lists only what that resource holds, so `nibblers --add-to-xscreensaver` adds the
// Nibblers line to it, once, and leaves every other line and comment as it was. Pure: the caller
// reads the files and writes the result.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nib {

struct XscreensaverListing {
    std::string text;          // ~/.xscreensaver as it is to be written
    int number = 0;            // Nibblers' place in the list, from 1 (xscreensaver-command -select N)
    bool added = false;        // the line was added now; false: it was there already
    bool switchedOff = false;  // listed with a leading '-', which random mode skips
    bool listCopied = false;   // the list came from XScreenSaver's defaults
    bool selected = false;     // mode and selected name Nibblers now
    std::string problem;       // when set, nothing is to be written
};

// `initFile` is ~/.xscreensaver, nullopt when there is none; `defaults` is XScreenSaver's
// app-defaults file, which gives the list when the init file has none. `command` is what
// XScreenSaver is to run. `select` also makes Nibblers the one display mode.
XscreensaverListing listInXscreensaver(std::optional<std::string_view> initFile,
                                       std::optional<std::string_view> defaults, std::string_view command, bool select);

// What XScreenSaver runs: the program, placed in its window. Empty when the path holds
// characters that XScreenSaver's command line would split or the shell would read.
std::string xscreensaverCommand(const std::filesystem::path& program);

// The lines saying what listInXscreensaver did to `file`.
std::string describeListing(const XscreensaverListing& listing, const std::filesystem::path& file,
                            const std::filesystem::path& defaultsFile);

// ---- The files of this user and system (settings/posix/xscreensaver_file.cpp). ----

// Where Nibblers stands with XScreenSaver for this user. `notInstalled` also when XScreenSaver's
// program or its defaults are missing: a removed package leaves its defaults behind.
enum class XscreensaverStatus { notInstalled, notListed, listed };
XscreensaverStatus xscreensaverStatus(const std::filesystem::path& program);

struct XscreensaverOutcome {
    std::string done;     // what was done
    std::string problem;  // why nothing was (then nothing was written); empty when it was done
    bool ok() const { return problem.empty(); }
};

// Lists `program` in ~/.xscreensaver ($HOME, else the password entry's home), from the
// app-defaults where XScreenSaver keeps them when the file has no list.
XscreensaverOutcome addToXscreensaver(const std::filesystem::path& program, bool select);

// The same for this very program: says what it did on `out` and returns 0, or says why not on
// `err` and returns 1.
int addToXscreensaver(bool select, std::FILE* out, std::FILE* err);

}  // namespace nib
