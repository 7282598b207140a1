#include "dialogs/settings_form.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numeric.hpp"
#include "dialogs/numeric_text.hpp"

namespace nib {
namespace {

struct Range {
    double min;
    double max;
};

// The count has no upper correction of its own, but it is stored in 16 bits.
constexpr Range kCountRange{1, 32767};
constexpr Range kAnglesRange{4, 32};
constexpr Range kHungerRange{0, 100};
constexpr Range kIntervalRange{1, 65535};
constexpr Range kRatioRange{0, 32767};
constexpr double kHighCount = 100;

std::string decimal(std::int64_t value) { return std::to_string(value); }

// Below the range the text becomes its minimum, above it its maximum. Text that typing cannot
// produce (it was pasted) becomes the number it stands for, so the field shows what is stored.
void correct(std::string& text, Range range) {
    const double value = numericValue(text);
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
    return roundHalfEven(std::clamp(numericValue(text), range.min, range.max));
}

std::int16_t stored16(const std::string& text, Range range) {
    return static_cast<std::int16_t>(storedValue(text, range));
}

// A hand-edited file may hold a value no option shows; the default option is shown then.
int choice(std::int16_t value, int count) { return value >= 0 && value < count ? value : 0; }

}  // namespace

void SettingsForm::fillFields(const Settings& settings, const PlainFileTest& isPlainFile) {
    numberOfNibblersText = decimal(settings.numberOfNibblers);
    anglesText = decimal(settings.numberOfAngles);
    eatChoice = choice(settings.eatMode, 2);
    colorChoice = choice(settings.colorMode, 2);
    swatchColor = settings.backgroundColor;
    if (!settings.imageFilename.empty() && isPlainFile && isPlainFile(settings.imageFilename)) {
        editImageFilename = settings.imageFilename;
        imageFilenameText = settings.imageFilename;
    }
    imageChoice = choice(settings.imageMode, 3);
    hungerText = decimal(settings.hunger);
    // Only 0 shows unchecked: any value the box cannot show falls back to the default, checked.
    collisionChecked = settings.collisionDetection != 0;
    intervalText = decimal(settings.interval);

    editKindCount = std::max<std::int16_t>(settings.nibblerKindCount, 0);
    const auto count = static_cast<std::size_t>(editKindCount);
    editNibblerFiles.assign(count, std::string{});
    editNibblerRatios.assign(count, 0);
    listEntries.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (i < settings.nibblerFiles.size()) editNibblerFiles[i] = settings.nibblerFiles[i];
        if (i < settings.nibblerRatios.size()) editNibblerRatios[i] = settings.nibblerRatios[i];
        listEntries.push_back(listEntryText(static_cast<std::int16_t>(i)));
    }
    selectEntry(listEntries.empty() ? -1 : 0);
}

CheckOutcome SettingsForm::checkFields() {
    CheckOutcome outcome;
    correct(numberOfNibblersText, kCountRange);
    if (numericValue(numberOfNibblersText) > kHighCount && !highCountWarned) {
        outcome.showHighCountWarning = true;
        highCountWarned = true;
    }
    correct(anglesText, kAnglesRange);
    correct(hungerText, kHungerRange);
    correct(intervalText, kIntervalRange);
    correct(nibblerRatioText, kRatioRange);
    if (listIndex >= 0 && listIndex < editKindCount) {
        editNibblerRatios[static_cast<std::size_t>(listIndex)] = stored16(nibblerRatioText, kRatioRange);
    }
    refreshList();
    return outcome;
}

