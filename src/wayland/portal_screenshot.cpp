/*
 * Talks to the desktop portal over the session bus to take a whole-desktop picture, to open and
 * check the file it writes, and to read and ask for the screenshot permission kept in the portal's
 * permission store. takePortalScreenshot subscribes to the Response signal on the expected request
 * path before calling Screenshot. It then waits on the bus until Request::onResponse fills in the
 * result, or until the deadline or the stop descriptor ends the wait. PortalPicture takes that
 * path and the request time, so that a caller reads the file through its descriptor and removes it
 * only if it passed the checks. askForScreenshotPermission chains a lookup, the removal of an
 * earlier refusal, one screenshot and a second lookup.
 */
#include "wayland/portal_screenshot.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace nib::gio {
namespace {

// The portal's bus name is also the sender the signal subscription matches; the store's name
// doubles as its interface in the calls below.
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kStore = "org.freedesktop.impl.portal.PermissionStore";
constexpr const char* kStorePath = "/org/freedesktop/impl/portal/PermissionStore";
// The table and the entry under which the screenshot permission is kept; both go to Lookup and to
// DeletePermission.
constexpr const char* kTable = "screenshot";
constexpr const char* kEntry = "screenshot";

// The request's object path, as the portal documents it: the caller's unique name without its
// ':' and with '.' as '_', then the token.
std::string requestPath(const std::string& uniqueName, const std::string& token) {
    // For example, the unique name ":1.42" with the token "nibblers7_0" gives
    // .../request/1_42/nibblers7_0.
    std::string sender = uniqueName;
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
}

// State shared between the signal callback and the waiting caller: the subscription id and the
// path it watches, whether an answer has come, and what it said. It must outlive its subscription,
// since onResponse is given its address.
struct Request {
    guint subscription = 0;
    std::string path;
    bool answered = false;
    PortalScreenshot result;

    // Marks the request answered; an empty problem means success, and the caller sets the path
    // after it.
    void finish(std::string problem) {
        answered = true;
        result.problem = std::move(problem);
    }

    static void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer data) {
        auto& request = *static_cast<Request*>(data);
        // Only the first answer counts, and a signal of any other shape is ignored without
        // answering, so the wait goes on to its deadline.
        if (request.answered || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
        guint32 response = 0;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        // Response 0 carries the picture's URI among the results, 1 is reported as cancelled, and
        // any other code is reported by its number.
        if (response == 0) {
            const gchar* uri = nullptr;
            if (!g_variant_lookup(results, "uri", "&s", &uri)) {
                request.finish("the desktop portal answered without a picture");
            } else {
                GError* error = nullptr;
                // Only a file: URI turns into a local path; anything else gives no path and an
                // error that says why.
                gchar* path = g_filename_from_uri(uri, nullptr, &error);
                if (path) {
                    request.finish({});
                    request.result.path = path;
                    g_free(path);
                } else {
                    request.finish("the desktop portal's picture is not a local file (" + std::string(uri) +
                                   "): " + (error ? error->message : "unknown error"));
                    g_clear_error(&error);
                }
            }
        } else if (response == 1) {
            request.finish("the desktop portal's Screenshot was cancelled");
        } else {
            request.finish("the desktop portal could not take the photograph (response " + std::to_string(response) +
                           ")");
        }
        // results was taken with @, so it is a new reference, dropped on every branch that got
        // this far.
        g_variant_unref(results);
    }
};

// Any earlier subscription is dropped first, so at most one callback can touch the request; an id
// of zero means none yet.
void subscribe(SessionBus& bus, Request& request, const std::string& path) {
    if (request.subscription) g_dbus_connection_signal_unsubscribe(bus.connection(), request.subscription);
    request.path = path;
    // Only the portal's answer on our own request's path counts.
    request.subscription = g_dbus_connection_signal_subscribe(
        bus.connection(), kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &Request::onResponse, &request, nullptr);
}

}  // namespace

