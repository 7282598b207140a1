/*
 * Takes a picture of KWin's whole workspace over the session bus without any file. A nonblocking
 * pipe is made: a GLib fd source on the bus's context drains its read end into PipeReader, and the
 * write end goes to CaptureWorkspace as a Unix descriptor. After the call replies, the bus's wait
 * loop runs until the reader reaches end of file or a problem. The reply's width, height, stride
 * and format then decode the gathered bytes through readRawPicture. Every failure becomes a
 * sentence in `problem`, and `stopped` records a wait ended by the stop descriptor.
 */
#include "wayland/kwin_screenshot.hpp"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/picture_loader.hpp"
#include "wayland/raw_picture.hpp"

namespace nib::gio {
namespace {

constexpr const char* kKWin = "org.kde.KWin";
constexpr const char* kInterface = "org.kde.KWin.ScreenShot2";
// The most a workspace picture may take, as any picture the saver shows.
constexpr std::uint64_t kMostBytes = 4 * static_cast<std::uint64_t>(kAnyPictureLimits.maxPixels);

// The read end of the pipe, drained in the bus's context until KWin closes its end.
struct PipeReader {
    int fd = -1;
    // Gathered in arrival order and never more than kMostBytes, four bytes for each of the most
    // pixels any picture may have.
    std::vector<std::uint8_t> bytes;
    // Set at end of file and on every problem alike, so the wait ends either way; `problem` tells
    // the two apart.
    bool ended = false;
    std::string problem;

    // Reads until the pipe is empty (EAGAIN keeps the source for the next wake), its end (0
    // removes the source), or an error.
    static gboolean onReadable(gint fd, GIOCondition, gpointer data) {
        auto& reader = *static_cast<PipeReader*>(data);
        std::uint8_t chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0) {
                // Checked before appending, so `bytes` never grows past the limit even by one
                // chunk.
                if (reader.bytes.size() + static_cast<std::size_t>(n) > kMostBytes) {
                    reader.problem = "KWin's picture is larger than any picture the saver takes";
                    reader.ended = true;
                    return G_SOURCE_REMOVE;
                }
                reader.bytes.insert(reader.bytes.end(), chunk, chunk + n);
                continue;
            }
            if (n == 0) {
                reader.ended = true;
                return G_SOURCE_REMOVE;
            }
            // An interrupted read is simply retried; only EAGAIN means nothing more is there for
            // now.
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return G_SOURCE_CONTINUE;
            reader.problem = std::string("KWin's picture could not be read: ") + std::strerror(errno);
            reader.ended = true;
            return G_SOURCE_REMOVE;
        }
    }
};

// `missing` is only ever set, never cleared, so one flag shared by several lookups ends true if
// any key is absent or not a "u".
std::uint32_t lookupNumber(GVariant* results, const char* key, bool& missing) {
    guint32 value = 0;
    if (!g_variant_lookup(results, key, "u", &value)) missing = true;
    return value;
}

}  // namespace

KWinScreenshot takeKWinScreenshot(SessionBus& bus, std::chrono::milliseconds timeout) {
    KWinScreenshot result;
    // One deadline for both the call and the wait for the pixels, so together they take at most
    // `timeout`.
    const auto deadline = SessionBus::Clock::now() + timeout;
    int ends[2];
    // O_NONBLOCK lets onReadable stop at EAGAIN instead of blocking the bus's loop; O_CLOEXEC
    // keeps the ends out of any child program.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        result.problem = std::string("no pipe for KWin's picture: ") + std::strerror(errno);
        return result;
    }
    PipeReader reader;
    reader.fd = ends[0];
    // G_IO_HUP is watched as well, so KWin closing its end wakes the reader, whose read then
    // returns 0.
    GSource* source = g_unix_fd_source_new(reader.fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
    // A Unix fd source calls its callback with the descriptor and condition, a different signature
    // from GSourceFunc, hence the cast; the data is the stack `reader`.
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&PipeReader::onReadable)),
                          &reader, nullptr);
    // Attached to the bus's own context, so the pipe is drained while the bus call and waitUntil
    // run that context.
    g_source_attach(source, bus.context());

    GUnixFDList* fds = g_unix_fd_list_new();
    GError* error = nullptr;
    // The returned index, not the descriptor, is what the message's "h" argument carries.
    const gint index = g_unix_fd_list_append(fds, ends[1], &error);
    ::close(ends[1]);  // the list holds its own copy; KWin's end is then the only writer
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // At the outputs' own pixel density, and without the pointer.
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    CallReply reply;
    // Without the descriptor in the list there is nothing to send, so the call is skipped and the
    // reply holds the error.
    if (index < 0) {
        reply.problem = error ? error->message : "unknown error";
        g_clear_error(&error);
    } else {
        reply = bus.call(kKWin, "/org/kde/KWin/ScreenShot2", kInterface, "CaptureWorkspace",
                         g_variant_new("(a{sv}h)", &options, index), G_VARIANT_TYPE("(a{sv})"), deadline, true, fds);
    }
    g_object_unref(fds);
    if (reply.ok()) {
        // The reply can arrive before KWin has written every byte, so the picture is read only
        // after the reader has ended.
        const auto waited = bus.waitUntil([&] { return reader.ended; }, deadline);
        if (waited != SessionBus::Wait::done) {
            result.stopped = waited == SessionBus::Wait::stopped;
            result.problem = result.stopped ? "the saver was asked to end while it waited for KWin's picture"
                                            : "KWin's picture did not come in time";
        } else if (!reader.problem.empty()) {
            result.problem = reader.problem;
        } else {
            GVariant* results = nullptr;
            g_variant_get(reply.value, "(@a{sv})", &results);
            const gchar* type = nullptr;
            bool missing = false;
            const std::uint32_t width = lookupNumber(results, "width", missing);
            const std::uint32_t height = lookupNumber(results, "height", missing);
            const std::uint32_t stride = lookupNumber(results, "stride", missing);
            const std::uint32_t format = lookupNumber(results, "format", missing);
            // Only a "raw" picture with all four numbers present is decoded; any other description
            // is refused as a whole.
            if (!g_variant_lookup(results, "type", "&s", &type) || std::string(type) != "raw" || missing) {
                result.problem = "KWin described its picture in a way this program does not read";
            } else {
                wayland::RawPicture raw = wayland::readRawPicture(reader.bytes, width, height, stride, format);
                result.picture = std::move(raw.picture);
                if (!result.picture) result.problem = "KWin's picture cannot be read: " + raw.problem;
            }
            g_variant_unref(results);
        }
    } else if (reply.stopped) {
        result.stopped = true;
        result.problem = "the saver was asked to end while it waited for KWin";
    } else if (reply.errorName == "org.freedesktop.DBus.Error.ServiceUnknown" ||
               reply.errorName == "org.freedesktop.DBus.Error.NameHasNoOwner") {
        result.problem = "KWin does not run on this session bus";
    } else if (reply.errorName == "org.kde.KWin.ScreenShot2.Error.NoAuthorized") {
        result.problem =
            "KWin refuses its screenshots to this program: no installed .desktop file names it with "
            "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2 (the package installs one)";
    } else {
        result.problem = "KWin's CaptureWorkspace failed: " + reply.problem;
    }
    // The source is destroyed before `reader` leaves scope, since its callback holds a pointer to
    // it.
    g_source_destroy(source);
    g_source_unref(source);
    ::close(reader.fd);
    return result;
}

}  // namespace nib::gio
