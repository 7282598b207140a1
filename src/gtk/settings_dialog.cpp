// frmSettings in GTK: grids and boxes bound to the core's SettingsController. Every rule lives in
// the form, the flow in the controller and every caption in the caption table; this file builds
// widgets, copies values between them and the form, forwards events and runs GTK's file, colour
// and message dialogs.
#include "gtk/settings_dialog.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/file_choices.hpp"
#include "gtk/gtk_support.hpp"
#include "gtk/help_dialog.hpp"
#include "gtk/starter_dialog.hpp"
#include "dialogs/numeric_text.hpp"
#include "dialogs/settings_controller.hpp"
#include "dialogs/settings_form.hpp"
#include "posix/gdk_frames.hpp"
#include "settings/process_location.hpp"
#include "settings/xscreensaver_list.hpp"

namespace nib::gtk {
namespace {

using I = DialogItem;

// GNOME's spacing: 12 pixels around and between groups, 6 between related controls.
constexpr int kOuter = 12;
constexpr int kGroupGap = 18;
constexpr int kRelated = 6;
constexpr int kNumberChars = 6;  // five digits and the caret
constexpr int kPathChars = 24;

bool isPlainFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    // A hidden file (a dot in front of its name) is left out, as the Windows dialog leaves out
    // hidden and system files.
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() || name.front() != '.';
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The saver installed beside this program (bin/nibblers, a link into XScreenSaver's folder of
// display modes), as XScreenSaver is to run it; empty when there is none.
std::filesystem::path saverBeside() {
    std::error_code ec;
    const std::filesystem::path saver = std::filesystem::canonical(executableFolder() / "nibblers", ec);
    return !ec && std::filesystem::is_regular_file(saver, ec) ? saver : std::filesystem::path{};
}

// The picture formats GdkPixbuf reads on this system, by extension. A .dib file is a BMP file,
// which GdkPixbuf knows by its content.
std::set<std::string, std::less<>> readableExtensions() {
    std::set<std::string, std::less<>> out;
    for (const Gdk::PixbufFormat& format : Gdk::Pixbuf::get_formats()) {
        if (format.is_disabled()) continue;
        for (const Glib::ustring& extension : format.get_extensions()) out.insert(extension.lowercase());
    }
    if (out.count("bmp")) out.insert("dib");
    return out;
}

// GTK 3's patterns tell capitals apart, Windows' do not: "*.bmp" becomes "*.[bB][mM][pP]".
// "*.*" is every file, with a dot in its name or not.
std::string caselessPattern(std::string_view pattern) {
    if (pattern == "*.*") return "*";
    std::string out;
    for (const char c : pattern) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            out += c;
            continue;
        }
        const char lower = static_cast<char>(c | 0x20);
        out += '[';
        out += lower;
        out += static_cast<char>(lower - 'a' + 'A');
        out += ']';
    }
    return out;
}

Gdk::RGBA rgbaOf(std::int32_t color) {
    Gdk::RGBA rgba;
    rgba.set_rgba_u(static_cast<gushort>((color & 0xFF) * 257), static_cast<gushort>(((color >> 8) & 0xFF) * 257),
                    static_cast<gushort>(((color >> 16) & 0xFF) * 257));
    return rgba;
}

std::int32_t colorOf(const Gdk::RGBA& rgba) {
    const auto channel = [](double value) {
        return static_cast<std::int32_t>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
    };
    return channel(rgba.get_red()) | channel(rgba.get_green()) << 8 | channel(rgba.get_blue()) << 16;
}

class SettingsDialog final : public SettingsWidgets {
public:
    explicit SettingsDialog(Settings& settings) : controller_(settings, *this, isPlainFile, drawings_) {
        build();
        push(controller_.form());
    }
    ~SettingsDialog() override { done_ = true; }
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    bool run() {
        ModalScope scope(dialog_);
        dialog_.show_all();
        box(I::numberBox).grab_focus();
        while (!done_ && !failed()) dialog_.run();
        done_ = true;
        dialog_.hide();
        return !failed();
    }

private:
    // ---- Building. ----

