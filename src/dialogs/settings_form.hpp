#pragma once
// The settings dialog as data: what every control shows, the form's own state and the working
// copy of the nibbler kinds, and every rule of the dialog (filling, correcting, storing, the
// kinds list, the keys the form sees first). A platform dialog binds its widgets to one
// SettingsForm: before a call it copies what the user changed into the members, after it shows
// the members again. Captions and messages are in captions.hpp, file dialogs in file_choices.hpp.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_exists.hpp"
#include "dialogs/captions.hpp"
#include "dialogs/key.hpp"
#include "settings/settings.hpp"

namespace nib {

enum class NumericField { NumberOfNibblers, Hunger, Angles, Interval, NibblerRatio };

// A numeric field: the box that shows it and the values it accepts (a count above 100 is
// accepted with a warning; the count's maximum is what its 16 bits hold).
struct NumericFieldInfo {
    NumericField field;
    DialogItem box;
    std::int32_t minimum;
    std::int32_t maximum;
};
std::span<const NumericFieldInfo> numericFields();
const NumericFieldInfo* numericFieldOf(DialogItem box);

// What a key seen before any control asks of the dialog.
enum class FormAction { None, Ok, Cancel, PressFocused };

// What the shell has to show after the fields were checked.
struct CheckOutcome {
    bool showHighCountWarning = false;
};

class SettingsForm {
public:
    // ---- What the controls show. ----
    std::string numberOfNibblersText = "9";
    std::string hungerText = "50";
    std::string anglesText = "16";
    std::string intervalText = "100";
    std::string nibblerRatioText;
    bool collisionChecked = true;
    int eatChoice = 0;             // index of the selected "Eating" option
    int colorChoice = 0;           // index of the selected "Background color" option
    int imageChoice = 0;           // index of the selected "Image options" option
    std::int32_t swatchColor = 0;  // the colour swatch, red in the low byte
    std::string imageFilenameText{captionText(DialogItem::noImageFile)};
    std::vector<std::string> listEntries;  // the entries of the nibbler list
    int listIndex = -1;                    // its selected entry, -1 for none
    std::string nibblerPathText;
    bool nibblerPathEnabled = false;    // "Bro~wse..." beside the nibbler file
    bool nibblerRemoveEnabled = false;  // "Re~move nibbler"

    // ---- The form's own state. ----
    std::string editImageFilename;
    bool highCountWarned = false;
    // The working copy of the kinds.
    std::vector<KindEntry> editKinds;

    std::int16_t kindCount() const { return static_cast<std::int16_t>(editKinds.size()); }

    // Fills the controls and the working copy from the settings (once, when the dialog opens). A
    // stored image shows only while `isPlainFile` finds it: an existing ordinary file, which the
    // shells take to mean not a folder, and not hidden or a system file either.
    void fillFields(const Settings& settings, const FileExists& isPlainFile);

    // Corrects the five numeric fields, asks for the high-count warning once per opening, writes
    // the ratio field into the working copy and rebuilds the list.
    CheckOutcome checkFields();

    // Writes the controls and the working copy into the settings. Call checkFields first.
    void storeFields(Settings& settings) const;

    std::string& text(NumericField field);
    const std::string& text(NumericField field) const;

    // A numeric field lost the focus.
    CheckOutcome fieldLostFocus(NumericField field);

    // The form sees every key first: Escape cancels from anywhere; Enter presses the button that
    // has the focus, and is Ok from every other control.
    static FormAction keyDown(Key key, ItemKind focused);

    // Ok (the button, or Enter): check, then store. The dialog closes afterwards.
    CheckOutcome ok(Settings& settings);

    // The colour dialog is about to open: "~Use this color:" is selected whatever comes of it.
    void colorDialogOpening();
    void colorChosen(std::int32_t color);
    void imageChosen(const std::string& path);

    // ---- The nibbler list. ----
    static std::string nibblerName(std::string_view path);
    std::string listEntryText(std::int16_t index) const;
    void refreshList();
    // An entry was selected, by the user or by code (-1: none): shows its path and ratio.
    void selectEntry(int index);
    // "~Add nibbler..." after the open dialog gave `path`; false when no further kind fits.
    bool nibblerAdded(const std::string& path);
    void removeNibbler();
    // Whether "Bro~wse..." beside the nibbler file may open its dialog at all: a kind other than
    // the built-in one is selected.
    bool canChangeNibblerFile() const { return listIndex > 0; }
    void nibblerFileChosen(const std::string& path);
};

}  // namespace nib
