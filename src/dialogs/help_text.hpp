#pragma once
// The texts of the help and about dialog, and what its two links show and open.
#include <string>
#include <string_view>

#include "dialogs/key.hpp"
#include "settings/settings_location.hpp"

namespace nib {

// The help text for the platform the dialog runs on: lines ended by CR LF, shown from its top in
// a scrollable, read-only box. Installing, choosing the saver, where the settings file lives and
// which picture formats are read differ by platform; the rest is the same everywhere.
std::string helpText(Platform platform);

// The about text: seven lines, each ended by CR LF; lines 6 and 7 are the labels that the two
// links stand beside.
const std::string& aboutText();

// What the homepage and contact links show; a click opens exactly that address.
std::string_view homepageText();
std::string_view contactText();  // the project's issue tracker

// The help dialog sees every key first: Escape closes it, every other key is left to the
// controls.
bool helpClosesOnKey(Key key);

// A focused link opens with Enter or Space, as a click opens it.
bool linkOpensOnKey(Key key);

}  // namespace nib
