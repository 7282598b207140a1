#pragma once
// The command line of nibblers-make-kind: one table of its options, which the parser, --help and
// the manual page's test all read (as the saver's options are kept).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kinds/kind_maker.hpp"

namespace nib {

struct MakeKindOptions {
    std::vector<std::string> pictures;
    KindRecipe recipe;
    std::string output;   // --output: the .nibbler file; empty: beside the first picture
    std::string preview;  // --preview: the folder; empty: none
    std::int16_t angles = 16;
    bool force = false;
    bool help = false;
    std::string problem;  // what is wrong with the command line; empty when nothing is
};

class MakeKindParse;

// One option: its place in the parser, --help and the manual page's checked list.
struct MakeKindOptionRow {
    std::string_view name;   // "--size"
    std::string_view alias;  // another spelling ("-h"), or empty
    std::string_view value;  // the value's name ("N"), empty when it takes none
    struct Range {
        std::int64_t min = 0;
        std::int64_t max = 0;
    };
    std::optional<Range> range;  // the numbers the help and the manual name
    std::string_view help;       // its text in --help; '\n' starts a further line
    void (*apply)(MakeKindParse& parse, std::string_view value);
};

std::span<const MakeKindOptionRow> makeKindOptionTable();

// `arguments` excludes the program's name. Words that do not start with "--" (and everything
// after "--") are pictures.
MakeKindOptions parseMakeKindOptions(const std::vector<std::string>& arguments);

// The text of --help, also shown after a wrong command line.
std::string makeKindUsage();

}  // namespace nib
