#pragma once
// Where the project lives and how to reach its makers: the settings file's header, the help
// dialog's links and the version resource all take them from here.
#include <string_view>

namespace nib {

inline constexpr std::string_view kProjectWebAddress = "https://github.com/nibblers-saver/nibblers";
inline constexpr std::string_view kContactEmail = "nibblers-saver@users.noreply.github.com";
inline constexpr std::string_view kContactMailto = "mailto:nibblers-saver@users.noreply.github.com";

// The settings reader takes the header line as one field, so it must hold no comma.
static_assert(kProjectWebAddress.find(',') == std::string_view::npos);

}  // namespace nib
