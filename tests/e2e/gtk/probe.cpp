/*
 * Writes, every 100 ms while NIBBLERS_GTK_PROBE names a file, a JSON picture of the program's
 * visible top-level windows and their widgets. snapshot lists the windows and the first monitor;
 * windowJson describes one window and hands its tree to Writer, whose walk recurses through
 * visible containers and calls widget for each widget worth reporting. quoted escapes every string
 * put into the JSON. startProbe rewrites the file only when the text changed, through a temporary
 * file and a rename.
 */
#include "probe.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtkmm.h>

#include "gtk/gtk_support.hpp"

namespace nib::gtk {
namespace {

std::string quoted(const Glib::ustring& text) {
    std::string out = "\"";
    for (const unsigned char c : text.raw()) {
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
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

const char* boolean(bool value) { return value ? "true" : "false"; }

// GTK's class name; gtkmm's own subclasses ("gtkmm__GtkFrame") by the class they derive from.
std::string typeName(gpointer object) {
    std::string name = G_OBJECT_TYPE_NAME(object);
    constexpr std::string_view kPrefix = "gtkmm__";
    // A prefix test: "gtkmm__GtkFrame" becomes "GtkFrame", other names stay as they are.
    if (name.rfind(kPrefix, 0) == 0) name.erase(0, kPrefix.size());
    return name;
}

// The text a widget shows, where it has one.
Glib::ustring shownText(GtkWidget* widget) {
    // Order matters: a link button is also a button, so it is tested before buttons and reports
    // its URI rather than its label.
    if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
    if (GTK_IS_LABEL(widget)) return gtk_label_get_label(GTK_LABEL(widget));
    if (GTK_IS_LINK_BUTTON(widget)) return gtk_link_button_get_uri(GTK_LINK_BUTTON(widget));
    // A button without a label matches none of the later cases and returns empty text.
    if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)))
        return gtk_button_get_label(GTK_BUTTON(widget));
    if (GTK_IS_FRAME(widget) && gtk_frame_get_label(GTK_FRAME(widget))) return gtk_frame_get_label(GTK_FRAME(widget));
    if (GTK_IS_COMBO_BOX_TEXT(widget)) {
        // The active text is a copy owned by the caller, hence the g_free; it is null when nothing
        // is selected.
        gchar* active = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(widget));
        Glib::ustring text = active ? active : "";
        g_free(active);
        return text;
    }
    if (GTK_IS_TEXT_VIEW(widget)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // FALSE leaves out hidden characters.
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        Glib::ustring out = text;
        g_free(text);
        return out;
    }
    return {};
}

class Writer {
public:
    // The given top-level is what every widget's coordinates are measured from.
    explicit Writer(GtkWidget* window) : window_(window) {}

