/*
 * Talks to the desktop over the session bus with blocking GIO calls: finding the connection,
 * asking yes-or-no questions and subscribing to signals. DesktopSession subscribes to lock and
 * inhibitor signals when built and forwards them to its Events callbacks; its queries choose
 * GNOME's or KDE's interface by which bus name has an owner. MutterIdleMonitor holds at most one
 * idle watch and one active watch, switching between them as WatchFired signals arrive, and
 * reports each change. The signal callbacks forward through posix::guarded, so a throw is kept
 * rather than crossing GIO's frames.
 */
#include "posix/desktop_session.hpp"

#include <cstdlib>
#include <string_view>

#include "posix/callback_failure.hpp"

namespace nib::gio {
namespace {

// Each synchronous call waits at most two seconds, so an unresponsive service stalls the caller
// only that long.
constexpr int kCallTimeoutMs = 2000;

// A method call's answer, or null (a desktop that is not there answers nothing).
GVariant* callSync(GDBusConnection* bus, const char* name, const char* path, const char* interface, const char* method,
                   GVariant* parameters, const char* replyType) {
    // NO_AUTO_START keeps the bus from launching a service just to answer. No GError is requested,
    // so an unowned name, a failed call and a reply not of replyType all come back as the same
    // null.
    return g_dbus_connection_call_sync(bus, name, path, interface, method, parameters,
                                       replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                       kCallTimeoutMs, nullptr, nullptr);
}

// Takes ownership of the answer and unrefs it; a null answer reads as false, so an absent service
// means "no".
bool booleanAnswer(GVariant* answer) {
    if (!answer) return false;
    gboolean value = FALSE;
    g_variant_get(answer, "(b)", &value);
    g_variant_unref(answer);
    return value;
}

void onSignal(GDBusConnection*, const char*, const char*, const char* interface, const char* member,
              GVariant* parameters, void* data) {
    // data is the DesktopSession given at subscription time; its destructor ends those
    // subscriptions.
    posix::guarded([&] { static_cast<DesktopSession*>(data)->signal(interface, member, parameters); });
}

// The watch id is read before the guarded call; only the forwarding to fired() is guarded.
void onWatchFired(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                  void* data) {
    std::uint32_t id = 0;
    g_variant_get(parameters, "(u)", &id);
    posix::guarded([&] { static_cast<MutterIdleMonitor*>(data)->fired(id); });
}

constexpr const char* kMutterIdle = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMutterIdlePath = "/org/gnome/Mutter/IdleMonitor/Core";

}  // namespace

// Resolves the address itself: the variable wins, then "unix:path=" plus the runtime directory
// plus "/bus"; with neither there is no bus to connect to.
SessionBus sessionBus() {
    std::string address;
    if (const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS"); given && *given) {
        address = given;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        address = std::string("unix:path=") + runtime + "/bus";
    } else {
        return {nullptr, "D-Bus: no session bus (neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set)"};
    }
    GError* error = nullptr;
    // Authenticates as a client and registers as a message-bus connection, which the name-owner
    // queries and signal subscriptions need; the new connection belongs to the caller.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        // The message is copied into the string before the error is freed.
        SessionBus none{nullptr, std::string("D-Bus: cannot reach the session bus: ") + error->message};
        g_error_free(error);
        return none;
    }
    // The starter ends by its own rules, not when the bus goes.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    return {bus, {}};
}

