#pragma once
// What the idle starter asks of the desktop on the session bus (GIO, no GTK): GNOME's idle time
// (org.gnome.Mutter.IdleMonitor) and gnome-session's idle inhibitors; whether the session is
// locked (GNOME's org.gnome.ScreenSaver, KDE's org.freedesktop.ScreenSaver) and its lock; and
// the screen-saver daemons that run savers themselves (MATE's, Xfce's, Cinnamon's).
#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <string>

namespace nib::gio {

// The session bus the desktop runs (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus), or why
// there is none (then `bus` is null). Never starts a bus. The caller owns the connection.
struct SessionBus {
    GDBusConnection* bus = nullptr;
    std::string problem;
};
SessionBus sessionBus();

class DesktopSession {
public:
    struct Events {
        std::function<void(bool locked)> lockChanged;
        std::function<void()> inhibitorsChanged;  // gnome-session's: ask idleInhibited()
    };
    DesktopSession(GDBusConnection* bus, Events events);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool hasOwner(const char* name) const;
    // The name of a screen-saver daemon that runs savers of its own; empty when none runs.
    std::string saverDaemon() const;
    // gnome-session holds an inhibitor of idleness (its flag 8), or KDE's PowerDevil one.
    bool idleInhibited() const;
    // The desktop's lock is on, as GNOME's or KDE's ScreenSaver interface says.
    bool locked() const;
    // Locks through the desktop's own interface; false when it has none (then loginctl).
    bool lock() const;

    // The entry point of GIO's signal callbacks.
    void signal(const char* interface, const char* member, GVariant* parameters);

private:
    GDBusConnection* bus_;
    Events events_;
    unsigned subscriptions_[4] = {0, 0, 0, 0};
};

// GNOME's idle time: reports idle after `timeout` without activity, then activity.
class MutterIdleMonitor {
public:
    using Report = std::function<void(bool idle)>;
    explicit MutterIdleMonitor(GDBusConnection* bus);
    ~MutterIdleMonitor();
    MutterIdleMonitor(const MutterIdleMonitor&) = delete;
    MutterIdleMonitor& operator=(const MutterIdleMonitor&) = delete;

    static bool offered(GDBusConnection* bus);
    // Empty, or why the monitor did not take the watch. A new call counts afresh from now.
    std::string watch(std::chrono::milliseconds timeout, Report report);

    void fired(std::uint32_t id);

private:
    std::uint32_t add(const char* method, GVariant* parameters);
    void remove(std::uint32_t& id);

    GDBusConnection* bus_;
    unsigned subscription_ = 0;
    std::uint32_t idleWatch_ = 0;
    std::uint32_t activeWatch_ = 0;
    Report report_;
};

}  // namespace nib::gio