    std::string widget(GtkWidget* w, const char* name) {
        int x = 0;
        int y = 0;
        // If the widgets are not realized or share no ancestor, the call stores nothing and x and
        // y stay 0.
        gtk_widget_translate_coordinates(w, window_, 0, 0, &x, &y);
        GtkRequisition minimum{};
        GtkRequisition natural{};
        // minWidth and minHeight report the minimum request, to compare against the allocated
        // size.
        gtk_widget_get_preferred_size(w, &minimum, &natural);
        std::ostringstream out;
        out << "{\"item\":" << quoted(name) << ",\"type\":" << quoted(typeName(w)) << ",\"x\":" << x << ",\"y\":" << y
            << ",\"width\":" << gtk_widget_get_allocated_width(w)
            << ",\"height\":" << gtk_widget_get_allocated_height(w) << ",\"minWidth\":" << minimum.width
            << ",\"minHeight\":" << minimum.height << ",\"mapped\":" << boolean(gtk_widget_get_mapped(w))
            << ",\"sensitive\":" << boolean(gtk_widget_is_sensitive(w))
            << ",\"focus\":" << boolean(gtk_widget_is_focus(w)) << ",\"text\":" << quoted(shownText(w));
        if (GTK_IS_TOGGLE_BUTTON(w))
            out << ",\"active\":" << boolean(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w)));
        if (GTK_IS_BUTTON(w)) out << ",\"default\":" << boolean(gtk_widget_has_default(w));
        if (GTK_IS_LABEL(w)) {
            const guint key = gtk_label_get_mnemonic_keyval(GTK_LABEL(w));
            GtkWidget* target = gtk_label_get_mnemonic_widget(GTK_LABEL(w));
            // GDK_KEY_VoidSymbol means the label has no mnemonic; the target is reported by its
            // widget name.
            out << ",\"mnemonic\":" << quoted(key == GDK_KEY_VoidSymbol ? "" : gdk_keyval_name(key))
                << ",\"mnemonicTarget\":" << quoted(target ? gtk_widget_get_name(target) : "");
        }
        if (GTK_IS_ENTRY(w)) {
            // How wide the text is, and how much room the box gives it: a number cut off shows here.
            int textWidth = 0;
            pango_layout_get_pixel_size(gtk_entry_get_layout(GTK_ENTRY(w)), &textWidth, nullptr);
            GdkRectangle area{};
            gtk_entry_get_text_area(GTK_ENTRY(w), &area);
            out << ",\"editable\":" << boolean(gtk_editable_get_editable(GTK_EDITABLE(w)))
                << ",\"textWidth\":" << textWidth << ",\"textAreaWidth\":" << area.width
                << ",\"xalign\":" << gtk_entry_get_alignment(GTK_ENTRY(w));
        }
        if (GTK_IS_COMBO_BOX_TEXT(w)) {
            // selected is -1 when no entry is active.
            out << ",\"selected\":" << gtk_combo_box_get_active(GTK_COMBO_BOX(w)) << ",\"entries\":[";
            GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
            GtkTreeIter row;
            bool first = true;
            for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more;
                 more = gtk_tree_model_iter_next(model, &row)) {
                gchar* text = nullptr;
                // Column 0 holds the entry text; the string is a copy, freed below.
                gtk_tree_model_get(model, &row, 0, &text, -1);
                out << (first ? "" : ",") << quoted(text ? text : "");
                g_free(text);
                first = false;
            }
            out << "]";
        }
        out << "}";
        return out.str();
    }

    // Every widget below `w` that carries a name of its own, and, for windows the program did not
    // build (message boxes, the file chooser), every label with text.
    void walk(GtkWidget* w, bool ownWindow, std::string& out) {
        const char* name = gtk_widget_get_name(w);
        // A widget without a set name reports its type name, so a name equal to either form of the
        // type name counts as none.
        const bool named =
            name && *name && std::string(name) != G_OBJECT_TYPE_NAME(w) && std::string(name) != typeName(w);
        // The window itself is not listed; labels of windows the program did not build are
        // reported with an empty item.
        if (w != window_ && (named || (!ownWindow && GTK_IS_LABEL(w) && *gtk_label_get_text(GTK_LABEL(w))))) {
            if (!out.empty()) out += ",";
            out += widget(w, named ? name : "");
        }
        if (GTK_IS_CONTAINER(w)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(w));
            // Frames keep their label widget outside the children list.
            if (GTK_IS_FRAME(w) && gtk_frame_get_label_widget(GTK_FRAME(w))) {
                // Walked before the children, so a frame's caption comes first in the output.
                walkOne(gtk_frame_get_label_widget(GTK_FRAME(w)), ownWindow, out);
            }
            for (GList* child = children; child; child = child->next) walkOne(GTK_WIDGET(child->data), ownWindow, out);
            g_list_free(children);
        }
    }

private:
    void walkOne(GtkWidget* child, bool ownWindow, std::string& out) {
        // An invisible widget is skipped with everything under it.
        if (gtk_widget_get_visible(child)) walk(child, ownWindow, out);
    }

    GtkWidget* window_;
};

