/*
 * Finds the desktop's background colour in GSettings: the XDG_CURRENT_DESKTOP list picks a schema,
 * the schema is looked up before any GSettings object is made, and its primary-color string is
 * parsed. sessionDesktopColor falls back to a reader the caller supplies.
 */
#include "posix/desktop_settings.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "platform/desktop_color.hpp"

namespace nib::gio {

// For "ubuntu:GNOME", "ubuntu" matches nothing and "GNOME" then gives
// org.gnome.desktop.background; an empty list or only unknown names give empty.
std::string_view backgroundSchemaFor(std::string_view currentDesktop) {
    // Each name of the list, in order: the first one we know decides.
    while (!currentDesktop.empty()) {
        const std::size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        if (name == "GNOME" || name == "GNOME-Classic" || name == "GNOME-Flashback" || name == "Unity" ||
            name == "Budgie") {
            return "org.gnome.desktop.background";
        }
        if (name == "MATE") return "org.mate.background";
        if (name == "X-Cinnamon" || name == "Cinnamon") return "org.cinnamon.desktop.background";
        // A name with no colon after it is the last one.
        if (colon == std::string_view::npos) break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return {};
}

std::optional<Pixel> desktopSettingsColor(std::string_view currentDesktop) {
    const std::string id(backgroundSchemaFor(currentDesktop));
    if (id.empty()) return std::nullopt;
    // Looked up first: GSettings ends the program for a schema that is not installed.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return std::nullopt;
    // TRUE also searches the parent sources; the reference returned is released once the key is
    // read.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id.c_str(), TRUE);
    if (schema == nullptr) return std::nullopt;
    std::optional<Pixel> color;
    // A schema without the key gives nothing instead of asking GSettings for it.
    if (g_settings_schema_has_key(schema, "primary-color")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar* value = g_settings_get_string(settings, "primary-color");
        if (value != nullptr) color = parseDesktopColorSetting(value);
        g_free(value);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return color;
}

std::optional<Pixel> sessionDesktopColor(const std::function<std::optional<Pixel>()>& display) {
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    // An unset variable is passed as an empty list, which names no schema.
    if (auto color = desktopSettingsColor(current ? current : "")) return color;
    // An empty function means no fallback, and nothing is returned.
    return display ? display() : std::nullopt;
}

}  // namespace nib::gio
