#pragma once
// Where the project lives, how to reach its makers and which version this is: the settings
// file's header, the help dialog's links and about box, and --version all take them from here.
#include <string_view>

#include "settings/project_version.hpp"

namespace nib {

// The month of the version that kVersionText names, as the about box shows it.
inline constexpr std::string_view kVersionMonth = "May 2003";

inline constexpr std::string_view kProjectWebAddress = "https://github.com/nibblers-saver/nibblers";
// Questions and reports go to the project's issue tracker, where its makers read them.
inline constexpr std::string_view kIssueTrackerAddress = "https://github.com/nibblers-saver/nibblers/issues";

// The settings reader takes the header line as one field, so it must hold no comma.
static_assert(kProjectWebAddress.find(',') == std::string_view::npos);
static_assert(kIssueTrackerAddress.substr(0, kProjectWebAddress.size()) == kProjectWebAddress &&
              kIssueTrackerAddress.substr(kProjectWebAddress.size()) == "/issues");

}  // namespace nib
