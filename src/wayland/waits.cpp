/*
 * Waits on the Wayland socket and the ending-signal descriptor together with poll. flush retries a
 * full socket until there is room; dispatchUntil runs the prepare-read, flush, poll,
 * read-or-cancel and dispatch cycle on a queue until done(); roundtrip builds on it with a sync
 * callback. Each way out of a prepared read either reads or cancels it, so no prepared read is
 * left open.
 */
#include "wayland/waits.hpp"

#include <poll.h>

#include <cerrno>
#include <cstdint>

#include "wayland/connection_lost.hpp"

namespace nib::wayland {
namespace {

bool signalled(const pollfd& signal, const posix::EndingSignals& signals) {
    return (signal.revents & POLLIN) != 0 && signals.received() != 0;
}

int prepareRead(wl_display* display, wl_event_queue* queue) {
    return queue ? wl_display_prepare_read_queue(display, queue) : wl_display_prepare_read(display);
}

int dispatchPending(wl_display* display, wl_event_queue* queue) {
    return queue ? wl_display_dispatch_queue_pending(display, queue) : wl_display_dispatch_pending(display);
}

}  // namespace

void flush(wl_display* display, const posix::EndingSignals& signals) {
    while (wl_display_flush(display) < 0) {
        // EAGAIN means the socket is full; any other failure is a lost connection.
        if (errno != EAGAIN) throwConnectionLost(display);
        pollfd fds[2] = {{wl_display_get_fd(display), POLLOUT, 0}, {signals.fd(), POLLIN, 0}};
        // An interrupted poll simply goes round the loop again.
        if (poll(fds, 2, -1) < 0 && errno != EINTR) throwConnectionLost(display);
        if (signalled(fds[1], signals)) throw EndedBySignal{};
    }
}

void dispatchUntil(wl_display* display, wl_event_queue* queue, const posix::EndingSignals& signals,
                   const std::function<bool()>& done) {
    while (!done()) {
        // A nonzero prepare means events are already queued: they are dispatched, and done
        // checked, before any read.
        while (prepareRead(display, queue) != 0) {
            if (dispatchPending(display, queue) < 0) throwConnectionLost(display);
            if (done()) return;
        }
        try {
            flush(display, signals);
        } catch (...) {
            wl_display_cancel_read(display);
            throw;
        }
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {signals.fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            throwConnectionLost(display);
        }
        if (signalled(fds[1], signals)) {
            wl_display_cancel_read(display);
            throw EndedBySignal{};
        }
        // Errors and hangups are read too, so that read_events fails and throws; with nothing
        // readable the prepared read is cancelled.
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
            if (wl_display_read_events(display) < 0) throwConnectionLost(display);
        } else {
            wl_display_cancel_read(display);
        }
        if (dispatchPending(display, queue) < 0) throwConnectionLost(display);
    }
}

void roundtrip(wl_display* display, const posix::EndingSignals& signals) {
    // On the default queue: everything the compositor sent before the answer is dispatched too.
    bool answered = false;
    // Static, so the listener outlives the call; answered lives on the stack, but the callback is
    // destroyed before returning on every path.
    static const wl_callback_listener kDone = {
        .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &kDone, &answered);
    try {
        dispatchUntil(display, nullptr, signals, [&] { return answered; });
    } catch (...) {
        wl_callback_destroy(callback);
        throw;
    }
    wl_callback_destroy(callback);
}

}  // namespace nib::wayland
