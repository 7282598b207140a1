#pragma once
// Where the project lives and how to reach its makers: the settings file's header, the help
// dialog's links and the version resource all take them from here.
#include <string_view>

namespace nib {

inline constexpr std::string_view kProjectWebAddress = "https://github.com/nibblers-saver/nibblers";
// Questions and reports go to the project's issue tracker, where its makers read them.
inline constexpr std::string_view kIssueTrackerAddress = "https://github.com/nibblers-saver/nibblers/issues";

// The settings reader takes the header line as one field, so it must hold no comma.
static_assert(kProjectWebAddress.find(',') == std::string_view::npos);
static_assert(kIssueTrackerAddress.substr(0, kProjectWebAddress.size()) == kProjectWebAddress &&
              kIssueTrackerAddress.substr(kProjectWebAddress.size()) == "/issues");

}  // namespace nib
