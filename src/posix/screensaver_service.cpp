/*
 * Serves the org.freedesktop.ScreenSaver D-Bus interface at two object paths, asks for its
 * well-known name without queuing, and watches the bus for clients that leave. Method calls go
 * through onCall to call, which keeps Inhibit cookies in an InhibitorBook. call raises
 * inhibitorsChanged when the book gains its first inhibitor or loses its last one. ownerGone drops
 * the entries of a client whose connection has gone. The outcome of the name request reaches
 * ownershipChanged through onAcquired or onLost, and losing the name later empties the book. Every
 * callback gets `this` as user data, and the destructor unregisters them all.
 */
#include "posix/screensaver_service.hpp"

#include <cstdio>

#include "posix/callback_failure.hpp"

namespace nib::gio {
namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";

// The methods browsers, players and xdg-screensaver call. GetActive says whether a saver of ours
// runs; the rest answer as a desktop without a saver of its own would.
constexpr const char* kInterfaceXml = R"(<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit">
      <arg type="s" name="application_name" direction="in"/>
      <arg type="s" name="reason_for_inhibit" direction="in"/>
      <arg type="u" name="cookie" direction="out"/>
    </method>
    <method name="UnInhibit"><arg type="u" name="cookie" direction="in"/></method>
    <method name="GetActive"><arg type="b" name="active" direction="out"/></method>
    <method name="GetActiveTime"><arg type="u" name="seconds" direction="out"/></method>
    <method name="SimulateUserActivity"/>
    <signal name="ActiveChanged"><arg type="b" name="active"/></signal>
  </interface>
</node>)";

// Parsed once and kept for the whole process. The XML declares a single interface, so it is at
// index 0.
GDBusInterfaceInfo* interfaceInfo() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
    return node->interfaces[0];
}

// Forwards to call. The sender is the caller's unique bus name, which keys its inhibitors.
void onCall(GDBusConnection*, const char* sender, const char*, const char*, const char* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, void* data) {
    static_cast<ScreenSaverService*>(data)->call(invocation, sender, method, parameters);
}
// No property handlers, since the interface declares no properties.
const GDBusInterfaceVTable kVtable = {onCall, nullptr, nullptr, {}};

void onNameOwnerChanged(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                        void* data) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
    // Only unique names (starting with ':') that now have no owner count: the client has left the
    // bus. Changes to well-known names are ignored.
    if (name[0] == ':' && newOwner[0] == '\0') {
        posix::guarded([&] { static_cast<ScreenSaverService*>(data)->ownerGone(name); });
    }
}

void onAcquired(GDBusConnection*, const char*, void* data) {
    posix::guarded(
        [&] { static_cast<ScreenSaverService*>(data)->ownershipChanged(ScreenSaverService::Ownership::owned); });
}
void onLost(GDBusConnection*, const char*, void* data) {
    posix::guarded([&] {
        static_cast<ScreenSaverService*>(data)->ownershipChanged(ScreenSaverService::Ownership::ownedByAnother);
    });
}

}  // namespace

ScreenSaverService::ScreenSaverService(GDBusConnection* bus, Events events) : bus_(bus), events_(std::move(events)) {
    // Both paths: browsers call /org/freedesktop/ScreenSaver, older programs /ScreenSaver.
    const char* paths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
    // A registration that fails leaves 0, which the destructor skips.
    for (int i = 0; i < 2; ++i) {
        objects_[i] =
            g_dbus_connection_register_object(bus_, paths[i], interfaceInfo(), &kVtable, this, nullptr, nullptr);
    }
    // A null arg0 matches NameOwnerChanged for every name, so any departing client is seen.
    nameWatch_ = g_dbus_connection_signal_subscribe(bus_, "org.freedesktop.DBus", "org.freedesktop.DBus",
                                                    "NameOwnerChanged", "/org/freedesktop/DBus", nullptr,
                                                    G_DBUS_SIGNAL_FLAGS_NONE, onNameOwnerChanged, this, nullptr);
    // DO_NOT_QUEUE: if another program owns the name, onLost is called instead of waiting in line
    // for it.
    name_ = g_bus_own_name_on_connection(bus_, kName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, onAcquired, onLost, this,
                                         nullptr);
}

ScreenSaverService::~ScreenSaverService() {
    g_bus_unown_name(name_);
    g_dbus_connection_signal_unsubscribe(bus_, nameWatch_);
    for (const unsigned object : objects_) {
        if (object) g_dbus_connection_unregister_object(bus_, object);
    }
}

// ownershipKnown fires only on leaving the asking state, so later changes do not report it again.
void ScreenSaverService::ownershipChanged(Ownership ownership) {
    const bool known = ownership_ == Ownership::asking;
    ownership_ = ownership;
    // Losing the name while inhibitors are held clears them all and raises one inhibitorsChanged.
    if (ownership == Ownership::ownedByAnother && book_.any()) {
        // Lost to another owner later on: what was held here no longer counts here.
        book_ = idle::InhibitorBook();
        if (events_.inhibitorsChanged) events_.inhibitorsChanged();
    }
    if (known && events_.ownershipKnown) events_.ownershipKnown(ownership);
}

void ScreenSaverService::call(GDBusMethodInvocation* invocation, const char* sender, const char* method,
                              GVariant* parameters) {
    const std::string name = method;
    if (name == "Inhibit") {
        const char* application = nullptr;
        const char* reason = nullptr;
        g_variant_get(parameters, "(&s&s)", &application, &reason);
        // The cookie comes from the book, which records it under the caller's unique name.
        const std::uint32_t cookie = book_.add(sender, application, reason);
        std::printf("nibblers-starter: %s holds the saver back (%s)\n", application, reason);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
        // Raised only when held() has exactly one entry after the add; further inhibitors raise
        // nothing.
        if (book_.held().size() == 1 && events_.inhibitorsChanged) events_.inhibitorsChanged();
    } else if (name == "UnInhibit") {
        std::uint32_t cookie = 0;
        g_variant_get(parameters, "(u)", &cookie);
        // When remove returns false, the caller gets InvalidArgs and no event is raised.
        if (!book_.remove(sender, cookie)) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                       "no such inhibitor of this caller");
            return;
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // Raised only when the removal leaves the book empty.
        if (!book_.any() && events_.inhibitorsChanged) events_.inhibitorsChanged();
    } else if (name == "GetActive") {
        // false when no saverRunning callback is set.
        const bool running = events_.saverRunning && events_.saverRunning();
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", running));
    } else if (name == "GetActiveTime") {
        // Always answers 0 seconds.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 0u));
    } else {
        // SimulateUserActivity and any other method get an empty reply; only SimulateUserActivity
        // raises userActivity.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (name == "SimulateUserActivity" && events_.userActivity) events_.userActivity();
    }
}

void ScreenSaverService::ownerGone(const char* uniqueName) {
    // Raised only when the departed client held entries and none remain afterwards.
    if (book_.removeOwner(uniqueName) > 0 && !book_.any() && events_.inhibitorsChanged) events_.inhibitorsChanged();
}

}  // namespace nib::gio
