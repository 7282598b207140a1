#pragma once
// The texts of the help and about dialog, and what its two link boxes show and open.
#include <string>
#include <string_view>

namespace nib {

inline constexpr std::string_view kHelpCaption = "Nibblers! Help";

// The help text: lines ended by CR LF, shown from its top in a scrollable, read-only box.
const std::string& helpText();

// The about text: seven lines, each ended by CR LF; lines 6 and 7 are the labels that the link
// boxes stand beside.
const std::string& aboutText();

// What the homepage and e-mail boxes show, and what a click on them opens.
std::string_view homepageText();
std::string_view emailText();
std::string_view homepageTarget();
std::string_view emailTarget();  // a "mailto:" address

// The help dialog sees every key first: Escape closes it, every other key is ignored there.
bool helpClosesOnKey(int keyCode);

}  // namespace nib
