// The settings dialog's rules on anything a user can type, paste or click: texts of any bytes in
// the numeric fields, kinds added, selected, weighted and removed in any order, then Ok. What Ok
// stores is always within the dialog's ranges, with kind lists that agree, and saves and loads
// back equal.
#include <cmath>
#include <cstdint>
#include <string>

#include "dialogs/numeric_text.hpp"
#include "dialogs/settings_form.hpp"
#include "fuzz_support.hpp"
#include "settings/setting_ranges.hpp"
#include "settings/settings_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nib;
    fuzz::Bytes in(data, size);
    SettingsForm form;
    form.fillFields(Settings{}, [](const std::string&) { return true; });
    constexpr NumericField kFields[] = {NumericField::NumberOfNibblers, NumericField::Hunger, NumericField::Angles,
                                        NumericField::Interval, NumericField::NibblerRatio};
    for (int step = 0; step < 24 && !in.rest().empty(); ++step) {
        switch (in.byte() % 8) {
        case 0: {  // typed: only what the key filter lets through reaches the text
            std::string& text = form.text(kFields[in.byte() % 5]);
            for (const char c : in.text(12)) {
                if (numericFieldTakes(Key::character, static_cast<unsigned char>(c))) text += c;
            }
            break;
        }
        case 1: {  // pasted
            const std::string clip = in.text(16);
            if (const auto digits = pastedDigits(clip)) {
                fuzz::check(isPlainDigits(*digits), "a paste puts digits only");
                form.text(kFields[in.byte() % 5]) = *digits;
            }
            break;
        }
        case 2: {  // any text at all, as another program could set it
            const std::string text = in.text(20);
            const double value = numericValue(text);
            fuzz::check(!std::isnan(value), "a field's value is a number");
            form.text(kFields[in.byte() % 5]) = text;
            break;
        }
        case 3:
            form.fieldLostFocus(kFields[in.byte() % 5]);
            break;
        case 4:
            form.nibblerAdded(in.text(10));
            break;
        case 5:
            form.selectEntry(static_cast<int>(in.byte() % 8) - 1);
            break;
        case 6:
            if (form.nibblerRemoveEnabled) form.removeNibbler();
            break;
        default:
            if (form.canChangeNibblerFile()) form.nibblerFileChosen(in.text(10));
            break;
        }
        fuzz::check(form.listEntries.size() == form.editKinds.size(), "the list shows every kind once");
    }
    Settings stored;
    form.ok(stored);
    fuzz::check(stored.numberOfNibblers >= kNibblerCountRange.min, "the count is corrected");
    fuzz::check(stored.numberOfAngles >= kAnglesRange.min && stored.numberOfAngles <= kAnglesRange.max,
                "angles in range");
    fuzz::check(stored.hunger >= kHungerRange.min && stored.hunger <= kHungerRange.max, "hunger in range");
    fuzz::check(stored.interval >= kIntervalRange.min && stored.interval <= kIntervalRange.max, "interval in range");
    fuzz::check(!stored.nibblerKinds.empty(), "at least one kind");
    fuzz::check(stored.nibblerKinds[0].file == kDefaultNibblerName, "kind 0 stays the built-in one");
    for (const KindEntry& kind : stored.nibblerKinds) {
        fuzz::check(kind.ratio >= kNibblerRatioRange.min && kind.ratio <= kNibblerRatioRange.max, "ratios in range");
    }
    const auto saved = formatSettings(stored);
    fuzz::check(saved.has_value(), "stored settings can be saved");
    const auto loaded = parseSettings(*saved);
    fuzz::check(loaded.has_value() && *loaded == stored, "saved settings load back equal");
    return 0;
}
