#pragma once
// The session bus as the Wayland saver's photographs need it (through GIO, without GTK): a
// connection of its own on a main context of its own, so that waiting for an answer runs nothing
// else of the program's; never a bus started for it; every wait bounded by a deadline and cut
// short by the saver's signal descriptor.
#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace nib::gio {

// The session bus's address, without starting a bus (GIO would spawn dbus-launch otherwise):
// DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when that socket exists; empty when there
// is none.
std::string sessionBusAddress();

class SessionBus;

struct BusConnection {
    std::unique_ptr<SessionBus> bus;
    std::string problem;  // why there is none (no bus, no answer, a signal); empty when there is
};

// "10 s", or "300 ms" where the time is not whole seconds: for messages.
std::string durationText(std::chrono::milliseconds duration);

// The reply of a method call: its value, or why there is none.
struct CallReply {
    CallReply() = default;
    CallReply(const CallReply&) = delete;
    CallReply& operator=(const CallReply&) = delete;
    CallReply(CallReply&& other) noexcept;
    CallReply& operator=(CallReply&& other) noexcept;
    ~CallReply();

    GVariant* value = nullptr;  // owned; null on failure
    std::string errorName;      // the D-Bus error's name, when the peer answered with one
    std::string problem;        // why there is no value; empty when there is
    bool stopped = false;       // the wait was cut short by the signal descriptor
    bool timedOut = false;      // no answer before the deadline
    bool ok() const { return value != nullptr; }
};

class SessionBus {
public:
    using Clock = std::chrono::steady_clock;

    // Connects within `timeout`, or until `stopFd` is readable (-1: none).
    static BusConnection connect(std::chrono::milliseconds timeout, int stopFd);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    GDBusConnection* connection() const { return bus_; }
    // Our unique name on the bus, as the peers see it (":1.42").
    std::string uniqueName() const;

    // Calls a method and waits for its reply until `deadline` or a signal. `noAutoStart`: a
    // service that is not running is not started for this call (it fails instead). `fds` go
    // with the call (GIO duplicates them).
    CallReply call(const char* service, const char* path, const char* interface, const char* method,
                   GVariant* parameters, const GVariantType* replyType, Clock::time_point deadline,
                   bool noAutoStart = false, GUnixFDList* fds = nullptr);

    // Runs the bus's context until `done()` is true, the deadline passes or a signal comes; true
    // when done.
    enum class Wait { done, timedOut, stopped };
    Wait waitUntil(const std::function<bool()>& done, Clock::time_point deadline);

    GMainContext* context() const { return context_; }

private:
    SessionBus(GMainContext* context, int stopFd);

    GMainContext* context_;
    GDBusConnection* bus_ = nullptr;
    int stopFd_;
};

}  // namespace nib::gio
