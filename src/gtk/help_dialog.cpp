// frmHelp in GTK: the core's help text (with its Linux section) in a scrolling, read-only view,
// the about text with the two links, and Close.
#include "gtk/help_dialog.hpp"

#include <string>
#include <vector>

#include "gtk/gtk_support.hpp"
#include "dialogs/help_text.hpp"

namespace nib::gtk {
namespace {

using I = DialogItem;

// Spacing in pixels: kOuter goes around and between the groups and between the about labels and
// their links, and kRelated is each margin inside the text view.
constexpr int kOuter = 12;
constexpr int kRelated = 6;
constexpr int kTextWidth = 560;
constexpr int kTextHeight = 320;

// Splits on '\n' alone. A trailing newline adds no empty last line, two newlines in a row add an
// empty line, and empty text gives no lines; "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Opens an address with the user's handler for it (the browser for a web address). A failure
// is shown, never silent. (gtk_show_uri_on_window with a parent window reports success before it
// knows, so GIO is asked directly.)
void openAddress(Gtk::Window& parent, const Glib::ustring& address) {
    // The launch context carries the time of the event being handled and is released whether or
    // not the launch worked.
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(parent.get_display()->gobj());
    gdk_app_launch_context_set_timestamp(context, gtk_get_current_event_time());
    GError* error = nullptr;
    const bool opened = g_app_info_launch_default_for_uri(address.c_str(), G_APP_LAUNCH_CONTEXT(context), &error);
    g_object_unref(context);
    if (opened) return;
    // The reason is GIO's own message when it gave one, otherwise the noLinkHandler caption; the
    // error is freed before the message box runs.
    const std::string reason = error && error->message ? error->message : std::string(captionText(I::noLinkHandler));
    g_clear_error(&error);
    showMessage(&parent, I::errorTitle, captionWith(I::linkFailed, {address.raw(), reason}), Gtk::MESSAGE_ERROR);
}

class HelpDialog {
public:
    explicit HelpDialog(Gtk::Window& parent) {
        dialog_.set_name(itemName(I::helpWindow));
        dialog_.set_title(plain(I::helpWindow));
        dialog_.set_transient_for(parent);
        dialog_.set_modal(true);
        dialog_.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
        dialog_.set_icon_name("nibblers");
        build();
        // Connected before GTK's default handler: returning true stops the key there, and false
        // passes it on to the dialog and its widgets.
        dialog_.signal_key_press_event().connect(guard()([this](GdkEventKey* event) {
                                                     char32_t character = 0;
                                                     if (!helpClosesOnKey(keyOf(*event, character))) return false;
                                                     close();
                                                     return true;
                                                 }),
                                                 false);
        // Only the close box's response ends the loop here; close() sets done_ itself before it
        // responds.
        dialog_.signal_response().connect(guard()([this](int response) {
            if (response == Gtk::RESPONSE_DELETE_EVENT) done_ = true;
        }));
    }

    // The body runs before the members are destroyed, so handlers that fire while dialog_ is torn
    // down find done_ already set.
    ~HelpDialog() { done_ = true; }
    HelpDialog(const HelpDialog&) = delete;
    HelpDialog& operator=(const HelpDialog&) = delete;

    // The scope registers the dialog for the whole loop, so a failure in any handler can end it.
    void run() {
        ModalScope scope(dialog_);
        dialog_.show_all();
        // Shown from its top, with the caret there and nothing selected.
        text_->grab_focus();
        Gtk::TextIter start = text_->get_buffer()->begin();
        text_->get_buffer()->place_cursor(start);
        while (!done_ && !failed()) dialog_.run();
        dialog_.hide();
    }

private:
    // Hands the new widget to its container through Gtk::manage and names it from the caption
    // table, as the test probe reports it.
    template <class W>
    W& named(DialogItem item, W* widget) {
        Gtk::manage(widget);
        widget->set_name(itemName(item));
        return *widget;
    }

