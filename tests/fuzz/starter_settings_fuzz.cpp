// The idle starter's settings file (~/.config/nibblers/starter.conf): any bytes give settings in
// their ranges and a list of what was not understood; never a crash. What the settings program
// writes from them reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "idle/starter_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib::idle;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadStarterSettings read = parseStarterSettings(text);
    if (read.settings.idleMinutes < kMinIdleMinutes || read.settings.idleMinutes > kMaxIdleMinutes) std::abort();
    // A locker with a line end in it would not survive the file: it never comes from one.
    if (read.settings.lockCommand.find('\n') != std::string_view::npos) std::abort();
    if (parseStarterSettings(formatStarterSettings(read.settings)).settings != read.settings) std::abort();
    return 0;
}