    template <class W>
    W& add(DialogItem item, W* widget) {
        Gtk::manage(widget);
        widget->set_name(itemName(item));
        items_[item] = widget;
        return *widget;
    }

    Gtk::Widget& item(DialogItem id) { return *items_.at(id); }
    Gtk::Entry& box(DialogItem id) { return static_cast<Gtk::Entry&>(item(id)); }
    Gtk::ToggleButton& toggle(DialogItem id) { return static_cast<Gtk::ToggleButton&>(item(id)); }

    Gtk::Label& label(DialogItem id) {
        auto& l = add(id, new Gtk::Label(mnemonic(id), true));
        l.set_xalign(0.0f);
        return l;
    }

    Gtk::Entry& numberBox(DialogItem id, NumericField field) {
        auto& entry = add(id, new Gtk::Entry);
        entry.set_alignment(1.0f);
        entry.set_width_chars(kNumberChars);
        entry.set_max_width_chars(kNumberChars);
        entry.set_activates_default(true);
        entry.set_halign(Gtk::ALIGN_START);
        entry.signal_insert_text().connect(guard()([this, &entry](const Glib::ustring& text, int* position) {
                                               filterInsertion(entry, text, position);
                                           }),
                                           false);
        entry.property_is_focus().signal_changed().connect(guard()([this, &entry, field] {
            if (entry.is_focus()) {
                entry.select_region(0, -1);
            } else if (!done_) {
                controller_.fieldLostFocus(field);
            }
        }));
        return entry;
    }

    Gtk::Entry& pathBox(DialogItem id) {
        auto& entry = add(id, new Gtk::Entry);
        entry.set_alignment(1.0f);
        entry.set_editable(false);
        entry.set_width_chars(kPathChars);
        entry.set_hexpand(true);
        return entry;
    }

    Gtk::Button& button(DialogItem id) {
        auto& b = add(id, new Gtk::Button(mnemonic(id), true));
        b.signal_clicked().connect(guard()([this, id] { controller_.press(id); }));
        // A button's access key takes the focus to it first, as a click does, so that the field
        // being left is checked (and a typed ratio stays with its kind) before the button acts.
        b.signal_mnemonic_activate().connect(guard()([&b](bool) {
                                                 if (b.get_can_focus() && b.is_sensitive()) b.grab_focus();
                                                 return false;
                                             }),
                                             false);
        return b;
    }

    Gtk::RadioButton& option(DialogItem id, Gtk::RadioButton::Group& group) {
        auto& b = add(id, new Gtk::RadioButton(group, mnemonic(id), true));
        return b;
    }

    Gtk::Grid& grid() {
        auto* g = Gtk::manage(new Gtk::Grid);
        g->set_row_spacing(kRelated);
        g->set_column_spacing(kOuter);
        g->set_border_width(kOuter);
        return *g;
    }

    Gtk::Frame& frame(DialogItem id, Gtk::Widget& inside) {
        auto& f = add(id, new Gtk::Frame(plain(id)));
        f.add(inside);
        return f;
    }