    void build() {
        text_ = Gtk::manage(new Gtk::TextView);
        text_->get_buffer()->set_text(withoutCarriageReturns(helpText(Platform::posix)));
        text_->set_editable(false);
        text_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
        text_->set_left_margin(kRelated);
        text_->set_right_margin(kRelated);
        text_->set_top_margin(kRelated);
        text_->set_bottom_margin(kRelated);
        text_->set_name("helpText");
        auto& scroller = named(I::helpTextBox, new Gtk::ScrolledWindow);
        scroller.set_shadow_type(Gtk::SHADOW_IN);
        // Lines wrap, so there is never a horizontal bar; the vertical bar stays whether the text
        // fits or not.
        scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_ALWAYS);
        scroller.set_size_request(kTextWidth, kTextHeight);
        scroller.set_hexpand(true);
        scroller.set_vexpand(true);
        scroller.add(*text_);

        // The about text: its first lines, then "Homepage:" and "Contact:" with their links.
        const auto lines = linesOf(withoutCarriageReturns(aboutText()));
        auto& about = named(I::aboutBox, new Gtk::Grid);
        about.set_row_spacing(0);
        about.set_column_spacing(kOuter);
        std::string heading;
        for (std::size_t i = 0; i + 2 < lines.size(); ++i) heading += (i ? "\n" : "") + lines[i];
        auto* words = Gtk::manage(new Gtk::Label(heading));
        words->set_name("aboutText");
        words->set_xalign(0.0f);
        words->set_selectable(true);
        words->set_can_focus(false);
        about.attach(*words, 0, 0, 2, 1);
        const DialogItem links[] = {I::homepageLink, I::contactLink};
        for (int row = 0; row < 2; ++row) {
            // With two or more lines, rows 0 and 1 take the last two lines. With fewer, the
            // unsigned index wraps, and the bound check leaves that label empty.
            const std::size_t line = lines.size() - 2 + static_cast<std::size_t>(row);
            auto* label = Gtk::manage(new Gtk::Label(line < lines.size() ? lines[line] : ""));
            label->set_name(row == 0 ? "homepageLabel" : "contactLabel");
            label->set_xalign(0.0f);
            // The caption text of the link item serves as both the address and the link's visible
            // text.
            const Glib::ustring address(std::string(captionText(links[row])));
            auto& link = named(links[row], new Gtk::LinkButton(address, address));
            link.set_halign(Gtk::ALIGN_START);
            link.set_relief(Gtk::RELIEF_NONE);
            // Runs before GTK's default handler and returns true, so GTK never opens the address
            // itself; openAddress does, and shows any failure.
            link.signal_activate_link().connect(guard()([this, address] {
                                                    openAddress(dialog_, address);
                                                    return true;
                                                }),
                                                false);
            label->set_mnemonic_widget(link);
            about.attach(*label, 0, row + 1);
            about.attach(link, 1, row + 1);
        }

        // Gtk::Button's second argument makes the caption's marker an access key.
        auto& close = named(I::close, new Gtk::Button(mnemonic(I::close), true));
        close.signal_clicked().connect(guard()([this] { this->close(); }));
        close.set_valign(Gtk::ALIGN_END);
        close.set_can_default(true);

        auto* bottom = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kOuter));
        bottom->pack_start(about, Gtk::PACK_EXPAND_WIDGET);
        bottom->pack_end(close, Gtk::PACK_SHRINK);
        // The scrolled text takes all the room to spare, and the about grid with Close keeps its
        // natural height.
        fillDialog(dialog_, {{&scroller, true}, {bottom, false}}, kOuter, kOuter);
        // Set after fillDialog, once Close sits inside the dialog's window.
        dialog_.set_default(close);
    }

    // done_ is set first, so the run loop stops when the response makes dialog_.run() return.
    void close() {
        done_ = true;
        dialog_.response(Gtk::RESPONSE_CLOSE);
    }

    Gtk::TextView* text_ = nullptr;
    bool done_ = false;
    Gtk::Dialog dialog_;  // last, so that it goes first (settings_dialog.cpp says why)
};

}  // namespace

// Blocks until the dialog closes, and the dialog is destroyed on return.
void runHelpDialog(Gtk::Window& parent) {
    HelpDialog dialog(parent);
    dialog.run();
}

}  // namespace nib::gtk
