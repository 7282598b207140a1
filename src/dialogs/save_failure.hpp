#pragma once
// What the configure mode shows (titled errorTitle) when the settings could not be written.
#include <string>

#include "settings/settings_file.hpp"

namespace nib {

// The file, and the system's reason (or what went wrong, when the system gave none).
std::string saveFailureText(const SaveResult& result);

}  // namespace nib
