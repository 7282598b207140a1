/*
 * Edits the text of ~/.xscreensaver so that its `programs:` resource lists Nibblers, and turns the
 * outcome into messages. The text is split into lines while remembering whether it ended in a
 * newline. The last line naming a resource is found together with the continuation lines it
 * reaches. Its value is joined and split into entries, and each entry's program is checked. When
 * the init file has no list, the defaults' `programs:` lines are copied in first, under a header
 * if there was no file. A Nibblers line is appended only when none is found, `mode` and `selected`
 * are set when asked, and the lines are joined back.
 */
#include "settings/xscreensaver_list.hpp"

#include <algorithm>
#include <vector>

namespace nib {
namespace {

constexpr std::string_view kBlank = " \t";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    // `first` exists, so find_last_not_of succeeds too: "  ab \t" gives first 2 and last 3, so
    // substr(2, 2) is "ab".
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool blank(std::string_view text) { return trimmed(text).empty(); }

bool continues(std::string_view line) { return !line.empty() && line.back() == '\\'; }

struct Lines {
    std::vector<std::string> lines;
    bool endsWithNewline = true;

    explicit Lines(std::string_view text) {
        // Empty text counts as ending in a newline and yields no lines, so joined() gives "" back.
        // "a\n" gives the one line "a", and "a\nb" gives "a" and "b" with no final newline, so
        // joined() reproduces either text.
        endsWithNewline = text.empty() || text.back() == '\n';
        std::size_t start = 0;
        while (start < text.size()) {
            const auto end = text.find('\n', start);
            if (end == std::string_view::npos) {
                lines.emplace_back(text.substr(start));
                break;
            }
            lines.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    std::string joined() const {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            // A newline goes after every line except the last, and after the last too when the
            // text ended in one.
            if (i + 1 < lines.size() || endsWithNewline) out += '\n';
        }
        return out;
    }
};

// A resource's lines: from the one naming it to the last one its continuations reach.
struct Resource {
    std::size_t first = 0;
    std::size_t last = 0;
};

// The last line naming the resource `key` (the last one given is the one that holds). Lines
// inside another resource's continuation, and comments, name nothing.
std::optional<Resource> findResource(const std::vector<std::string>& lines, std::string_view key,
                                     std::initializer_list<std::string_view> prefixes) {
    std::optional<Resource> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        // The continuation span is measured on the untrimmed lines, since continues() looks at the
        // raw last character.
        std::size_t end = i;
        while (end + 1 < lines.size() && continues(lines[end])) ++end;
        for (const std::string_view prefix : prefixes) {
            const std::size_t n = prefix.size() + key.size();
            // `line.size() > n` keeps line[n] in range. The key must be followed directly by ':',
            // so "programsX:" and "programs :" do not match. With prefix "*", "*programs:" has n =
            // 9 and line[9] == ':'.
            if (line.size() > n && line.substr(0, prefix.size()) == prefix &&
                line.substr(prefix.size(), key.size()) == key && line[n] == ':') {
                // A later match overwrites an earlier one, so the last one in the file is
                // returned.
                found = Resource{i, end};
            }
        }
        // Jumping to the span's end keeps continuation lines from being read as resource names.
        i = end;
    }
    return found;
}

// The resource's value with the continuations joined, as XScreenSaver reads it.
std::string resourceValue(const std::vector<std::string>& lines, Resource r) {
    std::string value;
    for (std::size_t i = r.first; i <= r.last; ++i) {
        std::string_view line = lines[i];
        // The first line holds the ':' that findResource matched; everything after it, including
        // leading blanks, is kept.
        if (i == r.first) line.remove_prefix(line.find(':') + 1);
        // The continuation backslash is dropped and no newline is added, so the lines run straight
        // on into each other.
        if (continues(line)) line.remove_suffix(1);
        value += line;
    }
    return value;
}

std::vector<std::string> entries(std::string_view value) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        // Entries are separated by the two characters backslash and 'n', not by newlines. "a\nb\n"
        // (written that way) splits into "a", "b" and a trailing "". There is always at least one
        // entry, even for an empty value.
        const auto end = value.find("\\n", start);
        out.emplace_back(value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    return out;
}

// An entry is [-] [VISUAL:] ["Name"] command: is its program nibblers? `off` says whether a
// leading '-' switches it off.
bool isNibblers(std::string_view entry, bool& off) {
    entry = trimmed(entry);
    // For `- GL: "Nibblers" /usr/bin/nibblers --root`: the '-' sets `off`. "GL:" is dropped
    // because the character before the first blank or quote is ':'. The quoted name is skipped,
    // and "/usr/bin/nibblers" remains.
    off = !entry.empty() && entry.front() == '-';
    if (off) entry = trimmed(entry.substr(1));
    const auto word = entry.find_first_of(" \t\"");
    if (word != std::string_view::npos && word > 0 && entry[word - 1] == ':') entry = trimmed(entry.substr(word));
    if (!entry.empty() && entry.front() == '"') {
        const auto close = entry.find('"', 1);
        // A name with no closing quote leaves nothing, so such an entry is never Nibblers.
        entry = close == std::string_view::npos ? std::string_view{} : trimmed(entry.substr(close + 1));
    }
    std::string_view program = entry.substr(0, entry.find_first_of(kBlank));
    // Only the part after the last '/' is compared, so any folder holding the program matches.
    if (const auto slash = program.rfind('/'); slash != std::string_view::npos) program.remove_prefix(slash + 1);
    return program == "nibblers";
}

// Replaces the value of a one-line resource, or adds it before the line `before`.
void setResource(std::vector<std::string>& lines, std::string_view key, const std::string& value, std::size_t before) {
    // Only an unprefixed key is looked for. A continued old value loses its continuation lines and
    // becomes this one line.
    const std::string line = std::string(key) + ":\t\t" + value;
    if (const auto found = findResource(lines, key, {""})) {
        // Removes lines first+1 through last; the first line is overwritten below.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found->first) + 1,
                    lines.begin() + static_cast<std::ptrdiff_t>(found->last) + 1);
        lines[found->first] = line;
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(before), line);
    }
}

