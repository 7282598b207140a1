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
    Caption{I::settingsWindow, K::window, I::settingsWindow, "Nibblers! Settings"},
    Caption{I::ok, K::defaultButton, I::settingsWindow, "~Ok"},
    Caption{I::cancel, K::button, I::settingsWindow, "~Cancel"},
    Caption{I::help, K::button, I::settingsWindow, "~Help/about..."},
    Caption{I::numberLabel, K::label, I::generalFrame, "~Number of nibblers:"},
    Caption{I::numberBox, K::numberBox, I::generalFrame, ""},
    Caption{I::hungerLabel, K::label, I::generalFrame, "Hunger (~0-100):"},
    Caption{I::hungerBox, K::numberBox, I::generalFrame, ""},
    Caption{I::anglesLabel, K::label, I::generalFrame, "Number o~f Angles:"},
    Caption{I::anglesBox, K::numberBox, I::generalFrame, ""},
    Caption{I::intervalLabel, K::label, I::generalFrame, "Inter~val (ms):"},
    Caption{I::intervalBox, K::numberBox, I::generalFrame, ""},
    Caption{I::collisionCheck, K::checkBox, I::generalFrame, "Enable collision ~detection"},
    Caption{I::nibblerAdd, K::button, I::nibblersFrame, "~Add nibbler..."},
    Caption{I::nibblerRemove, K::button, I::nibblersFrame, "Re~move nibbler"},
    Caption{I::nibblerListLabel, K::label, I::nibblersFrame, "Nibbler l~ist:"},
    Caption{I::nibblerList, K::list, I::nibblersFrame, ""},
    Caption{I::nibblerPathLabel, K::label, I::nibblersFrame, "Nibbler file:"},
    Caption{I::nibblerPathBox, K::pathBox, I::nibblersFrame, ""},
    Caption{I::nibblerPathBrowse, K::button, I::nibblersFrame, "Bro~wse..."},
    Caption{I::ratioLabel, K::label, I::nibblersFrame, "~Ratio:"},
    Caption{I::ratioBox, K::numberBox, I::nibblersFrame, ""},
    Caption{I::eatColorOption, K::option, I::eatFrame, "Eat to bac~kground color"},
    Caption{I::eatImageOption, K::option, I::eatFrame, "Eat to Ima~ge"},
    Caption{I::desktopColorOption, K::option, I::colorFrame, "Use Deskto~p background color"},
    Caption{I::ownColorOption, K::option, I::colorFrame, "~Use this color:"},
    Caption{I::colorSwatch, K::swatch, I::colorFrame, ""},
    Caption{I::colorChange, K::button, I::colorFrame, "Chang~e..."},
    Caption{I::imageLabel, K::label, I::imageFrame, "Image file:"},
    Caption{I::imagePathBox, K::pathBox, I::imageFrame, ""},
    Caption{I::imageBrowse, K::button, I::imageFrame, "~Browse..."},
    Caption{I::centerOption, K::option, I::imageFrame, "Cen~ter"},
    Caption{I::stretchOption, K::option, I::imageFrame, "~Stretch"},
    Caption{I::tileOption, K::option, I::imageFrame, "Ti~le"},
    Caption{I::eatFrame, K::frame, I::settingsWindow, "Eating"},
    Caption{I::imageFrame, K::frame, I::settingsWindow, "Image options"},
    Caption{I::colorFrame, K::frame, I::settingsWindow, "Background color"},
    Caption{I::nibblersFrame, K::frame, I::settingsWindow, "Nibblers"},
    Caption{I::generalFrame, K::frame, I::settingsWindow, "General settings"},

    Caption{I::helpWindow, K::window, I::helpWindow, "Nibblers! Help"},
    Caption{I::helpTextBox, K::helpText, I::helpWindow, ""},
    Caption{I::homepageLink, K::link, I::aboutBox, kProjectWebAddress},
    Caption{I::contactLink, K::link, I::aboutBox, kIssueTrackerAddress},
    Caption{I::aboutBox, K::aboutText, I::helpWindow, ""},
    Caption{I::close, K::button, I::helpWindow, "~Close"},

    Caption{I::noImageFile, K::message, I::settingsWindow, "No file specified"},
    Caption{I::highCountWarningTitle, K::message, I::settingsWindow, "Warning!"},
    Caption{I::highCountWarning, K::message, I::settingsWindow,
            "It is not recommended that you use a high number of nibblers. Proceed at your own risk."},
    Caption{I::errorTitle, K::message, I::settingsWindow, "Error!"},
    Caption{I::imageFileDialog, K::fileDialog, I::settingsWindow, "Choose the image to eat to"},
    Caption{I::addNibblerDialog, K::fileDialog, I::settingsWindow, "Add a nibbler"},
    Caption{I::nibblerFileDialog, K::fileDialog, I::settingsWindow, "Choose the nibbler file"},
};

constexpr bool tableIsInItemOrder() {
    for (std::size_t i = 0; i < kCaptions.size(); ++i) {
        if (static_cast<std::size_t>(kCaptions[i].item) != i) return false;
    }
    return true;
}
static_assert(tableIsInItemOrder(), "one entry per DialogItem, in the order of the enumeration");

}  // namespace

std::span<const Caption> captions() { return kCaptions; }

const Caption& caption(DialogItem item) {
    const auto index = static_cast<std::size_t>(item);
    assert(index < kCaptions.size() && "a DialogItem without a caption");
    return kCaptions[index];
}

std::string_view captionText(DialogItem item) { return caption(item).text; }

DialogItem dialogOf(DialogItem item) {
    // Containers nest at most twice (a link in the about box in the help window).
    for (int depth = 0; depth < 4; ++depth) {
        const Caption& c = caption(item);
        if (c.kind == ItemKind::window || c.kind == ItemKind::message || c.kind == ItemKind::fileDialog) {
            return c.container;
        }
        item = c.container;
    }
    assert(false && "the containers of a caption do not reach a window");
    return item;
}

bool takesFocus(ItemKind kind) {
    switch (kind) {
    case ItemKind::numberBox:
    case ItemKind::pathBox:
    case ItemKind::checkBox:
    case ItemKind::option:
    case ItemKind::list:
    case ItemKind::button:
    case ItemKind::defaultButton:
    case ItemKind::helpText:
    case ItemKind::link: return true;
    default: return false;
    }
}

std::optional<DialogItem> labelTarget(DialogItem label) {
    const auto all = captions();
    const DialogItem dialog = dialogOf(label);
    for (auto i = static_cast<std::size_t>(label) + 1; i < all.size(); ++i) {
        if (all[i].kind == ItemKind::window || dialogOf(all[i].item) != dialog) break;
        if (takesFocus(all[i].kind)) return all[i].item;
    }
    return std::nullopt;
}

std::optional<char> accessKey(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != kAccessKeyMarker) continue;
        const char key = caption[i + 1];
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
            if (c == marker) out += marker;
            out += c;
        }
    }
    return out;
}

std::string plainCaption(std::string_view caption) {
    std::string out(caption);
    out.erase(std::remove(out.begin(), out.end(), kAccessKeyMarker), out.end());
    return out;
}

std::string saveFailureText(const SaveResult& result) {
    const auto utf8 = result.file.u8string();
    std::string text = "The settings could not be written to the file\n" + std::string(utf8.begin(), utf8.end());
    const std::string_view reason = result.reason.empty() ? std::string_view(result.detail) : result.reason;
    if (!reason.empty()) text += "\n\n" + std::string(reason);
    return text;
}

}  // namespace nib
