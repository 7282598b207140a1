/*
 * Holds the dialog's rules as plain data changes, with no toolkit calls. Numeric texts are
 * corrected against the ranges of kNumericFields when a field loses focus or on Ok, and storing
 * clamps and rounds again, so settings stay in range even if the texts were never checked. The
 * kinds list works on editKinds, a copy that only storeFields writes back. refreshList and
 * selectEntry keep listEntries, listIndex, the path and ratio texts and the two enabled flags in
 * step with that copy.
 */
#include "dialogs/settings_form.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/numeric.hpp"
#include "dialogs/numeric_text.hpp"
#include "settings/setting_ranges.hpp"

namespace nib {
namespace {

// The setting ranges are narrowed to 32-bit integers here; rangeOf widens them back to double for
// comparing with parsed text.
constexpr NumericFieldInfo fieldInfo(NumericField field, DialogItem box, SettingRange range) {
    return {field, box, static_cast<std::int32_t>(range.min), static_cast<std::int32_t>(range.max)};
}

// The ranges the Linux program's options use too. The count has no upper correction of its own,
// but it is stored in 16 bits.
constexpr std::array kNumericFields{
    fieldInfo(NumericField::NumberOfNibblers, DialogItem::numberBox, kNibblerCountRange),
    fieldInfo(NumericField::Hunger, DialogItem::hungerBox, kHungerRange),
    fieldInfo(NumericField::Angles, DialogItem::anglesBox, kAnglesRange),
    fieldInfo(NumericField::Interval, DialogItem::intervalBox, kIntervalRange),
    fieldInfo(NumericField::NibblerRatio, DialogItem::ratioBox, kNibblerRatioRange),
};
constexpr double kHighCount = 100;

struct Range {
    double min;
    double max;
};

// Evaluated at compile time for the constants below; a field missing from kNumericFields would get
// the range 0 to 0.
constexpr Range rangeOf(NumericField field) {
    for (const auto& info : kNumericFields) {
        if (info.field == field) return Range{static_cast<double>(info.minimum), static_cast<double>(info.maximum)};
    }
    return Range{0, 0};
}

constexpr Range kCountField = rangeOf(NumericField::NumberOfNibblers);
constexpr Range kAnglesField = rangeOf(NumericField::Angles);
constexpr Range kHungerField = rangeOf(NumericField::Hunger);
constexpr Range kIntervalField = rangeOf(NumericField::Interval);
constexpr Range kRatioField = rangeOf(NumericField::NibblerRatio);

std::string decimal(std::int64_t value) { return std::to_string(value); }

// Below the range the text becomes its minimum, above it its maximum. Text that typing cannot
// produce (it was pasted) becomes the number it stands for, so the field shows what is stored.
void correct(std::string& text, Range range) {
    const double value = numericValue(text);
    // Example with a range of 1 to 50: "0" becomes "1", "75" becomes "50", " 7.5" is in range but
    // not plain digits and becomes "8", and "6.5" becomes "6", since halves round to the even
    // neighbour. Text with no number in front reads as 0 and is handled like "0".
    if (value < range.min) {
        text = decimal(static_cast<std::int64_t>(range.min));
    } else if (value > range.max) {
        text = decimal(static_cast<std::int64_t>(range.max));
    } else if (!isPlainDigits(text)) {
        text = decimal(static_cast<std::int64_t>(roundHalfEven(value)));
    }
}

// The stored value of a field, always inside its range even when the fields were not checked.
double storedValue(const std::string& text, Range range) {
    // Clamped before rounding, so an infinity from huge text becomes the range's end before the
    // integer cast in the callers.
    return roundHalfEven(std::clamp(numericValue(text), range.min, range.max));
}

std::int16_t stored16(const std::string& text, Range range) {
    return static_cast<std::int16_t>(storedValue(text, range));
}

// A hand-edited file may hold a value no option shows; the default option is shown then.
int choice(std::int16_t value, int count) { return value >= 0 && value < count ? value : 0; }

}  // namespace

std::span<const NumericFieldInfo> numericFields() { return kNumericFields; }

const NumericFieldInfo* numericFieldOf(DialogItem box) {
    for (const auto& info : kNumericFields) {
        if (info.box == box) return &info;
    }
    return nullptr;
}

void SettingsForm::fillFields(const Settings& settings, const FileExists& isPlainFile) {
    numberOfNibblersText = decimal(settings.numberOfNibblers);
    anglesText = decimal(settings.numberOfAngles);
    eatChoice = choice(settings.eatMode, 2);
    colorChoice = choice(settings.colorMode, 2);
    swatchColor = settings.backgroundColor;
    // A stored image that is missing leaves editImageFilename empty and the "no image" caption
    // shown, so Ok stores no image file.
    if (!settings.imageFilename.empty() && isPlainFile && isPlainFile(settings.imageFilename)) {
        editImageFilename = settings.imageFilename;
        imageFilenameText = settings.imageFilename;
    }
    imageChoice = choice(settings.imageMode, 3);
    hungerText = decimal(settings.hunger);
    // Only 0 shows unchecked: any value the box cannot show falls back to the default, checked.
    collisionChecked = settings.collisionDetection != 0;
    intervalText = decimal(settings.interval);

    editKinds = settings.nibblerKinds;
    refreshList();
    // Selecting the first kind also fills nibblerPathText and nibblerRatioText, which have no
    // setting of their own.
    selectEntry(editKinds.empty() ? -1 : 0);
}

CheckOutcome SettingsForm::checkFields() {
    CheckOutcome outcome;
    correct(numberOfNibblersText, kCountField);
    // Tested on the corrected text, so pasted " 150" counts as 150. highCountWarned stays set for
    // the form's lifetime, so the warning is asked for at most once per opening.
    if (numericValue(numberOfNibblersText) > kHighCount && !highCountWarned) {
        outcome.showHighCountWarning = true;
        highCountWarned = true;
    }
    correct(anglesText, kAnglesField);
    correct(hungerText, kHungerField);
    correct(intervalText, kIntervalField);
    correct(nibblerRatioText, kRatioField);
    // The ratio has to reach the selected kind before refreshList, because refreshList reselects
    // the entry and refills nibblerRatioText from the kind, which would undo an unsaved edit.
    if (listIndex >= 0 && listIndex < kindCount()) {
        editKinds[static_cast<std::size_t>(listIndex)].ratio = stored16(nibblerRatioText, kRatioField);
    }
    refreshList();
    return outcome;
}

void SettingsForm::storeFields(Settings& settings) const {
    settings.numberOfNibblers = stored16(numberOfNibblersText, kCountField);
    settings.numberOfAngles = stored16(anglesText, kAnglesField);
    settings.eatMode = static_cast<std::int16_t>(eatChoice);
    settings.colorMode = static_cast<std::int16_t>(colorChoice);
    settings.backgroundColor = swatchColor;
    settings.imageFilename = editImageFilename;
    settings.imageMode = static_cast<std::int16_t>(imageChoice);
    settings.hunger = stored16(hungerText, kHungerField);
    settings.collisionDetection = collisionChecked ? 1 : 0;
    // The interval is the one numeric setting stored in 32 bits instead of 16.
    settings.interval = static_cast<std::int32_t>(storedValue(intervalText, kIntervalField));
    settings.nibblerKinds = editKinds;
}

std::string& SettingsForm::text(NumericField field) {
    switch (field) {
    case NumericField::NumberOfNibblers:
        return numberOfNibblersText;
    case NumericField::Hunger:
        return hungerText;
    case NumericField::Angles:
        return anglesText;
    case NumericField::Interval:
        return intervalText;
    case NumericField::NibblerRatio:
        break;
    }
    return nibblerRatioText;
}

// Reuses the non-const switch; only a reference to an existing member comes back, and nothing is
// written through it.
const std::string& SettingsForm::text(NumericField field) const { return const_cast<SettingsForm&>(*this).text(field); }

CheckOutcome SettingsForm::fieldLostFocus(NumericField field) {
    const CheckOutcome outcome = checkFields();
    if (field == NumericField::NibblerRatio) refreshList();
    return outcome;
}

FormAction SettingsForm::keyDown(Key key, ItemKind focused) {
    switch (key) {
    case Key::escape:
        return FormAction::Cancel;
    case Key::enter:
        // The system buttons count as buttons here too, so Enter on one presses it instead of
        // closing the dialog.
        return focused == ItemKind::button || focused == ItemKind::defaultButton || focused == ItemKind::systemButton
                   ? FormAction::PressFocused
                   : FormAction::Ok;
    default:
        return FormAction::None;
    }
}

CheckOutcome SettingsForm::ok(Settings& settings) {
    const CheckOutcome outcome = checkFields();
    storeFields(settings);
    return outcome;
}

void SettingsForm::colorDialogOpening() { colorChoice = 1; }

void SettingsForm::colorChosen(std::int32_t color) { swatchColor = color; }

void SettingsForm::imageChosen(const std::string& path) {
    editImageFilename = path;
    imageFilenameText = path;
}

std::string SettingsForm::nibblerName(std::string_view path) {
    // The built-in kind's name has no path or extension and is shown as it is.
    if (path == kDefaultNibblerName) return std::string(path);
    // Paths from Windows use backslashes; the Linux dialog's use slashes.
    const std::size_t separator = path.find_last_of("\\/");
    const std::string_view fileName = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // For "C:\kinds\snake.nibbler" the file name is "snake.nibbler" and "snake" is shown. The last
    // eight characters are dropped, the length of ".nibbler", and a name of eight characters or
    // fewer is kept whole.
    constexpr std::size_t kExtensionLength = 8;  // ".nibbler"
    if (fileName.size() <= kExtensionLength) return std::string(fileName);
    return std::string(fileName.substr(0, fileName.size() - kExtensionLength));
}

std::string SettingsForm::listEntryText(std::int16_t index) const {
    const KindEntry& kind = editKinds[static_cast<std::size_t>(index)];
    // Two blanks separate the name from the ratio, as in "snake  R=100".
    return nibblerName(kind.file) + "  R=" + decimal(kind.ratio);
}

void SettingsForm::refreshList() {
    const int selected = listIndex;
    listEntries.clear();
    for (std::int16_t i = 0; i < kindCount(); ++i) listEntries.push_back(listEntryText(i));
    // The selection survives a rebuild while its index still exists; after the list shrank below
    // it, nothing is selected.
    selectEntry(selected < static_cast<int>(listEntries.size()) ? selected : -1);
}

void SettingsForm::selectEntry(int index) {
    // Out-of-range indices, including those from the toolkit, become -1, so the index used below
    // is always a valid entry.
    listIndex = index >= 0 && index < kindCount() ? index : -1;
    // The built-in kind's file never changes and it is never removed; with nothing selected
    // there is nothing to change or remove.
    nibblerPathEnabled = listIndex > 0;
    nibblerRemoveEnabled = listIndex > 0;
    if (listIndex < 0) return;
    const KindEntry& kind = editKinds[static_cast<std::size_t>(index)];
    nibblerPathText = kind.file;
    nibblerRatioText = decimal(kind.ratio);
}

bool SettingsForm::nibblerAdded(const std::string& path) {
    if (kindCount() == std::numeric_limits<std::int16_t>::max()) return false;
    // A new kind starts with the ratio 100 and becomes the selected entry, so its path and ratio
    // show at once.
    editKinds.push_back(KindEntry{path, 100});
    refreshList();
    selectEntry(kindCount() - 1);
    return true;
}

void SettingsForm::removeNibbler() {
    // Entry 0 is the built-in kind and is never removed; -1 means nothing is selected.
    if (listIndex <= 0) return;
    const int removed = listIndex;
    editKinds.erase(editKinds.begin() + removed);
    // The entry before the removed one is selected, which is at least the built-in kind at 0.
    // refreshList then rebuilds the names and keeps that selection.
    selectEntry(removed - 1);
    refreshList();
}

void SettingsForm::nibblerFileChosen(const std::string& path) {
    if (!canChangeNibblerFile()) return;
    editKinds[static_cast<std::size_t>(listIndex)].file = path;
    nibblerPathText = path;
    refreshList();
}

}  // namespace nib