std::string windowJson(Gtk::Window& window) {
    GtkWidget* w = GTK_WIDGET(window.gobj());
    const std::string name = gtk_widget_get_name(w);
    // Windows named as the settings or help window are the program's own; any other also gets its
    // text labels reported.
    const bool own = name == itemName(DialogItem::settingsWindow) || name == itemName(DialogItem::helpWindow);
    int x = 0;
    int y = 0;
    // The origin is in screen coordinates and needs a realized window; without one x and y stay 0.
    if (GdkWindow* gdk = gtk_widget_get_window(w)) gdk_window_get_origin(gdk, &x, &y);
    std::ostringstream out;
    out << "{\"title\":" << quoted(window.get_title()) << ",\"name\":" << quoted(name)
        << ",\"type\":" << quoted(typeName(w)) << ",\"x\":" << x << ",\"y\":" << y
        << ",\"width\":" << window.get_allocated_width() << ",\"height\":" << window.get_allocated_height()
        << ",\"scale\":" << window.get_scale_factor() << ",\"modal\":" << boolean(window.get_modal())
        << ",\"active\":" << boolean(window.is_active())
        << ",\"transientFor\":" << quoted(window.get_transient_for() ? window.get_transient_for()->get_title() : "");
    if (GTK_IS_FILE_CHOOSER(w)) {
        gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(w));
        out << ",\"folder\":" << quoted(folder ? folder : "") << ",\"filters\":[";
        g_free(folder);
        // The list is new but the filters in it are not, so only the list is freed.
        GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(w));
        for (GSList* f = filters; f; f = f->next) {
            const char* filterName = gtk_file_filter_get_name(GTK_FILE_FILTER(f->data));
            out << (f == filters ? "" : ",") << quoted(filterName ? filterName : "");
        }
        g_slist_free(filters);
        out << "]";
    }
    if (GTK_IS_COLOR_CHOOSER(w)) {
        GdkRGBA rgba{};
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(w), &rgba);
        // Rounds each channel from 0–1 to 0–255: 0.5 gives 128.
        const auto channel = [](double value) { return static_cast<int>(value * 255.0 + 0.5); };
        out << ",\"color\":\"" << channel(rgba.red) << "," << channel(rgba.green) << "," << channel(rgba.blue) << "\"";
    }
    std::string widgets;
    Writer(w).walk(w, own, widgets);
    out << ",\"widgets\":[" << widgets << "]}";
    return out.str();
}

std::string snapshot() {
    std::string windows;
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        // Hidden and unmapped windows and popups such as menus and tooltips are left out.
        if (!window->get_visible() || !window->get_mapped() || window->get_window_type() != Gtk::WINDOW_TOPLEVEL)
            continue;
        // Windows are separated by ",\n", one per line of output.
        if (!windows.empty()) windows += ",\n";
        windows += windowJson(*window);
    }
    // The first monitor, in the same units as the windows' places.
    GdkRectangle screen{};
    if (GdkDisplay* display = gdk_display_get_default()) {
        // With no display or monitor the screen size stays 0x0.
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, 0)) gdk_monitor_get_geometry(monitor, &screen);
    }
    std::ostringstream out;
    out << "{\"screen\":{\"width\":" << screen.width << ",\"height\":" << screen.height << "},\"windows\":[\n"
        << windows << "]}\n";
    return out.str();
}

}  // namespace

void startProbe() {
    const char* file = std::getenv("NIBBLERS_GTK_PROBE");
    // Unset or empty: no probe and no timer.
    if (!file || !*file) return;
    const std::string path = file;
    // Shared, because the handler's captures are const in a lambda that is not mutable; through
    // the pointer every call sees the last text written.
    auto last = std::make_shared<std::string>();
    Glib::signal_timeout().connect(
        guard()([path, last]() {
            const std::string now = snapshot();
            // An unchanged snapshot is not written again; returning true keeps the timeout
            // running.
            if (now == *last) return true;
            // A probe that cannot write fails the program: the
            // tests prove the failure path of every handler with it.
            const std::string temporary = path + ".tmp";
            try {
                Glib::file_set_contents(temporary, now);
            } catch (const Glib::Error& e) {
                throw std::runtime_error("the probe could not write " + path + ": " + e.what());
            }
            if (std::rename(temporary.c_str(), path.c_str()) != 0) {
                throw std::runtime_error("the probe could not write " + path);
            }
            *last = now;
            return true;
        }),
        100);
}

}  // namespace nib::gtk
