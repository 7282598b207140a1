// The settings dialog's model behind the page's settings panel: the same captions, the same
// corrections and the same high-count warning as the Windows and GTK dialogs. The page sends each
// change as it happens and shows the form again from nib_form_state(), a JSON object.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "dialogs/captions.hpp"
#include "dialogs/help_text.hpp"
#include "dialogs/settings_form.hpp"
#include "settings/settings_file.hpp"

#define NIB_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

nib::SettingsForm gForm;
nib::Settings gSettings;
std::string gState;
std::string gText;

void appendJson(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void field(std::string& out, std::string_view name, std::string_view text) {
    appendJson(out, name);
    out += ':';
    appendJson(out, text);
    out += ',';
}

void number(std::string& out, std::string_view name, long long value) {
    appendJson(out, name);
    out += ':' + std::to_string(value) + ',';
}

bool plainFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

nib::NumericField numericField(int which) {
    switch (which) {
    case 0:
        return nib::NumericField::NumberOfNibblers;
    case 1:
        return nib::NumericField::Hunger;
    case 2:
        return nib::NumericField::Angles;
    case 3:
        return nib::NumericField::Interval;
    default:
        return nib::NumericField::NibblerRatio;
    }
}

}  // namespace

// Opens the form on the settings file at `path` (missing or broken: the defaults).
NIB_EXPORT void nib_form_open(const char* path) {
    gSettings = nib::loadSettings(path);
    gForm = nib::SettingsForm{};
    gForm.fillFields(gSettings, plainFile);
}

// Every caption (access-key markers removed), by the name of its item in the caption table.
NIB_EXPORT const char* nib_captions() {
    gText = "{";
    for (const nib::Caption& c : nib::captions()) {
        if (gText.size() > 1) gText += ',';
        appendJson(gText, c.name);
        gText += ':';
        appendJson(gText, nib::plainCaption(c.text));
    }
    gText += "}";
    return gText.c_str();
}

NIB_EXPORT const char* nib_help_text() {
    gText = nib::helpText(nib::Platform::posix);
    return gText.c_str();
}

// What every control shows now.
NIB_EXPORT const char* nib_form_state() {
    std::string& s = gState;
    s = "{";
    field(s, "count", gForm.numberOfNibblersText);
    field(s, "hunger", gForm.hungerText);
    field(s, "angles", gForm.anglesText);
    field(s, "interval", gForm.intervalText);
    field(s, "ratio", gForm.nibblerRatioText);
    number(s, "collisions", gForm.collisionChecked ? 1 : 0);
    number(s, "eat", gForm.eatChoice);
    number(s, "colour", gForm.colorChoice);
    number(s, "imageMode", gForm.imageChoice);
    number(s, "swatch", gForm.swatchColor);
    field(s, "image", gForm.imageFilenameText);
    field(s, "path", gForm.nibblerPathText);
    number(s, "selected", gForm.listIndex);
    number(s, "canRemove", gForm.nibblerRemoveEnabled ? 1 : 0);
    s += "\"kinds\":[";
    for (std::size_t i = 0; i < gForm.listEntries.size(); ++i) {
        if (i > 0) s += ',';
        appendJson(s, gForm.listEntries[i]);
    }
    s += "],\"files\":[";
    for (std::size_t i = 0; i < gForm.editKinds.size(); ++i) {
        if (i > 0) s += ',';
        appendJson(s, gForm.editKinds[i].file);
    }
    s += "]}";
    return s.c_str();
}

// A numeric field (0 count, 1 hunger, 2 angles, 3 interval, 4 ratio) took `text` and lost the
// focus: corrected as the dialog corrects it. 1 when the high-count warning is to be shown.
NIB_EXPORT int nib_form_set_text(int which, const char* text) {
    const nib::NumericField f = numericField(which);
    gForm.text(f) = text;
    return gForm.fieldLostFocus(f).showHighCountWarning ? 1 : 0;
}

// The option groups (0 eating, 1 background colour, 2 image options) and the check box (3).
NIB_EXPORT void nib_form_set_choice(int which, int value) {
    switch (which) {
    case 0:
        gForm.eatChoice = value;
        break;
    case 1:
        gForm.colorChoice = value;
        break;
    case 2:
        gForm.imageChoice = value;
        break;
    default:
        gForm.collisionChecked = value != 0;
        break;
    }
}

NIB_EXPORT void nib_form_set_color(std::int32_t colorRef) {
    gForm.colorDialogOpening();
    gForm.colorChosen(colorRef);
}
NIB_EXPORT void nib_form_image_chosen(const char* path) { gForm.imageChosen(path); }
NIB_EXPORT void nib_form_select(int index) { gForm.selectEntry(index); }
NIB_EXPORT int nib_form_add_kind(const char* path) { return gForm.nibblerAdded(path) ? 1 : 0; }
NIB_EXPORT void nib_form_remove_kind() { gForm.removeNibbler(); }

// Ok: checks and stores every field, then writes the settings file at `path`. 1 when the
// high-count warning is to be shown first (the values are stored all the same); -1 when the file
// could not be written.
NIB_EXPORT int nib_form_ok(const char* path) {
    const bool warn = gForm.ok(gSettings).showHighCountWarning;
    if (!nib::saveSettings(gSettings, path).ok()) return -1;
    return warn ? 1 : 0;
}

// The number of nibblers the stored settings ask for (for the page's own notes).
NIB_EXPORT int nib_form_count() { return gSettings.numberOfNibblers; }

// Why the file at `path` is not a settings file the saver reads (missing, too large, incomplete
// or malformed); empty when it is one. The page checks an imported file before keeping it.
NIB_EXPORT const char* nib_settings_problem(const char* path) {
    std::error_code ec;
    if (!plainFile(path)) {
        gText = "no settings file";
    } else if (std::filesystem::file_size(path, ec) == 0 || ec) {
        gText = "the file is empty";
    } else {
        gText = nib::readSettingsFile(path).problem;
    }
    return gText.c_str();
}
