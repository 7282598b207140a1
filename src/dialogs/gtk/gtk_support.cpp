/*
 * Glue between the GTK dialogs and the shared dialog rules. It turns GDK key events into Key
 * values, captions into GTK mnemonic or plain labels, and DialogItem values into their enumerator
 * names, and it fills a dialog's content area. The one CallbackGuard, made on the first call of
 * guard(), reports a failing handler through reportFailure. That writes to stderr and, the first
 * time only, shows an error box and then ends every dialog a ModalScope has registered. A
 * ModalScope must therefore live while its dialog runs; setProgramName changes the prefix of every
 * message.
 */
#include "dialogs/gtk/gtk_support.hpp"

#include <cstdio>
#include <vector>

namespace nib::gtk {
namespace {

using I = DialogItem;

// A function-local static, so it exists before any other static uses it and setProgramName can
// replace it; the default names the messages until then.
std::string& programName() {
    static std::string name = "nibblers-settings";
    return name;
}

// The dialogs now running, outermost first, in the order their ModalScopes were made.
std::vector<Gtk::Dialog*>& openDialogs() {
    static std::vector<Gtk::Dialog*> dialogs;
    return dialogs;
}

void reportFailure(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), what.c_str());
    // One message is enough: handlers that fail while it is shown are only written down.
    static bool reported = false;
    if (reported) return;
    reported = true;
    // End every dialog that runs, innermost first, once the message has been read.
    Gtk::Window* parent = openDialogs().empty() ? nullptr : openDialogs().back();
    // The false says the text is not markup; the last true makes the box modal.
    Gtk::MessageDialog box(captionText(I::errorTitle).data(), false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
    box.set_title(plain(I::errorTitle));
    box.set_secondary_text(programName() + " stopped: " + what);
    if (parent) box.set_transient_for(*parent);
    box.run();
    // Each registered dialog gets RESPONSE_NONE, starting from the back, so the innermost run loop
    // is ended first.
    for (auto it = openDialogs().rbegin(); it != openDialogs().rend(); ++it) (*it)->response(Gtk::RESPONSE_NONE);
}

}  // namespace

CallbackGuard& guard() {
    // Built on the first call, so reportFailure is bound before any handler runs through the
    // guard.
    static CallbackGuard instance(reportFailure);
    return instance;
}

bool failed() { return guard().failed(); }

void setProgramName(std::string name) { programName() = std::move(name); }

ModalScope::ModalScope(Gtk::Dialog& dialog) : dialog_(dialog) { openDialogs().push_back(&dialog_); }

// std::erase removes every entry with this dialog's address, not only the last one pushed.
ModalScope::~ModalScope() { std::erase(openDialogs(), &dialog_); }

Key keyOf(const GdkEventKey& event, char32_t& character) {
    // Cleared first, so it stays 0 for every result but Key::character.
    character = 0;
    const bool control = (event.state & GDK_CONTROL_MASK) != 0;
    // Enter, Escape, Tab and Backspace are matched before Control is looked at, so Ctrl+Enter
    // still counts as enter.
    switch (event.keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return Key::enter;
    case GDK_KEY_Escape: return Key::escape;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab: return Key::tab;
    case GDK_KEY_BackSpace: return Key::backspace;
    default: break;
    }
    // The key value is lowered first, so Ctrl+Shift+C (key value C) still gives copy; with Control
    // held, any other key gives other and never types a character.
    const guint32 unicode = gdk_keyval_to_unicode(gdk_keyval_to_lower(event.keyval));
    if (control) {
        switch (unicode) {
        case 'a': return Key::selectAll;
        case 'c': return Key::copy;
        case 'x': return Key::cut;
        case 'v': return Key::paste;
        case 'z': return Key::undo;
        default: return Key::other;
        }
    }
    // Checked before the character test, so Space gives Key::space rather than the character ' '.
    if (event.keyval == GDK_KEY_space || event.keyval == GDK_KEY_KP_Space) return Key::space;
    // The unlowered key value keeps the case typed: Shift+a has the key value A and yields U'A'.
    // Keys without a character, such as arrows, convert to 0 and fall to other, as does DEL
    // (0x7F).
    const guint32 typed = gdk_keyval_to_unicode(event.keyval);
    if (typed >= 0x20 && typed != 0x7F) {
        character = typed;
        return Key::character;
    }
    return Key::other;
}

