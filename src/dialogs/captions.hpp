#pragma once
// Every caption, label and message of the settings and help dialogs, in one table that each
// toolkit builds its dialogs from: what an item is, where it lies and what it says. An access
// key is marked by '~' before its character ("~Ok"); a shell turns the marker into its own ('&'
// on Windows, '_' in GTK). Within each dialog the controls stand in tab order, and no two of a
// dialog's captions share an access key.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nib {

inline constexpr char kAccessKeyMarker = '~';

enum class DialogItem {
    // The settings dialog (frmSettings), its controls in tab order; the frames come last.
    settingsWindow,
    ok,
    cancel,
    help,
    numberLabel,
    numberBox,
    hungerLabel,
    hungerBox,
    anglesLabel,
    anglesBox,
    intervalLabel,
    intervalBox,
    collisionCheck,
    nibblerAdd,
    nibblerRemove,
    nibblerListLabel,
    nibblerList,
    nibblerPathLabel,
    nibblerPathBox,
    nibblerPathBrowse,
    ratioLabel,
    ratioBox,
    eatColorOption,
    eatImageOption,
    desktopColorOption,
    ownColorOption,
    colorSwatch,
    colorChange,
    imageLabel,
    imagePathBox,
    imageBrowse,
    centerOption,
    stretchOption,
    tileOption,
    eatFrame,
    imageFrame,
    colorFrame,
    nibblersFrame,
    generalFrame,
    // The help and about dialog (frmHelp), in tab order.
    helpWindow,
    helpTextBox,
    homepageLink,
    contactLink,
    aboutBox,
    close,
    // Messages, and the titles of the dialogs and boxes the settings dialog opens.
    noImageFile,
    highCountWarningTitle,
    highCountWarning,
    errorTitle,
    imageFileDialog,
    addNibblerDialog,
    nibblerFileDialog,
    // The toolkit's open-file dialog's buttons, and messages that fill in {1}, {2}.
    fileDialogCancel,
    fileDialogOpen,
    noFileChosen,
    fileMissing,  // {1} the file
    saveFailure,  // {1} the file
    linkFailed,   // {1} the address, {2} why
    noLinkHandler,
    programStopped,  // {1} the program, {2} what failed
    // "Add nibbler..." with a picture: its file filters, the question before a kind is made from
    // it, and the refusal.
    kindSourcesFilter,
    kindPicturesFilter,
    makeKindTitle,
    makeKindQuestion,  // {1} the picture, {2} the nibbler file, {3} the strip
    makeKindRefused,   // {1} why
    // Linux: the button that lists Nibblers in XScreenSaver, and the title of what it says.
    xscreensaverAdd,
    xscreensaverTitle,
    xscreensaverSelectQuestion,  // {1} what was done
    // Linux: the button that opens the idle starter's settings (nibblers-starter), that small
    // dialog in tab order, and what it says; GNOME's screenshot permission, asked when the
    // saver is turned on there.
    starterOpen,
    starterWindow,
    starterCheck,
    starterMinutesBox,
    starterMinutesLabel,
    lockCheck,
    starterOk,
    starterCancel,
    starterFailed,  // {1} why
    screenshotTitle,
    screenshotQuestion,
};

enum class ItemKind {
    window,
    frame,      // a group box; never takes the focus
    label,      // its access key moves the focus to the next control in tab order
    numberBox,  // a right-aligned text box that takes digits only
    pathBox,    // a right-aligned, read-only text box showing a path
    checkBox,
    option,  // one of a group of option buttons: those of one frame form a group
    list,    // a drop-down list the user picks from
    button,
    defaultButton,  // the button that Enter presses when no other button has the focus
    swatch,         // a box showing a colour; a click acts as the button after it
    helpText,       // several lines, read-only, scrolling
    aboutText,      // several lines, read-only, all of them always in view
    link,           // an address that opens with the system's handler
    message,        // text of a message box, or of a box with no file in it
    fileDialog,     // the title of an open-file dialog
    systemButton,   // a button of the dialog's button row that only a system with what it acts
                    // on shows, while it has something to do; the other shells leave it out
};

struct Caption {
    DialogItem item;
    ItemKind kind;
    DialogItem container;   // the frame or window it lies in; a window or message: its dialog
    std::string_view name;  // the item's name for tests and probes ("numberBox"), as in the enumeration
    std::string_view text;
};

// The whole table: the settings dialog, the help dialog, then the messages.
std::span<const Caption> captions();
const Caption& caption(DialogItem item);
std::string_view captionText(DialogItem item);
// The caption with its {1}, {2}... replaced by `values`.
std::string captionWith(DialogItem item, std::initializer_list<std::string_view> values);
// The name a control standing for `item` carries, for tests and probes.
const char* itemName(DialogItem item);

// The window an item belongs to (settingsWindow or helpWindow).
DialogItem dialogOf(DialogItem item);

bool takesFocus(ItemKind kind);

// The control a label's access key moves to: the next one in tab order that takes the focus.
std::optional<DialogItem> labelTarget(DialogItem label);

// The access key of a caption, lower-cased; nullopt when it has none.
std::optional<char> accessKey(std::string_view caption);

// The caption as a toolkit wants it: the marker becomes `marker`, and a `marker` that is part of
// the words is doubled, so that it shows as itself.
std::string withAccessKey(std::string_view caption, char marker);

// The caption as it reads, without the marker.
std::string plainCaption(std::string_view caption);

}  // namespace nib
