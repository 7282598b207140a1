/*
 * Backs the GTK settings dialogs: a single process-wide CallbackGuard whose reporter writes each
 * failure to standard error. On the first failure only, that reporter also shows an error box and
 * ends every dialog registered as open. ModalScope registers a dialog for the span of its scope,
 * which is how the reporter finds the dialogs to end and the parent for its box. The rest maps GDK
 * key events onto the program's Key values and builds message, yes/no and content layouts from
 * dialog captions.
 */
#include "gtk/gtk_support.hpp"

#include <cstdio>
#include <vector>

namespace nib::gtk {
namespace {

using I = DialogItem;

// A function-local static, so the name exists before any other static needs it; setProgramName
// replaces it.
std::string& programName() {
    static std::string name = "nibblers-settings";
    return name;
}

// Dialogs inside a ModalScope, in the order their scopes began, so the last one is the innermost.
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
    Gtk::MessageDialog box(captionText(I::errorTitle).data(), false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_OK, true);
    box.set_title(plain(I::errorTitle));
    box.set_secondary_text(captionWith(I::programStopped, {programName(), what}));
    if (parent) box.set_transient_for(*parent);
    box.run();
    // Each response makes that dialog's run loop return RESPONSE_NONE; the entries stay until
    // their ModalScopes end.
    for (auto it = openDialogs().rbegin(); it != openDialogs().rend(); ++it) (*it)->response(Gtk::RESPONSE_NONE);
}

}  // namespace

CallbackGuard& guard() {
    // Made on first use, with reportFailure as its reporter.
    static CallbackGuard instance(reportFailure);
    return instance;
}

bool failed() { return guard().failed(); }

void setProgramName(std::string name) { programName() = std::move(name); }

ModalScope::ModalScope(Gtk::Dialog& dialog) : dialog_(dialog) { openDialogs().push_back(&dialog_); }

// std::erase removes this dialog wherever it sits, so scopes that end out of order leave the
// others registered.
ModalScope::~ModalScope() { std::erase(openDialogs(), &dialog_); }

Key keyOf(const GdkEventKey& event, char32_t& character) {
    // character stays 0 unless Key::character is returned.
    character = 0;
    const bool control = (event.state & GDK_CONTROL_MASK) != 0;
    switch (event.keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return Key::enter;
    case GDK_KEY_Escape:
        return Key::escape;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
        return Key::tab;
    case GDK_KEY_BackSpace:
        return Key::backspace;
    default:
        break;
    }
    // Lowercased first, so Ctrl+Shift+C still counts as copy.
    const guint32 unicode = gdk_keyval_to_unicode(gdk_keyval_to_lower(event.keyval));
    if (control) {
        switch (unicode) {
        case 'a':
            return Key::selectAll;
        case 'c':
            return Key::copy;
        case 'x':
            return Key::cut;
        case 'v':
            return Key::paste;
        case 'z':
            return Key::undo;
        default:
            return Key::other;
        }
    }
    // Space is its own key and is tested before the character check, so it never arrives as a
    // typed character.
    if (event.keyval == GDK_KEY_space || event.keyval == GDK_KEY_KP_Space) return Key::space;
    const guint32 typed = gdk_keyval_to_unicode(event.keyval);
    // gdk_keyval_to_unicode gives 0 for keys without a character; that, control codes below 0x20
    // and DEL all count as Key::other.
    if (typed >= 0x20 && typed != 0x7F) {
        character = typed;
        return Key::character;
    }
    return Key::other;
}

Glib::ustring mnemonic(DialogItem item) { return withAccessKey(captionText(item), '_'); }

Glib::ustring plain(DialogItem item) { return plainCaption(captionText(item)); }

void showMessage(Gtk::Window* parent, DialogItem title, const std::string& text, Gtk::MessageType type) {
    Gtk::MessageDialog box(text, false, type, Gtk::BUTTONS_OK, true);
    box.set_title(plain(title));
    if (parent) box.set_transient_for(*parent);
    box.run();
}

bool askYesNo(Gtk::Window* parent, DialogItem title, const std::string& question) {
    // GTK shows the first text in bold: the question itself, up to the first empty line; the
    // details after it in the plain secondary text.
    const std::size_t gap = question.find("\n\n");
    // With no blank line, gap is npos and the whole question becomes the bold text.
    Gtk::MessageDialog box(question.substr(0, gap), false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
    if (gap != std::string::npos) box.set_secondary_text(question.substr(gap + 2));
    box.set_title(plain(title));
    // No is the default response, so pressing Enter declines.
    box.set_default_response(Gtk::RESPONSE_NO);
    if (parent) box.set_transient_for(*parent);
    return box.run() == Gtk::RESPONSE_YES;
}

void fillDialog(Gtk::Dialog& dialog, std::initializer_list<std::pair<Gtk::Widget*, bool>> widgets, int spacing,
                int border) {
    Gtk::Box* content = dialog.get_content_area();
    // The dialog's own children are hidden, and set_no_show_all keeps show_all from bringing them
    // back.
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

// Drops every carriage return, so CRLF line ends become plain newlines.
std::string withoutCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

}  // namespace nib::gtk