DesktopSession::DesktopSession(GDBusConnection* bus, Events events) : bus_(bus), events_(std::move(events)) {
    // Four subscriptions, all to onSignal with this object: ActiveChanged on GNOME's and
    // freedesktop's ScreenSaver interfaces from any sender, every signal of gnome-session's
    // manager object, and PowerManagement's HasInhibitChanged.
    subscriptions_[0] =
        g_dbus_connection_signal_subscribe(bus_, nullptr, "org.gnome.ScreenSaver", "ActiveChanged", nullptr, nullptr,
                                           G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
    subscriptions_[1] =
        g_dbus_connection_signal_subscribe(bus_, nullptr, "org.freedesktop.ScreenSaver", "ActiveChanged", nullptr,
                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
    subscriptions_[2] = g_dbus_connection_signal_subscribe(bus_, "org.gnome.SessionManager", "org.gnome.SessionManager",
                                                           nullptr, "/org/gnome/SessionManager", nullptr,
                                                           G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
    subscriptions_[3] = g_dbus_connection_signal_subscribe(
        bus_, "org.freedesktop.PowerManagement", "org.freedesktop.PowerManagement.Inhibit", "HasInhibitChanged",
        nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSignal, this, nullptr);
}

DesktopSession::~DesktopSession() {
    // Each subscription id is ended, so later signals stop reaching onSignal with this pointer.
    for (const unsigned subscription : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_, subscription);
}

void DesktopSession::signal(const char*, const char* member, GVariant* parameters) {
    const std::string_view name = member;
    // Only a "(b)" payload is read; an ActiveChanged of another shape is ignored. Inhibitor
    // changes carry no arguments to the handler, which asks idleInhibited() itself.
    if (name == "ActiveChanged" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) {
        // Our own org.freedesktop.ScreenSaver never sends it: one that does is KDE's lock.
        gboolean active = FALSE;
        g_variant_get(parameters, "(b)", &active);
        if (events_.lockChanged) events_.lockChanged(active);
    } else if (name == "InhibitorAdded" || name == "InhibitorRemoved" || name == "HasInhibitChanged") {
        if (events_.inhibitorsChanged) events_.inhibitorsChanged();
    }
}

// Asks the bus daemon, so a failed call and an unowned name both give false.
bool DesktopSession::hasOwner(const char* name) const {
    return booleanAnswer(callSync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", name), "(b)"));
}

std::string DesktopSession::saverDaemon() const {
    // Checked in this order; the first with an owner is returned.
    for (const char* name : {"org.mate.ScreenSaver", "org.xfce.ScreenSaver", "org.cinnamon.ScreenSaver"}) {
        if (hasOwner(name)) return name;
    }
    return {};
}

// Either source is enough; when gnome-session already says yes, PowerDevil is not asked.
bool DesktopSession::idleInhibited() const {
    // KDE's screen locker hands the inhibitors of its org.freedesktop.ScreenSaver to PowerDevil,
    // which reports them here; KWin's idle time does not count them.
    return booleanAnswer(callSync(bus_, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                                  "org.gnome.SessionManager", "IsInhibited", g_variant_new("(u)", 8u), "(b)")) ||
           booleanAnswer(callSync(bus_, "org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
                                  "org.freedesktop.PowerManagement.Inhibit", "HasInhibit", nullptr, "(b)"));
}

// GNOME's interface wins when both names are owned; KWin's presence selects freedesktop's
// ScreenSaver at /ScreenSaver; with neither the session reads as unlocked.
bool DesktopSession::locked() const {
    if (hasOwner("org.gnome.ScreenSaver")) {
        return booleanAnswer(callSync(bus_, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver",
                                      "GetActive", nullptr, "(b)"));
    }
    if (hasOwner("org.kde.KWin")) {
        return booleanAnswer(callSync(bus_, "org.freedesktop.ScreenSaver", "/ScreenSaver",
                                      "org.freedesktop.ScreenSaver", "GetActive", nullptr, "(b)"));
    }
    return false;
}

// Picks the interface as locked() does; true means only that Lock returned a reply.
bool DesktopSession::lock() const {
    const char* name = nullptr;
    const char* path = nullptr;
    const char* interface = nullptr;
    if (hasOwner("org.gnome.ScreenSaver")) {
        name = interface = "org.gnome.ScreenSaver";
        path = "/org/gnome/ScreenSaver";
    } else if (hasOwner("org.kde.KWin")) {
        name = interface = "org.freedesktop.ScreenSaver";
        path = "/ScreenSaver";
    } else {
        return false;
    }
    // No reply type is given, so any reply counts; its contents are dropped.
    GVariant* answer = callSync(bus_, name, path, interface, "Lock", nullptr, nullptr);
    if (answer) g_variant_unref(answer);
    return answer != nullptr;
}

// The same NameHasOwner question as hasOwner, static so it can be asked before a monitor exists.
bool MutterIdleMonitor::offered(GDBusConnection* bus) {
    return booleanAnswer(callSync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", kMutterIdle), "(b)"));
}

// Takes WatchFired only from Mutter's name and core path; watches themselves are added by watch().
MutterIdleMonitor::MutterIdleMonitor(GDBusConnection* bus) : bus_(bus) {
    subscription_ = g_dbus_connection_signal_subscribe(bus_, kMutterIdle, kMutterIdle, "WatchFired", kMutterIdlePath,
                                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onWatchFired, this, nullptr);
}

// Removes both watches on the bus before ending the subscription.
MutterIdleMonitor::~MutterIdleMonitor() {
    remove(idleWatch_);
    remove(activeWatch_);
    g_dbus_connection_signal_unsubscribe(bus_, subscription_);
}

// Returns 0 for a failed or refused call; remove() and fired() treat 0 as no watch.
std::uint32_t MutterIdleMonitor::add(const char* method, GVariant* parameters) {
    GVariant* answer = callSync(bus_, kMutterIdle, kMutterIdlePath, kMutterIdle, method, parameters, "(u)");
    if (!answer) return 0;
    std::uint32_t id = 0;
    g_variant_get(answer, "(u)", &id);
    g_variant_unref(answer);
    return id;
}

// Zeroes the id whatever the call answers, so a watch is never removed twice.
void MutterIdleMonitor::remove(std::uint32_t& id) {
    if (id == 0) return;
    GVariant* answer =
        callSync(bus_, kMutterIdle, kMutterIdlePath, kMutterIdle, "RemoveWatch", g_variant_new("(u)", id), nullptr);
    if (answer) g_variant_unref(answer);
    id = 0;
}

// Dropping both earlier watches restarts the count from now. The report is replaced before the new
// idle watch exists, so its firings reach the new callback; the active watch comes only after
// idleness.
std::string MutterIdleMonitor::watch(std::chrono::milliseconds timeout, Report report) {
    remove(idleWatch_);
    remove(activeWatch_);
    report_ = std::move(report);
    // AddIdleWatch takes the interval in milliseconds as an unsigned 64-bit integer.
    idleWatch_ = add("AddIdleWatch", g_variant_new("(t)", static_cast<guint64>(timeout.count())));
    return idleWatch_ ? std::string() : std::string("D-Bus: org.gnome.Mutter.IdleMonitor took no idle watch");
}

void MutterIdleMonitor::fired(std::uint32_t id) {
    // A zero id could otherwise match an unset watch member, so it is ignored.
    if (id == 0) return;
    if (id == idleWatch_) {
        // The idle watch fires again each time the idle time reaches it; activity is one watch
        // at a time.
        if (activeWatch_ == 0) activeWatch_ = add("AddUserActiveWatch", nullptr);
        // Idle is reported on every idle firing, even when an active watch is already pending.
        if (report_) report_(true);
    } else if (id == activeWatch_) {
        activeWatch_ = 0;  // fired once, gone
        if (report_) report_(false);
    }
}

}  // namespace nib::gio
