/*
 * Watches the session's idle time and, on a GLib main loop, turns its changes into steps: starting
 * the saver, ending it, locking the session or watching again. The rules object decides the step
 * from idleness, inhibitors, locks and the saver's life, and act() carries it out. start() must
 * run first: it reads the settings, claims a bus name so that one starter runs per session, and
 * stands aside for another saver daemon. It then picks an idle source (Wayland protocols, Mutter's
 * monitor or X11 polling). Every GLib callback gets the Starter as its data pointer.
 */
#include "app/linux/starter.hpp"

#include <glib-unix.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/file_read.hpp"
#include "posix/callback_failure.hpp"
#include "settings/process_location.hpp"
#include "x11/idle_query.hpp"

namespace nib::starter {
namespace {

using namespace std::chrono_literals;
using idle::Action;
using idle::IdleSource;

// The bus name requested in start(), the same as the interface name in kStarterXml.
constexpr const char* kStarterName = "io.github.nibblers_saver.Starter";

// Each line is flushed at once, so a log reading a pipe sees it when it is said.
void say(const std::string& line) {
    std::printf("nibblers-starter: %s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

// An explicit saver option wins, then nibblers beside the starter's executable when it exists; the
// bare name is left to the spawn's PATH search.
std::string saverProgram(const Options& options) {
    if (!options.saver.empty()) return options.saver;
    const std::filesystem::path beside = executableFolder() / "nibblers";
    if (!beside.empty() && std::filesystem::exists(beside)) return beside.string();
    return "nibblers";  // found on PATH
}

// A missing or unreadable file, read up to 64 KiB, leaves the defaults. Problems in the file are
// reported, but the values that were read still apply. The rules then learn whether to lock.
void Starter::readSettings() {
    const auto path = idle::starterSettingsPath(processEnvironment);
    const FileBytes file = readFileBytes(path, 64 * 1024);
    // Reset first, so that a reload after the file is gone returns to the defaults instead of
    // keeping the old values.
    settings_ = {};
    if (file.ok()) {
        const auto read = idle::parseStarterSettings(file.bytes);
        settings_ = read.settings;
        for (const std::string& problem : read.problems) say(path.string() + ": " + problem);
    }
    rules_.setLockWhenEnded(settings_.lockWhenEnded);
}

// The command line's seconds win over the file's minutes: idleSeconds 30 gives 30000 ms; otherwise
// idleMinutes 5 gives 300000 ms.
std::chrono::milliseconds Starter::idleTime() const {
    if (options_.idleSeconds) return std::chrono::seconds(*options_.idleSeconds);
    return std::chrono::minutes(settings_.idleMinutes);
}

// A non-empty name means another program starts savers: XScreenSaver on the X display is checked
// first, then the desktop session's own daemon.
std::string Starter::otherSaverDaemon() const {
    if (x11_ && x11::xscreensaverRuns(x11_)) return "XScreenSaver";
    if (desktop_) return desktop_->saverDaemon();
    return {};
}

// Sources are tried in order: Wayland when WAYLAND_DISPLAY is set and not empty, Mutter's monitor
// on the session bus, then X11's idle time. The first that works sets source_. For Wayland, the
// connection's fd joins the main loop so that onWayland dispatches its events.
bool Starter::setUpIdleSource() {
    if (const char* display = std::getenv("WAYLAND_DISPLAY"); display && *display) {
        auto connected = wayland::IdleWatch::connect();
        wayland_ = std::move(connected.watch);
        if (wayland_) {
            source_ = wayland_->source();
            waylandSource_ = g_unix_fd_add(wayland_->fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                           onWayland, this);
            return true;
        }
        // A failed Wayland connection is only reported; the other sources are still tried.
        say(connected.problem);
    }
    if (bus_ && gio::MutterIdleMonitor::offered(bus_)) {
        mutter_ = std::make_unique<gio::MutterIdleMonitor>(bus_);
        source_ = IdleSource::mutterIdleMonitor;
        return true;
    }
    // A value from the query shows the X server answers with idle times.
    if (x11_ && x11::idleTime(x11_)) {
        source_ = IdleSource::x11ScreenSaver;
        return true;
    }
    return false;
}

// Arms the watch for the current idle time. It is called at start, after a reload and on a rewatch
// step, so a changed time takes effect.
void Starter::watchIdle() {
    const auto time = idleTime();
    const auto report = [this](bool idle) { onIdleChanged(idle); };
    switch (source_) {
    case IdleSource::extIdleNotifier:
    case IdleSource::kdeIdle:
        wayland_->watch(time, report);
        break;
    case IdleSource::mutterIdleMonitor:
        // A failed Mutter watch is only reported; nothing else is tried.
        if (const std::string problem = mutter_->watch(time, report); !problem.empty()) say(problem);
        break;
    case IdleSource::x11ScreenSaver:
        // Cleared so the first check reports idleness afresh, even when the session is already
        // idle.
        x11Idle_ = false;
        x11Check();
        break;
    case IdleSource::none:
        break;
    }
}

// X11 reports no idle events: the starter asks for the idle time and sleeps until the moment the
// configured time could be reached, never on a fixed beat.
void Starter::x11Check() {
    // The pending timer goes first, so calls from watchIdle and from the timer itself always leave
    // exactly one.
    if (x11Timer_) g_source_remove(x11Timer_);
    x11Timer_ = 0;
    // A failed query counts as no idle time, so the session looks active.
    const auto idle = x11::idleTime(x11_).value_or(0ms);
    const auto time = idleTime();
    // For example, a time of 300 s with 120 s idle gives the next check in 180 s, the earliest
    // moment the time could be reached.
    std::chrono::milliseconds next = time - idle;
    if (idle >= time) {
        // Only the change into idleness is reported, once per idle spell.
        if (!x11Idle_) {
            x11Idle_ = true;
            onIdleChanged(true);
        }
        // Activity ends idleness: looked for again in a while, as the idle time gives no event.
        next = saver_ ? 2s : std::min<std::chrono::milliseconds>(time, 5s);
    } else if (x11Idle_) {
        // A check that finds the idle time below the threshold after idleness means activity came.
        x11Idle_ = false;
        onIdleChanged(false);
    }
    // The 100 ms floor keeps a zero wait, from an idle time of 0, from firing the timer without
    // pause.
    x11Timer_ = g_timeout_add(static_cast<unsigned>(std::max<std::chrono::milliseconds>(next, 100ms).count()),
                              onX11Timer, this);
}

// x11Timer_ is cleared before x11Check, so that x11Check does not remove the source now running.
// The source returns REMOVE because x11Check adds a fresh one.
gboolean Starter::onX11Timer(void* data) {
    auto* self = static_cast<Starter*>(data);
    self->x11Timer_ = 0;
    posix::guarded([&] { self->x11Check(); });
    return G_SOURCE_REMOVE;
}

// Dispatches Wayland events when the fd is ready. A problem reported by dispatch ends the starter;
// the source id is cleared so the destructor does not remove this finished source.
gboolean Starter::onWayland(int, GIOCondition, void* data) {
    auto* self = static_cast<Starter*>(data);
    bool lost = false;
    posix::guarded([&] {
        if (const std::string problem = self->wayland_->dispatch(); !problem.empty()) {
            say(problem + "; nibblers-starter ends");
            lost = true;
        }
    });
    if (!lost) return G_SOURCE_CONTINUE;
    self->waylandSource_ = 0;
    self->quit();
    return G_SOURCE_REMOVE;
}

// idle_ is kept for the service's rewatch callback. On idle, the desktop's lock state is refreshed
// first, so the rules decide with it; when they hold back, the reason is said.
void Starter::onIdleChanged(bool idle) {
    idle_ = idle;
    if (!idle) {
        act(rules_.active());
        return;
    }
    if (desktop_) rules_.desktopLockChanged(desktop_->locked());
    const Action action = rules_.idle();
    if (action == Action::none && !rules_.heldBack().empty()) say("idle, but " + std::string(rules_.heldBack()));
    act(action);
}

void Starter::act(Action action) {
    switch (action) {
    case Action::none:
        break;
    case Action::startSaver:
        startSaver();
        break;
    case Action::stopSaver:
        say("the session was locked: the saver ends");
        stopSaver();
        break;
    case Action::lock:
        lock();
        break;
    case Action::rewatch:
        watchIdle();
        break;
    }
}

// A daemon that appeared since start makes the starter quit instead of spawning. The saver is not
// reaped, so the child watch gets its status. saver_ is its pid while it runs and 0 otherwise; the
// curtain timer, stopSaver and the service test it.
void Starter::startSaver() {
    if (const std::string daemon = otherSaverDaemon(); !daemon.empty()) {
        say(daemon + " now runs and starts savers itself: nibblers-starter stays out of its way and ends");
        quit();
        return;
    }
    std::string program = saverProgram(options_);
    // argv needs mutable char pointers, hence data() of a local copy.
    char* argv[] = {program.data(), nullptr};
    GError* error = nullptr;
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH);
    if (!g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &saver_, &error)) {
        say("cannot start " + program + ": " + error->message);
        g_error_free(error);
        // Cleared so that a failed spawn leaves no pid for stopSaver to signal.
        saver_ = 0;
        return;
    }
    rules_.saverStarted();
    g_child_watch_add(saver_, onSaverExit, this);
    // Once the saver has photographed the desktop and covers it, a curtain beneath it keeps the
    // desktop hidden from its end until the lock is up.
    if (settings_.lockWhenEnded && wayland_ && wayland_->curtainPossible()) {
        // The curtain comes 2 s after the start, and only if the saver still runs then. Its id is
        // kept so that saverEnded can cancel it.
        curtainTimer_ = g_timeout_add(
            2000,
            [](void* data) -> gboolean {
                auto* self = static_cast<Starter*>(data);
                self->curtainTimer_ = 0;
                if (self->saver_) posix::guarded([&] { self->wayland_->showCurtain(); });
                return G_SOURCE_REMOVE;
            },
            this);
    }
    say("idle for " + std::to_string(idleTime().count() / 1000) + " s: started " + program + " (process " +
        std::to_string(saver_) + ")");
}

// Only a running saver is signalled; its end then arrives through onSaverExit.
void Starter::stopSaver() {
    if (saver_) kill(saver_, SIGTERM);
}

void Starter::onSaverExit(GPid pid, int status, void* data) {
    g_spawn_close_pid(pid);
    posix::guarded([&] { static_cast<Starter*>(data)->saverEnded(status); });
}

// Clears saver_ and any pending curtain, and reports how the saver ended. The rules then choose
// the next step, such as a lock. After that the curtain goes, 1 s later when the rules count the
// session locked and at once otherwise. The lock state is read after act, so the state after
// acting decides the delay.
void Starter::saverEnded(int waitStatus) {
    saver_ = 0;
    if (curtainTimer_) g_source_remove(curtainTimer_);
    curtainTimer_ = 0;
    GError* error = nullptr;
    if (g_spawn_check_wait_status(waitStatus, &error)) {
        say("the saver ended");
    } else {
        say(std::string("the saver ended: ") + error->message);
        g_error_free(error);
    }
    act(rules_.saverEnded());
    // The lock is up a moment after it started (or none comes): the curtain goes.
    if (wayland_) {
        g_timeout_add(
            rules_.locked() ? 1000 : 0,
            [](void* data) -> gboolean {
                posix::guarded([&] { static_cast<Starter*>(data)->wayland_->hideCurtain(); });
                return G_SOURCE_REMOVE;
            },
            this);
    }
}

// Locked while the saver still covers the screen: the saver ends under the lock once the lock is
// up (the desktop's lock says so; a locker program is given a moment), never before it.
void Starter::endSaverUnderTheLock(std::chrono::milliseconds wait) {
    // Without a saver there is nothing to end. At expiry, stopSaver checks saver_ again, so a
    // saver gone in the meantime is not signalled.
    if (!saver_) return;
    g_timeout_add(
        static_cast<unsigned>(wait.count()),
        [](void* data) -> gboolean {
            posix::guarded([&] { static_cast<Starter*>(data)->stopSaver(); });
            return G_SOURCE_REMOVE;
        },
        this);
}

// Locking is tried in order: the configured command, the desktop session's lock, then loginctl
// lock-session. Only the command's end is watched and reported as unlocking. The saver ends 500 ms
// after the command starts, and 3 s after the other two.
void Starter::lock() {
    if (!settings_.lockCommand.empty()) {
        int argc = 0;
        char** argv = nullptr;
        GError* error = nullptr;
        // The command is split as shell words and spawned with a PATH search. Either failure is
        // reported with the error's message, or "?" when there is none.
        if (!g_shell_parse_argv(settings_.lockCommand.c_str(), &argc, &argv, &error) ||
            !g_spawn_async(nullptr, argv, nullptr,
                           static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH), nullptr, nullptr,
                           &locker_, &error)) {
            say("cannot lock with '" + settings_.lockCommand + "': " + (error ? error->message : "?"));
            if (error) g_error_free(error);
            // g_strfreev accepts NULL, so this also holds when parsing failed before argv was set.
            g_strfreev(argv);
            return;
        }
        g_strfreev(argv);
        rules_.lockStarted();
        g_child_watch_add(locker_, onLockerExit, this);
        say("locked with " + settings_.lockCommand);
        endSaverUnderTheLock(500ms);
        return;
    }
    if (desktop_ && desktop_->lock()) {
        say("asked the desktop to lock the session");
        endSaverUnderTheLock(3s);
        return;
    }
    // Mutable arrays because argv is char*[]. No pid is asked for, so GLib reaps loginctl itself
    // and its end goes unwatched.
    char loginctl[] = "loginctl";
    char lockSession[] = "lock-session";
    char* argv[] = {loginctl, lockSession, nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
        say(std::string("cannot lock the session: ") + error->message);
        g_error_free(error);
        return;
    }
    say("asked logind to lock the session (loginctl lock-session)");
    endSaverUnderTheLock(3s);
}

void Starter::onLockerExit(GPid pid, int, void* data) {
    g_spawn_close_pid(pid);
    posix::guarded([&] { static_cast<Starter*>(data)->lockerEnded(); });
}

// The locker program's exit counts as the session being unlocked.
void Starter::lockerEnded() {
    locker_ = 0;
    rules_.lockEnded();
    say("unlocked");
}

// The saver is held back when a program inhibits it through the ScreenSaver service, or when the
// desktop reports idle inhibited; the rules act on the combined flag.
void Starter::refreshInhibitors() {
    bool any = service_ && service_->inhibitors().any();
    if (desktop_ && desktop_->idleInhibited()) any = true;
    act(rules_.inhibitorsChanged(any));
}

// Rereads the file and rearms the watch, so that a new idle time applies at once.
void Starter::reload() {
    readSettings();
    say("settings read: the saver starts after " + std::to_string(idleTime().count() / 1000) + " s idle" +
        (settings_.lockWhenEnded ? ", then the session is locked" : ""));
    watchIdle();
}

// The starter's own bus name keeps one starter per session; Reload and Quit are what
// nibblers-settings calls.
constexpr const char* kStarterXml = R"(<node>
  <interface name="io.github.nibblers_saver.Starter">
    <method name="Reload"/>
    <method name="Quit"/>
  </interface>
</node>)";

