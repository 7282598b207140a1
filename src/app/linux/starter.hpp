#pragma once
// The idle starter (nibblers-starter): watches the session's idle time through what the session
// offers (Wayland's idle protocols, GNOME's idle monitor, X11's MIT-SCREEN-SAVER), answers
// org.freedesktop.ScreenSaver where nobody else does, and starts, ends and locks around the saver
// by the core's rules (idle/starter_rules.hpp). It lives in GLib's main loop and sleeps there
// between events.
#include <X11/Xlib.h>
#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "idle/starter_rules.hpp"
#include "idle/starter_settings.hpp"
#include "posix/desktop_session.hpp"
#include "posix/screensaver_service.hpp"
#include "wayland/idle_watch.hpp"

namespace nib::starter {

struct Options {
    std::optional<int> idleSeconds;
    std::string saver;
};

// What start() found: whether the starter watches (run the loop), else the exit status.
struct Started {
    bool watching = false;
    int exitStatus = 0;
};

class Starter {
public:
    Starter(Options options, GMainLoop* loop) : options_(std::move(options)), loop_(loop), rules_(false) {}
    ~Starter();
    Starter(const Starter&) = delete;
    Starter& operator=(const Starter&) = delete;

    // Sets everything up; not watching (after saying why) when it has nothing to do here.
    Started start();
    void reload();
    void quit() { g_main_loop_quit(loop_); }

private:
    void readSettings();
    std::chrono::milliseconds idleTime() const;
    bool setUpIdleSource();
    void watchIdle();
    void onIdleChanged(bool idle);
    void act(idle::Action action);
    void startSaver();
    void stopSaver();
    void lock();
    void endSaverUnderTheLock(std::chrono::milliseconds wait);
    void refreshInhibitors();
    std::string otherSaverDaemon() const;
    void saverEnded(int waitStatus);
    void lockerEnded();
    void x11Check();

    static gboolean onWayland(int, GIOCondition, void* data);
    static gboolean onX11Timer(void* data);
    static void onSaverExit(GPid pid, int status, void* data);
    static void onLockerExit(GPid pid, int status, void* data);

    Options options_;
    GMainLoop* loop_;
    idle::StarterSettings settings_;
    idle::StarterRules rules_;
    idle::IdleSource source_ = idle::IdleSource::none;

    GDBusConnection* bus_ = nullptr;
    unsigned starterObject_ = 0;
    std::unique_ptr<gio::ScreenSaverService> service_;
    std::unique_ptr<gio::DesktopSession> desktop_;
    std::unique_ptr<gio::MutterIdleMonitor> mutter_;
    std::unique_ptr<wayland::IdleWatch> wayland_;
    unsigned waylandSource_ = 0;
    unsigned curtainTimer_ = 0;
    Display* x11_ = nullptr;
    unsigned x11Timer_ = 0;
    bool x11Idle_ = false;

    GPid saver_ = 0;
    GPid locker_ = 0;
    bool idle_ = false;
};

}  // namespace nib::starter
