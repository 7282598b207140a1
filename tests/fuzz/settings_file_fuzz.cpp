// The settings file as a user may have edited it: whatever loads must save and load back equal.
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "settings/settings_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto loaded = parseSettings(text);
    if (!loaded) return 0;
    fuzz::check(!loaded->nibblerKinds.empty(), "a loaded file has at least one kind");
    fuzz::check(loaded->nibblerKinds[0].file == kDefaultNibblerName, "kind 0 is the built-in one");
    const auto saved = formatSettings(*loaded);
    fuzz::check(saved.has_value(), "loaded settings can be saved");
    const auto reloaded = parseSettings(*saved);
    fuzz::check(reloaded.has_value() && *reloaded == *loaded, "saved settings load back equal");
    fuzz::check(formatSettings(*reloaded) == saved, "a second save writes the same bytes");
    return 0;
}
