/*
 * Parses nibblers-make-kind's command line from one table, kOptions. Each row gives an option's
 * name, alias, value name, range, help text and an apply function. parseMakeKindOptions looks each
 * word up in the table and passes its value to the row's apply. The apply writes into
 * MakeKindOptions through a MakeKindParse, and the first problem recorded ends the parse.
 * makeKindUsage builds the --help text from the same rows, and makeKindOptionTable hands the rows
 * to other readers.
 */
#include "app/make_kind/make_kind_options.hpp"

#include <charconv>
#include <system_error>

#include "base/path_text.hpp"
#include "base/file_read.hpp"
#include "engine/sprite.hpp"

namespace nib {

// The state that the apply functions share: the options being filled, and the name of the option
// whose value is being read, which number's messages quote.
class MakeKindParse {
public:
    explicit MakeKindParse(MakeKindOptions& out) : out_(out) {}

    MakeKindOptions& out() { return out_; }
    // Where a value goes once it reads as a whole number; otherwise the problem says so.
    std::optional<std::int32_t> number(std::string_view text) {
        std::int32_t value = 0;
        // A number is accepted only when the whole text is consumed: "12px" stops at 'p', "" is
        // refused, and a value too big for 32 bits gives result_out_of_range, so all three fail.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc{} && end == text.data() + text.size() && !text.empty()) return value;
        fail(std::string(option_) + " takes a whole number, not \"" + std::string(text) + "\"");
        return std::nullopt;
    }
    void fail(std::string problem) {
        // Only the first problem is kept, so a later failure never hides the one that stopped the
        // parse.
        if (out_.problem.empty()) out_.problem = std::move(problem);
    }
    void setOption(std::string_view option) { option_ = option; }

private:
    MakeKindOptions& out_;
    // The view points at a row's name, and those names are literals in the constant table, so they
    // outlive the parse.
    std::string_view option_;
};

namespace {

using Row = MakeKindOptionRow;

// The parser does not enforce a row's range. --angles checks its own range, while --size and
// --alpha-threshold store any whole number.
constexpr Row kOptions[] = {
    {"--facing",
     {},
     "up|right|down|left|DEGREES",
     std::nullopt,
     "the way the drawn creature faces (degrees clockwise\nfrom up; default up); the frames are turned to face up",
     [](MakeKindParse& p, std::string_view v) {
         if (const auto facing = parseFacing(v)) {
             p.out().recipe.facing = *facing;
         } else {
             // The message quotes the bad value, for example: --facing takes up, right, down, left
             // or a number of degrees, not "north".
             p.fail("--facing takes up, right, down, left or a number of degrees, not \"" + std::string(v) + "\"");
         }
     }},
    {"--size",
     {},
     "N",
     Row::Range{kMinMadeFrame, kMaxMadeFrame},
     "frames of N x N pixels (4 to 4096); default: the drawing's scale",
     [](MakeKindParse& p, std::string_view v) {
         // The range is the kind maker's to refuse, with its reason.
         if (const auto n = p.number(v)) p.out().recipe.size = *n;
     }},
    {"--alpha-threshold",
     {},
     "N",
     Row::Range{1, 255},
     "a pixel is opaque from this alpha on (1 to 255; default 128)",
     [](MakeKindParse& p, std::string_view v) {
         if (const auto n = p.number(v)) p.out().recipe.alphaThreshold = *n;
     }},
    {"--mouth",
     {},
     "N",
     std::nullopt,
     "the mouth distance (default: the front of the creature)",
     [](MakeKindParse& p, std::string_view v) {
         if (const auto n = p.number(v)) p.out().recipe.mouthDist = *n;
     }},
    {"--radius",
     {},
     "N",
     std::nullopt,
     "the collision radius (default: the radius of the disc that\nholds the creature)",
     [](MakeKindParse& p, std::string_view v) {
         if (const auto n = p.number(v)) p.out().recipe.minDist = *n;
     }},
    {"--output",
     {},
     "FILE.nibbler",
     std::nullopt,
     "where to write the kind (its strip goes beside it, as .bmp)",
     [](MakeKindParse& p, std::string_view v) { p.out().output = std::string(v); }},
    {"--force",
     {},
     {},
     std::nullopt,
     "replace files that are there already",
     [](MakeKindParse& p, std::string_view) { p.out().force = true; }},
    {"--preview",
     {},
     "DIR",
     std::nullopt,
     "also write what the saver will show into DIR: every heading of\nevery frame with mouth and collision circle, "
     "and a short run",
     [](MakeKindParse& p, std::string_view v) { p.out().preview = std::string(v); }},
    {"--angles",
     {},
     "N",
     Row::Range{4, kMaxAngles},
     "headings in the preview (4 to 360; default 16)",
     [](MakeKindParse& p, std::string_view v) {
         const auto n = p.number(v);
         if (!n) return;
         // The range is checked before the narrowing cast to int16_t, so a number like 70000 is
         // refused rather than wrapped.
         if (*n < 4 || *n > kMaxAngles) {
             p.fail("--angles takes 4 to " + std::to_string(kMaxAngles));
         } else {
             p.out().angles = static_cast<std::int16_t>(*n);
         }
     }},
    {"--help", "-h", {}, std::nullopt, "this text", [](MakeKindParse& p, std::string_view) { p.out().help = true; }},
};

const Row* rowNamed(std::string_view word) {
    for (const Row& row : kOptions) {
        // The empty-alias check keeps an empty argument from matching the first row without an
        // alias. Such a word falls through to become a picture.
        if (word == row.name || (!row.alias.empty() && word == row.alias)) return &row;
    }
    return nullptr;
}

}  // namespace

std::span<const MakeKindOptionRow> makeKindOptionTable() { return kOptions; }

MakeKindOptions parseMakeKindOptions(const std::vector<std::string>& arguments) {
    MakeKindOptions out;
    MakeKindParse parse(out);
    for (std::size_t i = 0; i < arguments.size() && out.problem.empty(); ++i) {
        const std::string& word = arguments[i];
        const Row* row = rowNamed(word);
        // "--" counts only when no row claims it. Everything after it becomes a picture, even
        // words that start with "--".
        if (row == nullptr && word == "--") {
            out.pictures.insert(out.pictures.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                arguments.end());
            break;
        }
        // Words not starting with "--" are pictures, including single-dash words: "-h" matches
        // --help's alias, but "-v" is a picture.
        if (row == nullptr && (word.size() < 2 || word.compare(0, 2, "--") != 0)) {
            out.pictures.push_back(word);
            continue;
        }
        if (row == nullptr) {
            parse.fail("unknown option " + word);
            break;
        }
        // The row's own name is stored, so a message names "--help" even when "-h" was typed.
        parse.setOption(row->name);
        if (row->value.empty()) {
            row->apply(parse, {});
            continue;
        }
        // The word after a value option is always taken as its value, whatever it looks like.
        if (i + 1 >= arguments.size()) {
            parse.fail(word + " needs a value");
            break;
        }
        row->apply(parse, arguments[++i]);
    }
    // After a problem, the fields filled so far are returned unchecked; the caller looks only at
    // the problem.
    if (!out.problem.empty()) return out;
    if (!out.help && out.pictures.empty()) {
        out.problem = "no picture given";
    } else if (!out.output.empty() && pathFromUtf8(out.output).extension() != ".nibbler") {
        out.problem = "--output must name a .nibbler file";
    }
    return out;
}

std::string makeKindUsage() {
    std::string text =
        "usage: nibblers-make-kind [options] PICTURE [PICTURE...]\n"
        "  Makes a nibbler kind from a picture with transparency (PNG, GIF, ...), from several pictures\n"
        "  taken as its frames in order, or from an animation (an animated GIF) whose frames it takes\n"
        "  in order. Writes NAME.nibbler and its strip NAME.bmp beside the first picture.\n"
        "options:\n";
    constexpr std::size_t kHelpColumn = 31;
    for (const Row& row : kOptions) {
        std::string left = "  " + std::string(row.name);
        if (!row.value.empty()) left += " " + std::string(row.value);
        // Each left part is padded out to the help column when at least two spaces remain, and
        // otherwise gets two spaces. For example, "  --alpha-threshold N" is 21 characters and
        // gets 10 spaces.
        left += left.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - left.size(), ' ') : std::string("  ");
        text += left;
        // Each '\n' in the help text starts a new line indented by 31 spaces, so continuation
        // lines line up under the column.
        for (const char c : row.help) text += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        text += "\n";
    }
    return text;
}

}  // namespace nib