constexpr std::string_view kHeader =
    "# XScreenSaver Preferences File\n"
    "# Written by nibblers --add-to-xscreensaver: the list of display modes of XScreenSaver's\n"
    "# defaults, with Nibblers added. XScreenSaver takes every other setting from its defaults;\n"
    "# xscreensaver-settings writes them here when it saves.\n";

// The defaults' programs: lines, as ~/.xscreensaver writes them.
std::optional<std::vector<std::string>> defaultProgramLines(std::optional<std::string_view> defaults) {
    if (!defaults) return std::nullopt;
    const Lines lines(*defaults);
    // The app-defaults may spell the resource "*programs:", "XScreenSaver.programs:" or
    // "XScreenSaver*programs:".
    const auto found = findResource(lines.lines, "programs", {"*", "XScreenSaver.", "XScreenSaver*"});
    if (!found) return std::nullopt;
    std::vector<std::string> out(lines.lines.begin() + static_cast<std::ptrdiff_t>(found->first),
                                 lines.lines.begin() + static_cast<std::ptrdiff_t>(found->last) + 1);
    std::string& head = out.front();
    // Cutting everything before "programs:" drops the prefix and any leading blanks. The copy is
    // then found by the unprefixed search in listInXscreensaver.
    head.erase(0, head.find("programs:"));
    return out;
}

}  // namespace

std::string xscreensaverCommand(const std::filesystem::path& program) {
    const std::string path = program.string();
    // Only letters, digits and "/._+-,@" count as plain. A path with a space or quote, or an empty
    // path, gives an empty command.
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/._+-,@").find(c) != std::string_view::npos;
    });
    return plain ? path + " --root" : std::string{};
}