// One deadline covers both the call and the wait for the answer, so the whole takes at most
// timeout, not twice it.
PortalScreenshot takePortalScreenshot(SessionBus& bus, std::chrono::milliseconds timeout) {
    const auto deadline = SessionBus::Clock::now() + timeout;
    // The counter keeps the tokens of one process apart across calls, and the pid keeps processes
    // apart; the token both names the request path and goes to the portal as handle_token.
    static std::atomic<unsigned> counter{0};
    const std::string token = "nibblers" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    Request request;
    // Listening before the call, so that no early answer is missed.
    subscribe(bus, request, requestPath(bus.uniqueName(), token));
    // The clock files' times are read from: a file written for this request is no older.
    clock_gettime(CLOCK_REALTIME_COARSE, &request.result.asked);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(FALSE));
    // The reply's only value is the request's object path, which need not be the one computed
    // above.
    CallReply reply = bus.call(kPortal, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Screenshot",
                               "Screenshot", g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), deadline);
    PortalScreenshot result;
    if (!reply.ok()) {
        result.stopped = reply.stopped;
        // A failed call is put down to a stop first, then to the deadline, and otherwise to the
        // bus's own problem.
        result.problem = reply.stopped    ? "the saver was asked to end while it waited for the desktop portal"
                         : reply.timedOut ? "the desktop portal did not answer within " + durationText(timeout)
                                          : "the desktop portal's Screenshot call failed: " + reply.problem;
    } else {
        const gchar* handle = nullptr;
        g_variant_get(reply.value, "(&o)", &handle);
        // An older portal makes up its own request path: follow that one.
        if (!request.answered && request.path != handle) subscribe(bus, request, handle);
        // The wait shares the call's deadline, so the time the call took comes off the wait.
        const auto waited = bus.waitUntil([&] { return request.answered; }, deadline);
        if (waited == SessionBus::Wait::done) {
            result = request.result;
        } else {
            result.stopped = waited == SessionBus::Wait::stopped;
            result.problem = result.stopped ? "the saver was asked to end while it waited for the desktop portal"
                                            : "the desktop portal did not answer within " + durationText(timeout);
        }
    }
    // The request time goes onto every result, success or failure, since result may have been
    // built afresh.
    result.asked = request.result.asked;
    // Dropped before returning, since the callback holds the address of request, a local about to
    // go.
    g_dbus_connection_signal_unsubscribe(bus.connection(), request.subscription);
    return result;
}

// The connection and the screenshot get timeout each; a failed connection returns only its
// problem, with stopped left false.
PortalScreenshot takePortalScreenshot(std::chrono::milliseconds timeout, int stopFd) {
    BusConnection connected = SessionBus::connect(timeout, stopFd);
    if (!connected.bus) {
        PortalScreenshot none;
        none.problem = connected.problem;
        return none;
    }
    return takePortalScreenshot(*connected.bus, timeout);
}

PortalPicture::PortalPicture(const std::string& path, timespec asked) : path_(path) {
    // O_NOFOLLOW refuses a symbolic link at the path and O_NONBLOCK keeps the open from blocking
    // on a FIFO. The checks then run on the opened descriptor, so the file judged is the file
    // later read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        problem_ = std::strerror(errno);
        return;
    }
    // On failure the descriptor is closed and set back to -1, so readablePath and remove both see
    // a picture that was never opened.
    if (::fstat(fd_, &opened_) != 0) {
        problem_ = std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // The inode's change time is compared with the request time, seconds first, then nanoseconds;
    // an equal time counts as not older.
    const timespec changed = opened_.st_ctim;
    const bool notOlder =
        changed.tv_sec > asked.tv_sec || (changed.tv_sec == asked.tv_sec && changed.tv_nsec >= asked.tv_nsec);
    // The first check that fails gives the reason kept; a file that fails none leaves whyKept_
    // empty.
    if (!S_ISREG(opened_.st_mode)) {
        whyKept_ = "it is not an ordinary file";
    } else if (opened_.st_uid != ::geteuid()) {
        whyKept_ = "it belongs to another user";
    } else if (opened_.st_nlink != 1) {
        whyKept_ = "it has other names too";
    } else if (!notOlder) {
        whyKept_ = "it is older than the request";
    }
}

PortalPicture::~PortalPicture() {
    if (fd_ >= 0) ::close(fd_);
}

std::string PortalPicture::readablePath() const {
    // The /proc path reads through the held descriptor, so a file later put under the original
    // name is never the one read.
    return fd_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd_);
}

std::string PortalPicture::remove() {
    // The open failure is answered first, then a failed check; each refusal leaves the file where
    // it is.
    if (fd_ < 0) return problem_;
    if (!whyKept_.empty()) return whyKept_;
    // The name must still be that file, not one put in its place since it was opened.
    struct stat now {};
    // lstat rather than stat, so a symbolic link now at the name is judged as the link itself and
    // fails the inode match.
    if (::lstat(path_.c_str(), &now) != 0) return std::strerror(errno);
    if (now.st_dev != opened_.st_dev || now.st_ino != opened_.st_ino) return "another file has taken its name";
    if (::unlink(path_.c_str()) != 0) return std::strerror(errno);
    return {};
}

