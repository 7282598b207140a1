#include "wayland/portal_screenshot.hpp"

#include <gio/gio.h>
#include <glib-unix.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace nib::gio {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";

// The session bus's address, without starting a bus (GIO would spawn dbus-launch otherwise);
// empty when there is none.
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

std::string errorText(GError* error) {
    std::string text = error ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

struct Call {
    GCancellable* cancellable = g_cancellable_new();
    GDBusConnection* bus = nullptr;
    std::string token;
    std::string requestPath;
    guint subscription = 0;
    int pending = 0;  // asynchronous operations and subscriptions not yet let go of by GIO
    bool answered = false;
    bool timedOut = false;
    bool stopped = false;
    PortalScreenshot result;

    // Everything still under way ends, cancelled, and GIO lets go of every subscription (it says
    // so in this context) before the call's memory goes.
    void release(GMainContext* context) {
        g_cancellable_cancel(cancellable);
        if (bus && subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        subscription = 0;
        while (pending > 0) g_main_context_iteration(context, TRUE);
    }

    ~Call() {
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_object_unref(cancellable);
    }

    void finish(std::string problem) {
        if (answered) return;
        answered = true;
        result.problem = std::move(problem);
    }

    void subscribe(const std::string& path) {
        if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        requestPath = path;
        ++pending;
        subscription = g_dbus_connection_signal_subscribe(
            bus, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            &Call::onResponse, this, [](gpointer data) { --static_cast<Call*>(data)->pending; });
    }

    // The request's object path, as the portal documents it: the caller's unique name without
    // its ':' and with '.' as '_', then the token.
    void connected(GDBusConnection* connection) {
        bus = connection;
        std::string sender = g_dbus_connection_get_unique_name(bus);
        if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
        for (char& c : sender) {
            if (c == '.') c = '_';
        }
        static std::atomic<unsigned> counter{0};
        token = "nibblers" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        // Listening before the call, so that no early answer is missed.
        subscribe("/org/freedesktop/portal/desktop/request/" + sender + "/" + token);
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
        g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(FALSE));
        ++pending;
        g_dbus_connection_call(bus, kPortal, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Screenshot",
                               "Screenshot", g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"),
                               G_DBUS_CALL_FLAGS_NONE, timeoutMs, cancellable, &Call::onCalled, this);
    }

    static void onConnected(GObject*, GAsyncResult* result, gpointer data) {
        auto& call = *static_cast<Call*>(data);
        --call.pending;
        GError* error = nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
        if (!connection) {
            call.finish("cannot reach the session bus: " + errorText(error));
            return;
        }
        if (call.answered || call.timedOut || call.stopped) {
            g_object_unref(connection);
            return;
        }
        call.connected(connection);
    }

    static void onCalled(GObject* source, GAsyncResult* result, gpointer data) {
        auto& call = *static_cast<Call*>(data);
        --call.pending;
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (!reply) {
            if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                call.finish("the desktop portal's Screenshot call failed: " + errorText(error));
            } else {
                g_clear_error(&error);
            }
            return;
        }
        const gchar* handle = nullptr;
        g_variant_get(reply, "(&o)", &handle);
        // An older portal makes up its own request path: follow that one.
        if (!call.answered && call.requestPath != handle) call.subscribe(handle);
        g_variant_unref(reply);
    }

    static void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer data) {
        auto& call = *static_cast<Call*>(data);
        if (call.answered || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
        guint32 response = 0;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        if (response == 0) {
            const gchar* uri = nullptr;
            if (!g_variant_lookup(results, "uri", "&s", &uri)) {
                call.finish("the desktop portal answered without a picture");
            } else {
                GError* error = nullptr;
                gchar* path = g_filename_from_uri(uri, nullptr, &error);
                if (path) {
                    call.finish({});
                    call.result.path = path;
                    g_free(path);
                } else {
                    call.finish("the desktop portal's picture is not a local file (" + std::string(uri) +
                                "): " + errorText(error));
                }
            }
        } else if (response == 1) {
            call.finish("the desktop portal's Screenshot was cancelled");
        } else {
            call.finish("the desktop portal could not take the photograph (response " + std::to_string(response) + ")");
        }
        g_variant_unref(results);
    }

    int timeoutMs = 0;
};

}  // namespace

PortalScreenshot takePortalScreenshot(std::chrono::milliseconds timeout, int stopFd) {
    const std::string address = sessionBusAddress();
    if (address.empty()) return {{}, "there is no session bus (DBUS_SESSION_BUS_ADDRESS is not set)"};

    // A context of its own: waiting here runs nothing else of the program's.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    PortalScreenshot result;
    {
        Call call;
        call.timeoutMs = static_cast<int>(timeout.count());
        GSource* deadline = g_timeout_source_new(static_cast<guint>(timeout.count()));
        g_source_set_callback(
            deadline,
            [](gpointer data) -> gboolean {
                static_cast<Call*>(data)->timedOut = true;
                return G_SOURCE_REMOVE;
            },
            &call, nullptr);
        g_source_attach(deadline, context);
        GSource* stop = nullptr;
        if (stopFd >= 0) {
            stop = g_unix_fd_source_new(stopFd, G_IO_IN);
            GUnixFDSourceFunc stopped = [](gint, GIOCondition, gpointer data) -> gboolean {
                static_cast<Call*>(data)->stopped = true;
                return G_SOURCE_REMOVE;
            };
            // GLib calls a unix fd source's callback by its own type (G_SOURCE_FUNC's cast).
            g_source_set_callback(stop, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(stopped)), &call,
                                  nullptr);
            g_source_attach(stop, context);
        }
        ++call.pending;
        g_dbus_connection_new_for_address(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, call.cancellable, &Call::onConnected, &call);
        while (!call.answered && !call.timedOut && !call.stopped) g_main_context_iteration(context, TRUE);
        if (!call.answered) {
            call.finish(call.stopped ? "the saver was asked to end while it waited for the desktop portal"
                                     : "the desktop portal did not answer within " +
                                           (timeout.count() % 1000 == 0 ? std::to_string(timeout.count() / 1000) + " s"
                                                                        : std::to_string(timeout.count()) + " ms"));
        }
        call.release(context);
        g_source_destroy(deadline);
        g_source_unref(deadline);
        if (stop) {
            g_source_destroy(stop);
            g_source_unref(stop);
        }
        result = call.result;
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return result;
}

}  // namespace nib::gio