// Replies before acting, so the caller gets its answer even when Quit ends the starter. Every
// method but Reload ends the starter.
void onStarterCall(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
                   GDBusMethodInvocation* invocation, void* data) {
    auto* starter = static_cast<Starter*>(data);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    posix::guarded([&] {
        if (std::strcmp(method, "Reload") == 0) {
            starter->reload();
        } else {
            say("asked to end");
            starter->quit();
        }
    });
}
// Handles method calls only; there are no properties to get or set.
const GDBusInterfaceVTable kStarterVtable = {onStarterCall, nullptr, nullptr, {}};

// The settings come first, then the session bus and the X display (when DISPLAY is not empty).
// Without the bus there are no bus name, desktop session or inhibitors. Returns false with 0 when
// another starter or daemon runs, and false with 1 when no idle source exists.
Started Starter::start() {
    readSettings();
    const gio::SessionBus session = gio::sessionBus();
    bus_ = session.bus;
    if (!bus_) say(session.problem + "; no inhibitors through it");
    if (const char* display = std::getenv("DISPLAY"); display && *display) x11_ = XOpenDisplay(nullptr);

    if (bus_) {
        GError* error = nullptr;
        GVariant* answer =
            g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                        "RequestName", g_variant_new("(su)", kStarterName, 4u /* do not queue */),
                                        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
        // A failed call leaves 0 here, which counts as another starter owning the name. Under
        // D-Bus, 1 means primary owner and 4 means already the owner.
        std::uint32_t reply = 0;
        if (answer) {
            g_variant_get(answer, "(u)", &reply);
            g_variant_unref(answer);
        } else {
            g_error_free(error);
        }
        if (reply != 1 && reply != 4) {
            say("another nibblers-starter runs in this session; this one ends");
            return {false, 0};
        }
        // Parsed once for the whole process and kept, since the registered object uses its
        // interface.
        static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kStarterXml, nullptr);
        starterObject_ = g_dbus_connection_register_object(
            bus_, "/io/github/nibblers_saver/Starter", node->interfaces[0], &kStarterVtable, this, nullptr, nullptr);
        // Lock changes go straight to the rules; inhibitor changes are recomputed from both
        // sources.
        desktop_ = std::make_unique<gio::DesktopSession>(
            bus_, gio::DesktopSession::Events{
                      [this](bool locked) { act(rules_.desktopLockChanged(locked)); },
                      [this] { refreshInhibitors(); },
                  });
    }
    // Checked only once the bus and the X display are open, since the check asks both.
    if (const std::string daemon = otherSaverDaemon(); !daemon.empty()) {
        say(daemon + " runs and starts savers itself: nibblers-starter stays out of its way");
        return {false, 0};
    }
    if (!setUpIdleSource()) {
        say("this session reports no idle time (no ext_idle_notifier_v1, org_kde_kwin_idle, "
            "org.gnome.Mutter.IdleMonitor or MIT-SCREEN-SAVER): nothing to watch");
        return {false, 1};
    }
    if (bus_) {
        // Set up only once an idle source exists. Its callbacks report inhibitor changes and
        // ownership, ask whether a saver runs, and rearm the watch only while the session is not
        // idle.
        service_ = std::make_unique<gio::ScreenSaverService>(
            bus_, gio::ScreenSaverService::Events{
                      [this] { refreshInhibitors(); },
                      [](gio::ScreenSaverService::Ownership ownership) {
                          say(ownership == gio::ScreenSaverService::Ownership::owned
                                  ? "answers org.freedesktop.ScreenSaver: programs may hold the saver back"
                                  : "org.freedesktop.ScreenSaver belongs to the desktop (KDE hands its "
                                    "inhibitors on to PowerDevil, which the starter asks)");
                      },
                      [this] { return saver_ != 0; },
                      [this] {
                          if (idle_) return;
                          watchIdle();
                      },
                  });
        // Reads the inhibitors once, as no change event has come yet.
        refreshInhibitors();
    }
    say("watches the idle time through " + std::string(idle::idleSourceName(source_)) + "; the saver starts after " +
        std::to_string(idleTime().count() / 1000) + " s idle");
    // Watching starts last, once everything it reports to exists.
    watchIdle();
    return {true, 0};
}

// Signals a running saver and removes the X11 timer and the Wayland fd source, whose callbacks
// hold this Starter. The helpers are then dropped before the bus object is unregistered and the
// bus and the X display are released.
Starter::~Starter() {
    if (saver_) kill(saver_, SIGTERM);
    if (x11Timer_) g_source_remove(x11Timer_);
    if (waylandSource_) g_source_remove(waylandSource_);
    service_.reset();
    mutter_.reset();
    desktop_.reset();
    wayland_.reset();
    if (starterObject_) g_dbus_connection_unregister_object(bus_, starterObject_);
    if (bus_) g_object_unref(bus_);
    if (x11_) XCloseDisplay(x11_);
}

}  // namespace nib::starter