    void build() {
        dialog_.set_name(itemName(I::settingsWindow));
        dialog_.set_title(plain(I::settingsWindow));
        dialog_.set_resizable(false);
        dialog_.set_position(Gtk::WIN_POS_CENTER);
        dialog_.set_icon_name("nibblers");

        auto* columns = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kGroupGap));
        auto* left = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, kOuter));
        auto* right = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, kOuter));
        columns->pack_start(*left, Gtk::PACK_EXPAND_WIDGET);
        columns->pack_start(*right, Gtk::PACK_EXPAND_WIDGET);
        left->pack_start(buildGeneral(), Gtk::PACK_SHRINK);
        left->pack_start(buildNibblers(), Gtk::PACK_EXPAND_WIDGET);
        right->pack_start(buildEating(), Gtk::PACK_SHRINK);
        right->pack_start(buildColor(), Gtk::PACK_SHRINK);
        right->pack_start(buildImage(), Gtk::PACK_EXPAND_WIDGET);

        // GNOME's order: Help apart on the left, then Cancel and Ok, the default, on the right.
        auto* buttons = Gtk::manage(new Gtk::ButtonBox(Gtk::ORIENTATION_HORIZONTAL));
        buttons->set_layout(Gtk::BUTTONBOX_END);
        buttons->set_spacing(kRelated);
        for (const DialogItem id : {I::help, I::cancel, I::ok}) buttons->pack_start(button(id), Gtk::PACK_SHRINK);
        buttons->set_child_secondary(item(I::help), true);
        // Offered while XScreenSaver is installed and does not list Nibblers yet.
        saver_ = saverBeside();
        if (!saver_.empty() && xscreensaverStatus(saver_) == XscreensaverStatus::notListed) {
            buttons->pack_start(button(I::xscreensaverAdd), Gtk::PACK_SHRINK);
            buttons->reorder_child(item(I::xscreensaverAdd), 1);
            buttons->set_child_secondary(item(I::xscreensaverAdd), true);
        }
        // Where no screen-saver daemon starts it, the idle starter does: offered beside it.
        if (std::filesystem::exists(executableFolder() / "nibblers-starter")) {
            buttons->pack_start(button(I::starterOpen), Gtk::PACK_SHRINK);
            buttons->reorder_child(item(I::starterOpen), 1);
            buttons->set_child_secondary(item(I::starterOpen), true);
        }

        fillDialog(dialog_, {{columns, true}, {buttons, false}}, kGroupGap, kOuter);

        auto& ok = item(I::ok);
        ok.set_can_default(true);
        ok.get_style_context()->add_class("suggested-action");
        dialog_.set_default(ok);

        linkLabels();
        dialog_.signal_key_press_event().connect(guard()([this](GdkEventKey* event) { return keyPreview(*event); }),
                                                 false);
        dialog_.signal_response().connect(guard()([this](int response) {
            // The close box, or GTK's own Escape: both cancel.
            if (response == Gtk::RESPONSE_DELETE_EVENT) done_ = true;
        }));
    }

    Gtk::Widget& buildGeneral() {
        auto& g = grid();
        g.attach(label(I::numberLabel), 0, 0);
        g.attach(numberBox(I::numberBox, NumericField::NumberOfNibblers), 1, 0);
        g.attach(label(I::hungerLabel), 2, 0);
        g.attach(numberBox(I::hungerBox, NumericField::Hunger), 3, 0);
        g.attach(label(I::anglesLabel), 0, 1);
        g.attach(numberBox(I::anglesBox, NumericField::Angles), 1, 1);
        g.attach(label(I::intervalLabel), 2, 1);
        g.attach(numberBox(I::intervalBox, NumericField::Interval), 3, 1);
        g.attach(add(I::collisionCheck, new Gtk::CheckButton(mnemonic(I::collisionCheck), true)), 0, 2, 4, 1);
        return frame(I::generalFrame, g);
    }

    Gtk::Widget& buildNibblers() {
        auto& g = grid();
        auto* buttons = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kRelated));
        buttons->set_halign(Gtk::ALIGN_END);
        buttons->set_hexpand(true);
        buttons->pack_start(button(I::nibblerAdd), Gtk::PACK_SHRINK);
        buttons->pack_start(button(I::nibblerRemove), Gtk::PACK_SHRINK);
        g.attach(label(I::nibblerListLabel), 0, 0);
        g.attach(*buttons, 1, 0, 2, 1);
        auto& list = add(I::nibblerList, new Gtk::ComboBoxText);
        list.set_hexpand(true);
        list.signal_changed().connect(guard()([this, &list] {
            if (!pushing_) controller_.entrySelected(list.get_active_row_number());
        }));
        g.attach(list, 0, 1, 3, 1);
        g.attach(label(I::nibblerPathLabel), 0, 2);
        g.attach(pathBox(I::nibblerPathBox), 1, 2);
        g.attach(button(I::nibblerPathBrowse), 2, 2);
        g.attach(label(I::ratioLabel), 0, 3);
        g.attach(numberBox(I::ratioBox, NumericField::NibblerRatio), 1, 3);
        return frame(I::nibblersFrame, g);
    }

    Gtk::Widget& buildEating() {
        auto& g = grid();
        Gtk::RadioButton::Group group;
        g.attach(option(I::eatColorOption, group), 0, 0);
        g.attach(option(I::eatImageOption, group), 0, 1);
        return frame(I::eatFrame, g);
    }

    Gtk::Widget& buildColor() {
        auto& g = grid();
        Gtk::RadioButton::Group group;
        g.attach(option(I::desktopColorOption, group), 0, 0, 3, 1);
        auto& own = option(I::ownColorOption, group);
        own.set_hexpand(true);
        g.attach(own, 0, 1);

        // The swatch: a framed box of the colour; a click on it is a click on "Chang~e...".
        auto& swatch = add(I::colorSwatch, new Gtk::EventBox);
        auto* border = Gtk::manage(new Gtk::Frame);
        border->set_shadow_type(Gtk::SHADOW_IN);
        auto* area = Gtk::manage(new Gtk::DrawingArea);
        area->set_size_request(48, -1);
        area->signal_draw().connect(guard()([this](const Cairo::RefPtr<Cairo::Context>& cr) {
            const Gdk::RGBA color = rgbaOf(controller_.form().swatchColor);
            cr->set_source_rgb(color.get_red(), color.get_green(), color.get_blue());
            cr->paint();
            return true;
        }));
        border->add(*area);
        swatch.add(*border);
        swatch.set_valign(Gtk::ALIGN_FILL);
        swatch.add_events(Gdk::BUTTON_RELEASE_MASK);
        swatch.signal_button_release_event().connect(guard()([this](GdkEventButton* event) {
            if (event->button != 1) return false;
            controller_.press(I::colorSwatch);
            return true;
        }));
        swatchArea_ = area;
        g.attach(swatch, 1, 1);
        g.attach(button(I::colorChange), 2, 1);
        return frame(I::colorFrame, g);
    }

    Gtk::Widget& buildImage() {
        auto& g = grid();
        g.attach(label(I::imageLabel), 0, 0);
        g.attach(pathBox(I::imagePathBox), 1, 0);
        g.attach(button(I::imageBrowse), 2, 0);
        Gtk::RadioButton::Group group;
        g.attach(option(I::centerOption, group), 0, 1, 3, 1);
        g.attach(option(I::stretchOption, group), 0, 2, 3, 1);
        g.attach(option(I::tileOption, group), 0, 3, 3, 1);
        return frame(I::imageFrame, g);
    }

    // A label's access key moves to the control the core names for it; labels without one still
    // name their control for assistive tools.
    void linkLabels() {
        for (const Caption& c : captions()) {
            if (c.kind != ItemKind::label || dialogOf(c.item) != I::settingsWindow) continue;
            const auto target = labelTarget(c.item);
            if (target && items_.count(*target))
                static_cast<Gtk::Label&>(item(c.item)).set_mnemonic_widget(item(*target));
        }
    }

    // ---- Between the widgets and the form. ----

    void pull(SettingsForm& form) override {
        for (const NumericFieldInfo& field : numericFields()) form.text(field.field) = box(field.box).get_text();
        form.collisionChecked = toggle(I::collisionCheck).get_active();
        form.eatChoice = toggle(I::eatImageOption).get_active() ? 1 : 0;
        form.colorChoice = toggle(I::ownColorOption).get_active() ? 1 : 0;
        form.imageChoice = toggle(I::tileOption).get_active() ? 2 : toggle(I::stretchOption).get_active() ? 1 : 0;
    }

    void push(const SettingsForm& form) override {
        pushing_ = true;
        for (const NumericFieldInfo& field : numericFields()) setText(box(field.box), form.text(field.field));
        toggle(I::collisionCheck).set_active(form.collisionChecked);
        toggle(form.eatChoice == 1 ? I::eatImageOption : I::eatColorOption).set_active(true);
        toggle(form.colorChoice == 1 ? I::ownColorOption : I::desktopColorOption).set_active(true);
        const DialogItem images[] = {I::centerOption, I::stretchOption, I::tileOption};
        toggle(images[std::clamp(form.imageChoice, 0, 2)]).set_active(true);
        showPath(box(I::imagePathBox), form.imageFilenameText);
        showPath(box(I::nibblerPathBox), form.nibblerPathText);
        pushList(form);
        enable(I::nibblerPathBrowse, form.nibblerPathEnabled);
        enable(I::nibblerRemove, form.nibblerRemoveEnabled);
        if (swatchArea_) swatchArea_->queue_draw();
        pushing_ = false;
    }

    static bool setText(Gtk::Entry& entry, const std::string& text) {
        if (entry.get_text() == text) return false;
        entry.set_text(text);
        return true;
    }

    // The end of a long path is what tells it apart: the caret goes there.
    static void showPath(Gtk::Entry& entry, const std::string& text) {
        if (setText(entry, text)) entry.set_position(-1);
    }

    // Rebuilt only when an entry changed, so that an open list stays open.
    void pushList(const SettingsForm& form) {
        auto& list = static_cast<Gtk::ComboBoxText&>(item(I::nibblerList));
        if (shownEntries_ != form.listEntries) {
            list.remove_all();
            for (const std::string& entry : form.listEntries) list.append(entry);
            shownEntries_ = form.listEntries;
        }
        if (list.get_active_row_number() != form.listIndex) list.set_active(form.listIndex);
    }

    // A widget that is disabled while it has the focus passes the focus on first.
    void enable(DialogItem id, bool enabled) {
        Gtk::Widget& w = item(id);
        if (!enabled && w.has_focus()) dialog_.child_focus(Gtk::DIR_TAB_FORWARD);
        w.set_sensitive(enabled);
    }

    // ---- Events. ----

    // Typing reaches a number box as the core's key filter says; a paste (or a drop) only when
    // it is a number, and then without the blanks around it.
    void filterInsertion(Gtk::Entry& entry, const Glib::ustring& text, int* position) {
        if (inserting_) return;
        std::optional<std::string> accepted;
        if (text.size() == 1) {
            if (numericFieldTakes(Key::character, text[0])) accepted = text.raw();
        } else {
            accepted = pastedDigits(text.raw());
        }
        if (accepted && *accepted == text.raw()) return;
        g_signal_stop_emission_by_name(entry.gobj(), "insert-text");
        if (!accepted) return;
        inserting_ = true;
        entry.insert_text(*accepted, static_cast<int>(accepted->size()), *position);
        inserting_ = false;
    }

    // ---- What the controller asks of the dialog. ----

    void callSettledLater(int milliseconds) override {
        if (milliseconds == 0) {
            Glib::signal_idle().connect_once(guard()([this] { controller_.settled(); }));
        } else {
            Glib::signal_timeout().connect_once(guard()([this] { controller_.settled(); }),
                                                static_cast<unsigned>(milliseconds));
        }
    }

    bool pointerButtonHeld() override {
        const auto window = dialog_.get_window();
        const auto display = Gdk::Display::get_default();
        if (!window || !display) return false;
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display->gobj()));
        GdkModifierType mask{};
        gdk_window_get_device_position(window->gobj(), pointer, nullptr, nullptr, &mask);
        return (mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
    }

    void showWarning(DialogItem title, DialogItem text) override {
        showMessage(&dialog_, title, std::string(captionText(text)), Gtk::MESSAGE_WARNING);
    }

    void showError(DialogItem title, const std::string& text) override {
        showMessage(&dialog_, title, text, Gtk::MESSAGE_ERROR);
    }

    bool askYesNo(DialogItem title, const std::string& question) override {
        return gtk::askYesNo(&dialog_, title, question);
    }

    void showHelp() override { runHelpDialog(dialog_); }

    void systemButtonPressed(DialogItem id) override {
        if (id == I::starterOpen) {
            runStarterDialog(dialog_);
            return;
        }
        if (id != I::xscreensaverAdd) return;
        const XscreensaverOutcome outcome = addToXscreensaver(saver_, false);
        if (!outcome.ok()) {
            showError(I::errorTitle, outcome.problem);
            return;
        }
        enable(I::xscreensaverAdd, false);  // passes the focus on
        item(I::xscreensaverAdd).hide();
        // Listed among some two hundred others, it would seldom be the one shown.
        if (!askYesNo(I::xscreensaverTitle, captionWith(I::xscreensaverSelectQuestion, {outcome.done}))) return;
        const XscreensaverOutcome selected = addToXscreensaver(saver_, true);
        if (selected.ok()) {
            showMessage(&dialog_, I::xscreensaverTitle, selected.done, Gtk::MESSAGE_INFO);
        } else {
            showError(I::errorTitle, selected.problem);
        }
    }

    void close() override {
        done_ = true;
        dialog_.response(Gtk::RESPONSE_CLOSE);
    }

    bool closed() const override { return done_; }

    // The dialog sees Enter and Escape before any widget.
    bool keyPreview(const GdkEventKey& event) {
        char32_t character = 0;
        const Key key = keyOf(event, character);
        if (key != Key::enter && key != Key::escape) return false;
        return controller_.keyDown(key, focusedItem());
    }

    // The item whose widget holds the focus, or contains the widget that does (the list's button).
    std::optional<DialogItem> focusedItem() {
        for (Gtk::Widget* w = dialog_.get_focus(); w; w = w->get_parent()) {
            for (const auto& [id, widget] : items_) {
                if (widget == w) return id;
            }
        }
        return std::nullopt;
    }

    std::optional<std::int32_t> chooseColor(std::int32_t color) override {
        // gtkmm's (title, parent) constructor hands the parent over as the widget's "parent"
        // property, which GTK reads as packing the chooser into the dialog (a Gtk-WARNING).
        Gtk::ColorChooserDialog chooser(plain(I::colorFrame));
        chooser.set_transient_for(dialog_);
        chooser.set_use_alpha(false);
        chooser.set_rgba(rgbaOf(color));
        ModalScope scope(chooser);
        const int response = chooser.run();
        chooser.hide();
        if (response != Gtk::RESPONSE_OK) return std::nullopt;
        return colorOf(chooser.get_rgba());
    }

    // GTK's file chooser sizes itself by its font (some forty lines of text) as it is mapped,
    // more than a small screen holds: then it is made to fit four fifths of the monitor, and kept
    // centred there.
    void fitToScreen(Gtk::Window& window) {
        window.set_position(Gtk::WIN_POS_CENTER_ALWAYS);
        window.signal_map().connect(guard()([this, &window] {
                                        Glib::signal_idle().connect_once(guard()([this, &window] {
                                            const auto display = Gdk::Display::get_default();
                                            const auto gdkWindow = dialog_.get_window();
                                            if (!display || !gdkWindow || !window.get_visible()) return;
                                            Gdk::Rectangle area;
                                            display->get_monitor_at_window(gdkWindow)->get_workarea(area);
                                            int width = 0;
                                            int height = 0;
                                            window.get_size(width, height);
                                            const int fitWidth = std::min(width, area.get_width() * 4 / 5);
                                            const int fitHeight = std::min(height, area.get_height() * 4 / 5);
                                            if (fitWidth != width || fitHeight != height)
                                                window.resize(fitWidth, fitHeight);
                                        }));
                                    }),
                                    true);
    }

    // GTK's open dialog for `choice`, starting in `folder` when given; accepts existing files only.
    std::optional<std::string> openFile(const FileChoice& choice, std::optional<std::filesystem::path> folder,
                                        std::filesystem::path& remembered) {
        Gtk::FileChooserDialog chooser(dialog_, plain(choice.title), Gtk::FILE_CHOOSER_ACTION_OPEN);
        chooser.add_button(mnemonic(I::fileDialogCancel), Gtk::RESPONSE_CANCEL);
        chooser.add_button(mnemonic(I::fileDialogOpen), Gtk::RESPONSE_ACCEPT);
        chooser.set_default_response(Gtk::RESPONSE_ACCEPT);
        chooser.set_local_only(true);
        chooser.set_select_multiple(false);
        for (const FileFilter& filter : choice.filters) {
            auto gtkFilter = Gtk::FileFilter::create();
            gtkFilter->set_name(filterTitle(filter));
            for (const std::string_view pattern : filter.patterns) gtkFilter->add_pattern(caselessPattern(pattern));
            chooser.add_filter(gtkFilter);
        }
        fitToScreen(chooser);
        if (!remembered.empty()) folder = remembered;
        if (folder) chooser.set_current_folder(folder->string());
        ModalScope scope(chooser);
        while (chooser.run() == Gtk::RESPONSE_ACCEPT) {
            const std::string file = chooser.get_filename();
            std::error_code ec;
            if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
                remembered = std::filesystem::path(file).parent_path();
                return file;
            }
            showMessage(&chooser, I::errorTitle,
                        file.empty() ? std::string(captionText(I::noFileChosen)) : captionWith(I::fileMissing, {file}),
                        Gtk::MESSAGE_ERROR);
        }
        return std::nullopt;
    }

    std::optional<std::filesystem::path> galleryStart() const {
        return nibblerStartFolder(Platform::posix, executableFolder(), isFolder);
    }

    std::optional<std::string> chooseFile(FileRequest request) override {
        switch (request) {
        case FileRequest::image: {
            const auto readable = readableExtensions();
            const FileChoice choice =
                readableOnly(imageFileChoice(), [&](std::string_view e) { return readable.count(e) > 0; });
            return openFile(choice, std::nullopt, imageFolder_);
        }
        case FileRequest::addNibbler: {
            const auto readable = readableExtensions();
            const FileChoice choice = readableOnly(
                addNibblerChoice(), [&](std::string_view e) { return e == "nibbler" || readable.count(e) > 0; });
            return openFile(choice, galleryStart(), nibblerFolder_);
        }
        case FileRequest::nibblerFile:
            return openFile(nibblerFileChoice(), galleryStart(), nibblerFolder_);
        }
        return std::nullopt;
    }

    GdkFrameLoader drawings_;  // before the controller, which reads through it
    SettingsController controller_;
    std::map<DialogItem, Gtk::Widget*> items_;
    Gtk::DrawingArea* swatchArea_ = nullptr;
    std::vector<std::string> shownEntries_;
    std::filesystem::path imageFolder_;
    std::filesystem::path nibblerFolder_;
    std::filesystem::path saver_;
    bool pushing_ = false;
    bool inserting_ = false;
    bool done_ = false;
    // Last, so that it goes first: the focus leaves its widgets as it is destroyed, and the
    // handlers that hear of it find the rest of the dialog still there (and done_ set).
    Gtk::Dialog dialog_;
};

}  // namespace

bool runSettingsDialog(Settings& settings) {
    Settings edited = settings;
    SettingsDialog dialog(edited);
    if (!dialog.run()) return false;
    settings = edited;
    return true;
}

}  // namespace nib::gtk