// Passes '_' as the access-key sign, the one GTK mnemonics use.
Glib::ustring mnemonic(DialogItem item) { return withAccessKey(captionText(item), '_'); }

Glib::ustring plain(DialogItem item) { return plainCaption(captionText(item)); }

// Each name is spelled as its enumerator; a value outside the enumerators falls through to the
// empty string.
const char* itemName(DialogItem item) {
    switch (item) {
    case I::settingsWindow: return "settingsWindow";
    case I::ok: return "ok";
    case I::cancel: return "cancel";
    case I::help: return "help";
    case I::numberLabel: return "numberLabel";
    case I::numberBox: return "numberBox";
    case I::hungerLabel: return "hungerLabel";
    case I::hungerBox: return "hungerBox";
    case I::anglesLabel: return "anglesLabel";
    case I::anglesBox: return "anglesBox";
    case I::intervalLabel: return "intervalLabel";
    case I::intervalBox: return "intervalBox";
    case I::collisionCheck: return "collisionCheck";
    case I::nibblerAdd: return "nibblerAdd";
    case I::nibblerRemove: return "nibblerRemove";
    case I::nibblerListLabel: return "nibblerListLabel";
    case I::nibblerList: return "nibblerList";
    case I::nibblerPathLabel: return "nibblerPathLabel";
    case I::nibblerPathBox: return "nibblerPathBox";
    case I::nibblerPathBrowse: return "nibblerPathBrowse";
    case I::ratioLabel: return "ratioLabel";
    case I::ratioBox: return "ratioBox";
    case I::eatColorOption: return "eatColorOption";
    case I::eatImageOption: return "eatImageOption";
    case I::desktopColorOption: return "desktopColorOption";
    case I::ownColorOption: return "ownColorOption";
    case I::colorSwatch: return "colorSwatch";
    case I::colorChange: return "colorChange";
    case I::imageLabel: return "imageLabel";
    case I::imagePathBox: return "imagePathBox";
    case I::imageBrowse: return "imageBrowse";
    case I::centerOption: return "centerOption";
    case I::stretchOption: return "stretchOption";
    case I::tileOption: return "tileOption";
    case I::eatFrame: return "eatFrame";
    case I::imageFrame: return "imageFrame";
    case I::colorFrame: return "colorFrame";
    case I::nibblersFrame: return "nibblersFrame";
    case I::generalFrame: return "generalFrame";
    case I::helpWindow: return "helpWindow";
    case I::helpTextBox: return "helpTextBox";
    case I::homepageLink: return "homepageLink";
    case I::contactLink: return "contactLink";
    case I::aboutBox: return "aboutBox";
    case I::close: return "close";
    case I::noImageFile: return "noImageFile";
    case I::highCountWarningTitle: return "highCountWarningTitle";
    case I::highCountWarning: return "highCountWarning";
    case I::errorTitle: return "errorTitle";
    case I::imageFileDialog: return "imageFileDialog";
    case I::addNibblerDialog: return "addNibblerDialog";
    case I::nibblerFileDialog: return "nibblerFileDialog";
    }
    return "";
}

// Blocks in run() until OK is pressed; the box is modal and stays over parent when one is given.
void showMessage(Gtk::Window* parent, DialogItem title, const std::string& text, Gtk::MessageType type) {
    Gtk::MessageDialog box(text, false, type, Gtk::BUTTONS_OK, true);
    box.set_title(plain(title));
    if (parent) box.set_transient_for(*parent);
    box.run();
}

// The dialog's own children of the content area are hidden and marked no-show-all, so a later
// show_all on the dialog leaves them hidden. The given widgets are then packed in list order, each
// expanding or shrinking as its flag says.
void fillDialog(Gtk::Dialog& dialog, std::initializer_list<std::pair<Gtk::Widget*, bool>> widgets, int spacing, int border) {
    Gtk::Box* content = dialog.get_content_area();
    for (Gtk::Widget* own : content->get_children()) {
        own->hide();
        own->set_no_show_all(true);
    }
    content->set_spacing(spacing);
    content->set_border_width(static_cast<guint>(border));
    for (const auto& [widget, expand] : widgets) {
        content->pack_start(*widget, expand ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
    }
}

// Drops every CR and copies every other character, so the CR LF text of helpText shows as LF-ended
// lines in a GTK text view.
std::string withoutCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

}  // namespace nib::gtk