ScreenshotPermission lookUpScreenshotPermission(SessionBus& bus, std::chrono::milliseconds timeout) {
    // The reply holds the table (app id to a list of values) and a data variant; only the entry
    // looked up below matters.
    CallReply reply = bus.call(kStore, kStorePath, kStore, "Lookup", g_variant_new("(ss)", kTable, kEntry),
                               G_VARIANT_TYPE("(a{sas}v)"), SessionBus::Clock::now() + timeout);
    if (!reply.ok()) {
        // A table or an entry that was never written: nobody was asked.
        return reply.errorName == "org.freedesktop.portal.Error.NotFound" ? ScreenshotPermission::unset
                                                                          : ScreenshotPermission::unknown;
    }
    GVariant* table = nullptr;
    GVariant* data = nullptr;
    g_variant_get(reply.value, "(@a{sas}v)", &table, &data);
    ScreenshotPermission permission = ScreenshotPermission::unset;
    // A missing entry or an empty list leaves the permission unset; only the first value is read,
    // "yes" and "no" giving allowed and refused, anything else unset.
    GVariant* ours = g_variant_lookup_value(table, "", G_VARIANT_TYPE("as"));
    if (ours) {
        gsize count = 0;
        const gchar** values = g_variant_get_strv(ours, &count);
        if (count > 0) {
            const std::string first = values[0];
            permission = first == "yes"  ? ScreenshotPermission::allowed
                         : first == "no" ? ScreenshotPermission::refused
                                         : ScreenshotPermission::unset;
        }
        // g_variant_get_strv returns an array whose strings belong to ours, so only the array is
        // freed, before ours is dropped.
        g_free(values);
        g_variant_unref(ours);
    }
    // Both values taken with @ and v are new references and are dropped here.
    g_variant_unref(table);
    g_variant_unref(data);
    return permission;
}

PermissionAnswer askForScreenshotPermission(std::chrono::milliseconds timeout, int stopFd) {
    PermissionAnswer answer;
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // Where the desktop's portal never asks, needed turns false and permission stays unknown; no
    // bus is opened.
    if (!wayland::portalAsksBeforeScreenshots(desktop ? desktop : "")) {
        answer.needed = false;
        answer.said = std::string("this desktop (") + (desktop && *desktop ? desktop : "XDG_CURRENT_DESKTOP unset") +
                      ") does not ask before a photograph of the screen: there is nothing to allow";
        return answer;
    }
    // The connection, each lookup and the deletion get ten seconds each; only the screenshot waits
    // for timeout, which must cover the user's answer to the dialog.
    BusConnection connected = SessionBus::connect(std::chrono::seconds(10), stopFd);
    const auto& bus = connected.bus;
    if (!bus) {
        answer.said = connected.problem;
        return answer;
    }
    answer.permission = lookUpScreenshotPermission(*bus, std::chrono::seconds(10));
    // A permission already allowed ends here without a screenshot, so no dialog shows and no file
    // is written.
    if (answer.permission == ScreenshotPermission::allowed) {
        answer.said = "photographs of the screen are allowed already";
        return answer;
    }
    if (answer.permission == ScreenshotPermission::refused) {
        // Asked before and refused: the refusal goes, so that GNOME asks again.
        CallReply reply =
            bus->call(kStore, kStorePath, kStore, "DeletePermission", g_variant_new("(sss)", kTable, kEntry, ""),
                      nullptr, SessionBus::Clock::now() + std::chrono::seconds(10));
        if (!reply.ok()) {
            answer.said = "the earlier refusal cannot be taken back: " + reply.problem;
            return answer;
        }
    }
    // The screenshot is taken only so that the desktop asks; its file, where one came and passes
    // PortalPicture's checks, is removed, and what remove returns is not used.
    const PortalScreenshot shot = takePortalScreenshot(*bus, timeout);
    if (!shot.path.empty()) {
        PortalPicture picture(shot.path, shot.asked);
        picture.remove();
    }
    // The store is read again: the kept permission, not whether the screenshot came, decides what
    // is said.
    answer.permission = lookUpScreenshotPermission(*bus, std::chrono::seconds(10));
    switch (answer.permission) {
    case ScreenshotPermission::allowed:
        answer.said = "photographs of the screen are allowed: the saver starts from a photograph of the desktop";
        break;
    case ScreenshotPermission::refused:
        answer.said = "photographs of the screen were refused: the saver starts from the colour it eats to";
        break;
    // Both unset and unknown land here, with the screenshot's problem as the reason where it has
    // one.
    default:
        answer.said = "the desktop gave no answer (" +
                      (shot.problem.empty() ? std::string("none kept") : shot.problem) + "); run " +
                      std::string(wayland::kAllowScreenshotsCommand) + " again and answer its question within 25 s";
        break;
    }
    return answer;
}

}  // namespace nib::gio
