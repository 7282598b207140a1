/*
 * Holds the table of every dialog caption and the functions that read it. The table stands in
 * DialogItem order, which a compile-time check proves, so caption() indexes it by the enumerator's
 * value and the other lookups go through caption(). captionWith fills {1}-style placeholders from
 * a list. dialogOf climbs container links until it meets a window, message or file dialog.
 * labelTarget walks forward through the table from a label. accessKey, withAccessKey and
 * plainCaption read, convert or strip the '~' marker.
 */
#include "dialogs/captions.hpp"

#include <algorithm>
#include <array>
#include <cassert>

#include "settings/project_info.hpp"

namespace nib {
namespace {

using I = DialogItem;
using K = ItemKind;

// Twenty-two controls of the settings dialog have an access key, and their words hold only
// twenty-one different letters between them, so the hunger label takes a digit of its range.
constexpr std::array kCaptions{
    Caption{I::settingsWindow, K::window, I::settingsWindow, "settingsWindow", "Nibblers! Settings"},
    Caption{I::ok, K::defaultButton, I::settingsWindow, "ok", "~Ok"},
    Caption{I::cancel, K::button, I::settingsWindow, "cancel", "~Cancel"},
    Caption{I::help, K::button, I::settingsWindow, "help", "~Help/about..."},
    Caption{I::numberLabel, K::label, I::generalFrame, "numberLabel", "~Number of nibblers:"},
    Caption{I::numberBox, K::numberBox, I::generalFrame, "numberBox", ""},
    Caption{I::hungerLabel, K::label, I::generalFrame, "hungerLabel", "Hunger (~0-100):"},
    Caption{I::hungerBox, K::numberBox, I::generalFrame, "hungerBox", ""},
    Caption{I::anglesLabel, K::label, I::generalFrame, "anglesLabel", "Number o~f Angles:"},
    Caption{I::anglesBox, K::numberBox, I::generalFrame, "anglesBox", ""},
    Caption{I::intervalLabel, K::label, I::generalFrame, "intervalLabel", "Inter~val (ms):"},
    Caption{I::intervalBox, K::numberBox, I::generalFrame, "intervalBox", ""},
    Caption{I::collisionCheck, K::checkBox, I::generalFrame, "collisionCheck", "Enable collision ~detection"},
    Caption{I::nibblerAdd, K::button, I::nibblersFrame, "nibblerAdd", "~Add nibbler..."},
    Caption{I::nibblerRemove, K::button, I::nibblersFrame, "nibblerRemove", "Re~move nibbler"},
    Caption{I::nibblerListLabel, K::label, I::nibblersFrame, "nibblerListLabel", "Nibbler l~ist:"},
    Caption{I::nibblerList, K::list, I::nibblersFrame, "nibblerList", ""},
    Caption{I::nibblerPathLabel, K::label, I::nibblersFrame, "nibblerPathLabel", "Nibbler file:"},
    Caption{I::nibblerPathBox, K::pathBox, I::nibblersFrame, "nibblerPathBox", ""},
    Caption{I::nibblerPathBrowse, K::button, I::nibblersFrame, "nibblerPathBrowse", "Bro~wse..."},
    Caption{I::ratioLabel, K::label, I::nibblersFrame, "ratioLabel", "~Ratio:"},
    Caption{I::ratioBox, K::numberBox, I::nibblersFrame, "ratioBox", ""},
    Caption{I::eatColorOption, K::option, I::eatFrame, "eatColorOption", "Eat to bac~kground color"},
    Caption{I::eatImageOption, K::option, I::eatFrame, "eatImageOption", "Eat to Ima~ge"},
    Caption{I::desktopColorOption, K::option, I::colorFrame, "desktopColorOption", "Use Deskto~p background color"},
    Caption{I::ownColorOption, K::option, I::colorFrame, "ownColorOption", "~Use this color:"},
    Caption{I::colorSwatch, K::swatch, I::colorFrame, "colorSwatch", ""},
    Caption{I::colorChange, K::button, I::colorFrame, "colorChange", "Chang~e..."},
    Caption{I::imageLabel, K::label, I::imageFrame, "imageLabel", "Image file:"},
    Caption{I::imagePathBox, K::pathBox, I::imageFrame, "imagePathBox", ""},
    Caption{I::imageBrowse, K::button, I::imageFrame, "imageBrowse", "~Browse..."},
    Caption{I::centerOption, K::option, I::imageFrame, "centerOption", "Cen~ter"},
    Caption{I::stretchOption, K::option, I::imageFrame, "stretchOption", "~Stretch"},
    Caption{I::tileOption, K::option, I::imageFrame, "tileOption", "Ti~le"},
    Caption{I::eatFrame, K::frame, I::settingsWindow, "eatFrame", "Eating"},
    Caption{I::imageFrame, K::frame, I::settingsWindow, "imageFrame", "Image options"},
    Caption{I::colorFrame, K::frame, I::settingsWindow, "colorFrame", "Background color"},
    Caption{I::nibblersFrame, K::frame, I::settingsWindow, "nibblersFrame", "Nibblers"},
    Caption{I::generalFrame, K::frame, I::settingsWindow, "generalFrame", "General settings"},

    Caption{I::helpWindow, K::window, I::helpWindow, "helpWindow", "Nibblers! Help"},
    Caption{I::helpTextBox, K::helpText, I::helpWindow, "helpTextBox", ""},
    Caption{I::homepageLink, K::link, I::aboutBox, "homepageLink", kProjectWebAddress},
    Caption{I::contactLink, K::link, I::aboutBox, "contactLink", kIssueTrackerAddress},
    Caption{I::aboutBox, K::aboutText, I::helpWindow, "aboutBox", ""},
    Caption{I::close, K::button, I::helpWindow, "close", "~Close"},

    Caption{I::noImageFile, K::message, I::settingsWindow, "noImageFile", "No file specified"},
    Caption{I::highCountWarningTitle, K::message, I::settingsWindow, "highCountWarningTitle", "Warning!"},
    Caption{I::highCountWarning, K::message, I::settingsWindow, "highCountWarning",
            "It is not recommended that you use a high number of nibblers. Proceed at your own risk."},
    Caption{I::errorTitle, K::message, I::settingsWindow, "errorTitle", "Error!"},
    Caption{I::imageFileDialog, K::fileDialog, I::settingsWindow, "imageFileDialog", "Choose the image to eat to"},
    Caption{I::addNibblerDialog, K::fileDialog, I::settingsWindow, "addNibblerDialog", "Add a nibbler"},
    Caption{I::nibblerFileDialog, K::fileDialog, I::settingsWindow, "nibblerFileDialog", "Choose the nibbler file"},
    // The words of the toolkit's own dialogs and messages where it has none of its own.
    Caption{I::fileDialogCancel, K::message, I::settingsWindow, "fileDialogCancel", "~Cancel"},
    Caption{I::fileDialogOpen, K::message, I::settingsWindow, "fileDialogOpen", "~Open"},
    Caption{I::noFileChosen, K::message, I::settingsWindow, "noFileChosen", "Choose an existing file."},
    Caption{I::fileMissing, K::message, I::settingsWindow, "fileMissing",
            "The file\n{1}\ndoes not exist. Choose an existing file."},
    Caption{I::saveFailure, K::message, I::settingsWindow, "saveFailure",
            "The settings could not be written to the file\n{1}"},
    Caption{I::linkFailed, K::message, I::helpWindow, "linkFailed", "The address {1} could not be opened:\n{2}"},
    Caption{I::noLinkHandler, K::message, I::helpWindow, "noLinkHandler", "no program opens it"},
    Caption{I::programStopped, K::message, I::settingsWindow, "programStopped", "{1} stopped: {2}"},
    Caption{I::kindSourcesFilter, K::message, I::settingsWindow, "kindSourcesFilter", "Nibbler Files and Pictures"},
    Caption{I::kindPicturesFilter, K::message, I::settingsWindow, "kindPicturesFilter",
            "Pictures to Make a Nibbler From"},
    Caption{I::makeKindTitle, K::message, I::settingsWindow, "makeKindTitle", "Make a nibbler"},
    Caption{I::makeKindQuestion, K::message, I::settingsWindow, "makeKindQuestion",
            "Make a nibbler from the picture\n{1}?\n\nThis writes two files beside it:\n{2}\n{3}"},
    Caption{I::makeKindRefused, K::message, I::settingsWindow, "makeKindRefused",
            "No nibbler was made, and none was added:\n{1}"},
    Caption{I::xscreensaverAdd, K::systemButton, I::settingsWindow, "xscreensaverAdd", "Add to ~XScreenSaver"},
    Caption{I::xscreensaverTitle, K::message, I::settingsWindow, "xscreensaverTitle", "Nibblers in XScreenSaver"},
    Caption{I::xscreensaverSelectQuestion, K::message, I::settingsWindow, "xscreensaverSelectQuestion",
            "XScreenSaver lists Nibblers now. Make it the one display mode XScreenSaver shows?\n\n{1}"},
    Caption{I::starterOpen, K::systemButton, I::settingsWindow, "starterOpen", "Start b~y itself..."},
    Caption{I::starterWindow, K::window, I::starterWindow, "starterWindow", "Nibblers! Start by itself"},
    Caption{I::starterCheck, K::checkBox, I::starterWindow, "starterCheck", "~Start Nibblers after"},
    Caption{I::starterMinutesBox, K::numberBox, I::starterWindow, "starterMinutesBox", ""},
    Caption{I::starterMinutesLabel, K::label, I::starterWindow, "starterMinutesLabel", "minutes"},
    Caption{I::lockCheck, K::checkBox, I::starterWindow, "lockCheck", "~Lock the screen when Nibblers ends"},
    Caption{I::starterOk, K::defaultButton, I::starterWindow, "starterOk", "~Ok"},
    Caption{I::starterCancel, K::button, I::starterWindow, "starterCancel", "~Cancel"},
    Caption{I::starterFailed, K::message, I::starterWindow, "starterFailed",
            "The idle starter could not be set up:\n{1}"},
    Caption{I::screenshotTitle, K::message, I::starterWindow, "screenshotTitle", "Screenshots on GNOME"},
    Caption{I::screenshotQuestion, K::message, I::starterWindow, "screenshotQuestion",
            "On GNOME, Nibblers photographs the desktop through the desktop portal, which lets "
            "applications take screenshots without asking only once you allow it. Without that "
            "the saver starts from its background color.\n\nAllow applications to take screenshots "
            "without asking?"},
};

// This runs at compile time: each entry's item must equal its own index, so no enumerator is
// repeated, skipped or out of place. An enumerator added after the last entry passes this check
// and is caught only by the assert in caption().
constexpr bool tableIsInItemOrder() {
    for (std::size_t i = 0; i < kCaptions.size(); ++i) {
        if (static_cast<std::size_t>(kCaptions[i].item) != i) return false;
    }
    return true;
}
static_assert(tableIsInItemOrder(), "one entry per DialogItem, in the order of the enumeration");

}  // namespace

// A view over the static table, valid for the whole run.
std::span<const Caption> captions() { return kCaptions; }

const Caption& caption(DialogItem item) {
    const auto index = static_cast<std::size_t>(item);
    // The direct index relies on the order proved above; this assert catches an enumerator that
    // has no entry.
    assert(index < kCaptions.size() && "a DialogItem without a caption");
    return kCaptions[index];
}

std::string_view captionText(DialogItem item) { return caption(item).text; }

// Copies the caption character by character, replacing each {d} whose digit picks an existing
// value. For fileMissing with values {"a.png"}, the "{1}" yields n = '1' - '1' = 0, so "a.png" is
// appended and i skips the digit and the closing brace.
std::string captionWith(DialogItem item, std::initializer_list<std::string_view> values) {
    const std::string_view text = captionText(item);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // n defaults to values.size(), meaning no placeholder. Only a single character between
        // braces counts, so at most {1} to {9}. A character below '1', as in {0}, gives a negative
        // int that wraps to a huge size_t. The i + 2 bound keeps text[i + 2] inside the string.
        const std::size_t n =
            i + 2 < text.size() && text[i] == '{' && text[i + 2] == '}' ? text[i + 1] - '1' : values.size();
        // A placeholder past the given values, such as {3} with two values, is copied unchanged
        // with its braces, like any other text.
        if (n < values.size()) {
            out += values.begin()[n];
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Every name in the table is a string literal, so data() points at NUL-terminated text.
const char* itemName(DialogItem item) { return caption(item).name.data(); }

DialogItem dialogOf(DialogItem item) {
    // Containers nest at most twice (a link in the about box in the help window).
    for (int depth = 0; depth < 4; ++depth) {
        const Caption& c = caption(item);
        // A window's container is itself, and a message's or file dialog's container is its
        // dialog, so returning the container ends the climb. Example: homepageLink lies in
        // aboutBox, whose container is helpWindow, a window, so the third step returns helpWindow.
        // The starter's controls end at starterWindow.
        if (c.kind == ItemKind::window || c.kind == ItemKind::message || c.kind == ItemKind::fileDialog) {
            return c.container;
        }
        // Any other kind climbs one level, to its frame or box.
        item = c.container;
    }
    // Reached only when four steps meet no window; without assertions the item last reached is
    // returned.
    assert(false && "the containers of a caption do not reach a window");
    return item;
}

// Windows, frames, labels, swatches, the about text, messages and file dialogs return false, so
// labelTarget passes over them.
bool takesFocus(ItemKind kind) {
    switch (kind) {
    case ItemKind::numberBox:
    case ItemKind::pathBox:
    case ItemKind::checkBox:
    case ItemKind::option:
    case ItemKind::list:
    case ItemKind::button:
    case ItemKind::defaultButton:
    case ItemKind::systemButton:
    case ItemKind::helpText:
    case ItemKind::link:
        return true;
    default:
        return false;
    }
}

std::optional<DialogItem> labelTarget(DialogItem label) {
    const auto all = captions();
    const DialogItem dialog = dialogOf(label);
    // The label's enumerator value serves as its table index, which the order check allows; the
    // scan starts just after it.
    for (auto i = static_cast<std::size_t>(label) + 1; i < all.size(); ++i) {
        // The settings dialog's frames are followed by helpWindow, and each window entry starts
        // another dialog, so the scan stops there. An item whose climb reaches another dialog
        // stops it too.
        if (all[i].kind == ItemKind::window || dialogOf(all[i].item) != dialog) break;
        // Example: hungerLabel is followed by hungerBox, a number box, which is returned;
        // starterMinutesLabel is followed by lockCheck. A label followed only by items that take
        // no focus, up to the stop, gives nullopt.
        if (takesFocus(all[i].kind)) return all[i].item;
    }
    return std::nullopt;
}

std::optional<char> accessKey(std::string_view caption) {
    // Takes the first marker that has a character after it; a '~' as the last character is
    // ignored. "Hunger (~0-100):" gives '0', and "~Ok" gives 'o'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != kAccessKeyMarker) continue;
        const char key = caption[i + 1];
        // Only ASCII capitals are lowered; digits and other bytes come back as they are.
        return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
    }
    return std::nullopt;
}

std::string withAccessKey(std::string_view caption, char marker) {
    std::string out;
    for (const char c : caption) {
        if (c == kAccessKeyMarker) {
            out += marker;
        } else {
            // With '&' as the marker, "~Ok" becomes "&Ok", and a literal '&' in the words becomes
            // "&&" so that the toolkit shows it rather than taking it as a key.
            if (c == marker) out += marker;
            out += c;
        }
    }
    return out;
}

std::string plainCaption(std::string_view caption) {
    std::string out(caption);
    // Removes every marker, not only the first: "Re~move nibbler" becomes "Remove nibbler".
    out.erase(std::remove(out.begin(), out.end(), kAccessKeyMarker), out.end());
    return out;
}

}  // namespace nib
