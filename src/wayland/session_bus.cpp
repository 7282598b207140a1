/*
 * Reaches the session bus through GIO on a main context that SessionBus owns and pushes as the
 * thread default, so the callbacks of its asynchronous connect and calls run only while waitUntil
 * iterates that context. Each wait has a deadline timer and, when a stop descriptor was given, a
 * readable-descriptor source; each source sets a flag that waitUntil checks between iterations.
 * When a wait ends early, the operation is cancelled, yet the context still runs until its
 * callback has come, because that callback writes into a struct on the waiting function's stack.
 * CallReply owns its GVariant and hands it on only by moving.
 */
#include "wayland/session_bus.hpp"

#include <glib-unix.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace nib::gio {
namespace {

// Copies the message and frees the error; a null error gives "unknown error".
std::string takeError(GError* error) {
    std::string text = error ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

// A GSource that sets a flag, removed with its owner: a timer, or a descriptor that became
// readable.
class FlagSource {
public:
    // The callback returns G_SOURCE_REMOVE, so the flag is set at most once per source.
    FlagSource(GSource* source, GMainContext* context, bool& flag, bool descriptor) : source_(source) {
        if (descriptor) {
            // GLib calls a descriptor source's callback by its own type (G_SOURCE_FUNC's cast).
            GUnixFDSourceFunc readable = [](gint, GIOCondition, gpointer data) -> gboolean {
                *static_cast<bool*>(data) = true;
                return G_SOURCE_REMOVE;
            };
            g_source_set_callback(source_, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(readable)), &flag,
                                  nullptr);
        } else {
            g_source_set_callback(
                source_,
                [](gpointer data) -> gboolean {
                    *static_cast<bool*>(data) = true;
                    return G_SOURCE_REMOVE;
                },
                &flag, nullptr);
        }
        g_source_attach(source_, context);
    }
    // Destroying the source detaches it from the context, so its callback can never write to a
    // flag that has gone out of scope.
    ~FlagSource() {
        g_source_destroy(source_);
        g_source_unref(source_);
    }
    FlagSource(const FlagSource&) = delete;
    FlagSource& operator=(const FlagSource&) = delete;

private:
    GSource* source_;
};

}  // namespace

// 10000 gives "10 s", 300 gives "300 ms", 1500 gives "1500 ms" and 0 gives "0 s".
std::string durationText(std::chrono::milliseconds duration) {
    return duration.count() % 1000 == 0 ? std::to_string(duration.count() / 1000) + " s"
                                        : std::to_string(duration.count()) + " ms";
}

// An empty variable counts as unset; the socket path is escaped to fit D-Bus address syntax.
std::string sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat st {};
        if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            gchar* escaped = g_dbus_address_escape_value(socket.c_str());
            std::string address = std::string("unix:path=") + escaped;
            g_free(escaped);
            return address;
        }
    }
    return {};
}

// The source's value becomes null, so only one reply ever unrefs it.
CallReply::CallReply(CallReply&& other) noexcept
    : value(std::exchange(other.value, nullptr)),
      errorName(std::move(other.errorName)),
      problem(std::move(other.problem)),
      stopped(other.stopped),
      timedOut(other.timedOut) {}

CallReply& CallReply::operator=(CallReply&& other) noexcept {
    if (this != &other) {
        // The value held so far is released before the other's is taken.
        if (value) g_variant_unref(value);
        value = std::exchange(other.value, nullptr);
        errorName = std::move(other.errorName);
        problem = std::move(other.problem);
        stopped = other.stopped;
        timedOut = other.timedOut;
    }
    return *this;
}

CallReply::~CallReply() {
    if (value) g_variant_unref(value);
}

// Takes ownership of the context and makes it the thread default, so GIO's asynchronous results
// for this bus are delivered on it; connect is the only way to make one.
SessionBus::SessionBus(GMainContext* context, int stopFd) : context_(context), stopFd_(stopFd) {
    g_main_context_push_thread_default(context_);
}

// The connection is closed before the context is drained, popped and released, and the pop undoes
// the constructor's push.
SessionBus::~SessionBus() {
    if (bus_) {
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
    }
    // What the connection's closing queued for this context runs before the context goes.
    while (g_main_context_iteration(context_, FALSE)) {}
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
}