XscreensaverListing listInXscreensaver(std::optional<std::string_view> initFile,
                                       std::optional<std::string_view> defaults, std::string_view command,
                                       bool select) {
    XscreensaverListing out;
    // A missing init file is treated as empty text.
    Lines file(initFile.value_or(std::string_view{}));
    auto programs = findResource(file.lines, "programs", {""});
    if (!programs) {
        const auto copied = defaultProgramLines(defaults);
        if (!copied) {
            out.problem = defaults ? "XScreenSaver's defaults hold no list of display modes (programs:)"
                                   : "XScreenSaver's defaults were not found: is XScreenSaver installed?";
            return out;
        }
        if (!initFile) {
            // With no init file, the new file starts from the header, and the copied list follows
            // it.
            file = Lines(kHeader);
        }
        // Keeps a blank line between the existing text and the copied list.
        if (!file.lines.empty() && !blank(file.lines.back())) file.lines.emplace_back();
        file.lines.insert(file.lines.end(), copied->begin(), copied->end());
        // A blank line after the copy ends the list, the way XScreenSaver writes it.
        file.lines.emplace_back();
        file.endsWithNewline = true;
        // Searched again to get the list's line indexes in the rebuilt file.
        programs = findResource(file.lines, "programs", {""});
        out.listCopied = true;
    }

    const std::vector<std::string> listed = entries(resourceValue(file.lines, *programs));
    int number = 0;
    for (const std::string& entry : listed) {
        // Blank entries, such as the one after a final \n, get no number, matching how the list is
        // counted for `xscreensaver-command -select N`.
        if (blank(entry)) continue;
        ++number;
        bool off = false;
        // Only the first Nibblers entry is taken; later duplicates are left alone.
        if (out.number == 0 && isNibblers(entry, off)) {
            out.number = number;
            out.switchedOff = off;
        }
    }
    if (out.number == 0) {
        // The new line goes at the end, so its number is one past the count of non-blank entries;
        // with 12 entries it becomes 13.
        out.number = number + 1;
        out.added = true;
        // listed.back() is the text after the last \n. When it is not blank, the new line must
        // first close the open entry with its own \n.
        const bool tailOpen = !blank(listed.back());  // the last entry has no \n after it yet
        std::string line = "\t\t  \"Nibblers\"  " + std::string(command) + "\t\t    \\n";
        auto& lines = file.lines;
        // The resource spans several lines and its last reached line is blank. The new line,
        // ending in a backslash, goes before that blank line so the blank line still ends the
        // list.
        if (programs->last > programs->first && blank(lines[programs->last])) {
            // XScreenSaver's own form: every entry ends in \n\ and a blank line ends the list.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(programs->last),
                         (tailOpen ? "\\n" : "") + line + "\\");
        } else {
            // The app-defaults' form: the last line ends the list; it now continues to ours.
            std::string& last = lines[programs->last];
            // Any continuation backslash is removed before appending, so the line ends in exactly
            // one backslash that continues into the new line; the new line itself ends the list.
            if (continues(last)) last.pop_back();
            last += tailOpen ? " \\n\\" : "\\";
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(programs->last) + 1, line);
        }
    }
    if (select) {
        // Adding `mode` above `programs` shifts its lines down by one, hence the fresh search
        // before `selected`.
        setResource(file.lines, "mode", "one", programs->first);
        programs = findResource(file.lines, "programs", {""});
        // `selected` counts from 0, so number 5 is written as "selected: 4".
        setResource(file.lines, "selected", std::to_string(out.number - 1), programs->first);
        out.selected = true;
    }
    out.text = file.joined();
    return out;
}

std::string describeListing(const XscreensaverListing& listing, const std::filesystem::path& file,
                            const std::filesystem::path& defaultsFile) {
    // Each flag of the listing adds one sentence; the last sentence is always given.
    const std::string number = std::to_string(listing.number);
    std::string out;
    if (listing.listCopied) {
        out += "The list of display modes of " + file.string() + " is XScreenSaver's default one, from " +
               defaultsFile.string() + ".\n";
    }
    if (listing.added) {
        out += "Added Nibblers to XScreenSaver's display modes in " + file.string() + ", as number " + number + ".\n";
    } else {
        out += "Nibblers is already number " + number + " of XScreenSaver's display modes in " + file.string() +
               "; that line is left as it was.\n";
    }
    if (listing.switchedOff) {
        out += "It is switched off there (a '-' before it): random mode skips it; tick it in xscreensaver-settings.\n";
    }
    if (listing.selected)
        out += "It is now XScreenSaver's one display mode (mode: one, selected: " + std::to_string(listing.number - 1) +
               ").\n";
    out += "xscreensaver-settings lists it as \"Nibblers\"; xscreensaver-command -select " + number + " runs it now.\n";
    return out;
}

}  // namespace nib