void SettingsForm::storeFields(Settings& settings) const {
    settings.numberOfNibblers = stored16(numberOfNibblersText, kCountRange);
    settings.numberOfAngles = stored16(anglesText, kAnglesRange);
    settings.eatMode = static_cast<std::int16_t>(eatChoice);
    settings.colorMode = static_cast<std::int16_t>(colorChoice);
    settings.backgroundColor = swatchColor;
    settings.imageFilename = editImageFilename;
    settings.imageMode = static_cast<std::int16_t>(imageChoice);
    settings.hunger = stored16(hungerText, kHungerRange);
    settings.collisionDetection = collisionChecked ? 1 : 0;
    settings.interval = static_cast<std::int32_t>(storedValue(intervalText, kIntervalRange));
    settings.nibblerKindCount = editKindCount;
    const auto count = static_cast<std::size_t>(editKindCount);
    settings.nibblerFiles.assign(editNibblerFiles.begin(), editNibblerFiles.begin() + static_cast<std::ptrdiff_t>(count));
    settings.nibblerRatios.assign(editNibblerRatios.begin(),
                                  editNibblerRatios.begin() + static_cast<std::ptrdiff_t>(count));
}

std::string& SettingsForm::text(NumericField field) {
    switch (field) {
        case NumericField::NumberOfNibblers: return numberOfNibblersText;
        case NumericField::Hunger: return hungerText;
        case NumericField::Angles: return anglesText;
        case NumericField::Interval: return intervalText;
        case NumericField::NibblerRatio: break;
    }
    return nibblerRatioText;
}

CheckOutcome SettingsForm::fieldLostFocus(NumericField field) {
    const CheckOutcome outcome = checkFields();
    if (field == NumericField::NibblerRatio) refreshList();
    return outcome;
}

FormAction SettingsForm::keyDown(int keyCode) {
    switch (keyCode) {
        case 27: return FormAction::Cancel;
        case 13: return FormAction::Ok;
        default: return FormAction::None;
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
    if (path == kDefaultNibblerName) return std::string(path);
    // Paths from Windows use backslashes; the Linux dialog's use slashes.
    const std::size_t separator = path.find_last_of("\\/");
    const std::string_view fileName = separator == std::string_view::npos ? path : path.substr(separator + 1);
    constexpr std::size_t kExtensionLength = 8;  // ".nibbler"
    if (fileName.size() <= kExtensionLength) return std::string(fileName);
    return std::string(fileName.substr(0, fileName.size() - kExtensionLength));
}

std::string SettingsForm::listEntryText(std::int16_t index) const {
    const auto i = static_cast<std::size_t>(index);
    return nibblerName(editNibblerFiles[i]) + "  R=" + decimal(editNibblerRatios[i]);
}

void SettingsForm::refreshList() {
    const int selected = listIndex;
    listEntries.clear();
    for (std::int16_t i = 0; i < editKindCount; ++i) listEntries.push_back(listEntryText(i));
    selectEntry(selected < static_cast<int>(listEntries.size()) ? selected : -1);
}

void SettingsForm::selectEntry(int index) {
    listIndex = index >= 0 && index < editKindCount ? index : -1;
    if (listIndex < 0) return;
    const auto i = static_cast<std::size_t>(index);
    nibblerPathEnabled = index != 0;
    nibblerRemoveEnabled = index != 0;
    nibblerPathText = editNibblerFiles[i];
    nibblerRatioText = decimal(editNibblerRatios[i]);
}

bool SettingsForm::nibblerAdded(const std::string& path) {
    if (editKindCount == std::numeric_limits<std::int16_t>::max()) return false;
    ++editKindCount;
    const auto count = static_cast<std::size_t>(editKindCount);
    editNibblerFiles.resize(count);
    editNibblerRatios.resize(count);
    editNibblerFiles[count - 1] = path;
    editNibblerRatios[count - 1] = 100;
    refreshList();
    selectEntry(editKindCount - 1);
    return true;
}

void SettingsForm::removeNibbler() {
    if (listIndex <= 0) return;
    --editKindCount;
    for (auto i = static_cast<std::size_t>(listIndex); i < static_cast<std::size_t>(editKindCount); ++i) {
        editNibblerFiles[i] = editNibblerFiles[i + 1];
        editNibblerRatios[i] = editNibblerRatios[i + 1];
    }
    selectEntry(listIndex - 1);
    refreshList();
}

void SettingsForm::nibblerFileChosen(const std::string& path) {
    if (listIndex < 0) return;
    editNibblerFiles[static_cast<std::size_t>(listIndex)] = path;
    nibblerPathText = path;
    refreshList();
}

}  // namespace nib