BusConnection SessionBus::connect(std::chrono::milliseconds timeout, int stopFd) {
    const std::string address = sessionBusAddress();
    if (address.empty()) return {nullptr, "there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)"};
    std::string problem;
    // The bus and its pushed context exist before the connect starts, so the connect's callback is
    // delivered on that context.
    std::unique_ptr<SessionBus> bus(new SessionBus(g_main_context_new(), stopFd));
    struct Connecting {
        GDBusConnection* connection = nullptr;
        std::string problem;
        bool finished = false;
    } connecting;
    GCancellable* cancellable = g_cancellable_new();
    g_dbus_connection_new_for_address(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto& c = *static_cast<Connecting*>(data);
            GError* error = nullptr;
            c.connection = g_dbus_connection_new_for_address_finish(result, &error);
            if (!c.connection) c.problem = "cannot reach the session bus: " + takeError(error);
            c.finished = true;
        },
        &connecting);
    const Wait waited = bus->waitUntil([&] { return connecting.finished; }, Clock::now() + timeout);
    // The callback writes into connecting on this stack, so the context runs until it has come,
    // even after the cancel.
    if (waited != Wait::done) {
        g_cancellable_cancel(cancellable);
        while (!connecting.finished) g_main_context_iteration(bus->context_, TRUE);
    }
    g_object_unref(cancellable);
    if (waited == Wait::stopped) {
        problem = "the saver was asked to end while it waited for the session bus";
    } else if (waited == Wait::timedOut) {
        problem = "the session bus did not answer within " + durationText(timeout);
    } else if (!connecting.connection) {
        problem = connecting.problem;
    }
    // A connection that completed after a timeout or a stop is dropped, not kept.
    if (waited != Wait::done || !connecting.connection) {
        if (connecting.connection) g_object_unref(connecting.connection);
        return {nullptr, problem};
    }
    bus->bus_ = connecting.connection;
    // The process goes on when the bus goes away: the photograph is only given up.
    g_dbus_connection_set_exit_on_close(bus->bus_, FALSE);
    return {std::move(bus), {}};
}

std::string SessionBus::uniqueName() const {
    const gchar* name = g_dbus_connection_get_unique_name(bus_);
    return name ? name : "";
}

// Time left is rounded up to whole milliseconds and never negative: 2.3 ms becomes a 3 ms timer, a
// passed deadline becomes 0 ms. done() is checked before the flags, so an answer that arrived in
// the same iteration as the timer still counts.
SessionBus::Wait SessionBus::waitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
    bool timedOut = false, stopped = false;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(std::max(deadline - Clock::now(), Clock::duration{}));
    FlagSource timer(g_timeout_source_new(static_cast<guint>(left.count())), context_, timedOut, false);
    std::unique_ptr<FlagSource> stop;
    // Without a stop descriptor, only the deadline or done() can end the wait.
    if (stopFd_ >= 0)
        stop = std::make_unique<FlagSource>(g_unix_fd_source_new(stopFd_, G_IO_IN), context_, stopped, true);
    while (!done()) {
        if (stopped) return Wait::stopped;
        if (timedOut) return Wait::timedOut;
        g_main_context_iteration(context_, TRUE);
    }
    return Wait::done;
}

// The timeout given to GIO is the same time left, at least 1 ms: a deadline already passed gives
// 1.
CallReply SessionBus::call(const char* service, const char* path, const char* interface, const char* method,
                           GVariant* parameters, const GVariantType* replyType, Clock::time_point deadline,
                           bool noAutoStart, GUnixFDList* fds) {
    struct Pending {
        CallReply reply;
        bool finished = false;
    } pending;
    GCancellable* cancellable = g_cancellable_new();
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(std::max(deadline - Clock::now(), Clock::duration{}));
    g_dbus_connection_call_with_unix_fd_list(
        bus_, service, path, interface, method, parameters, replyType,
        noAutoStart ? G_DBUS_CALL_FLAGS_NO_AUTO_START : G_DBUS_CALL_FLAGS_NONE,
        static_cast<int>(std::max<long long>(left.count(), 1)), fds, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto& p = *static_cast<Pending*>(data);
            GError* error = nullptr;
            p.reply.value =
                g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), nullptr, result, &error);
            if (!p.reply.value) {
                // Set when GIO's own timeout ended the call, apart from this function's deadline.
                p.reply.timedOut = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
                // The peer's D-Bus error name goes to errorName and is stripped from the message,
                // so problem keeps only the peer's text.
                if (error && g_dbus_error_is_remote_error(error)) {
                    gchar* name = g_dbus_error_get_remote_error(error);
                    p.reply.errorName = name ? name : "";
                    g_free(name);
                    g_dbus_error_strip_remote_error(error);
                }
                p.reply.problem = takeError(error);
            }
            p.finished = true;
        },
        &pending);
    const Wait waited = waitUntil([&] { return pending.finished; }, deadline);
    // After a stop or deadline, a value that arrived anyway is dropped and every field is
    // rewritten, so the reply never mixes a late answer with the early end.
    if (waited != Wait::done) {
        g_cancellable_cancel(cancellable);
        while (!pending.finished) g_main_context_iteration(context_, TRUE);
        if (pending.reply.value) g_variant_unref(std::exchange(pending.reply.value, nullptr));
        pending.reply.errorName.clear();
        pending.reply.stopped = waited == Wait::stopped;
        pending.reply.timedOut = waited == Wait::timedOut;
        pending.reply.problem =
            waited == Wait::stopped ? "the saver was asked to end while it waited" : "no answer in time";
    }
    g_object_unref(cancellable);
    // The caller receives ownership of the value.
    return std::move(pending.reply);
}

}  // namespace nib::gio
