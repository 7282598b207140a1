/*
 * Builds a cursor that shows nothing and grabs the keyboard and pointer for a window, retrying
 * whichever grab failed. The destructor releases only the grabs that were taken, and problem()
 * turns the two results into a warning.
 */
#include "x11/input_grabs.hpp"

#include <chrono>
#include <thread>

namespace nib::x11 {
namespace {

// At most 19 pauses of 50 ms come between the 20 attempts, just under a second in all.
constexpr int kAttempts = 20;
constexpr auto kPause = std::chrono::milliseconds(50);

}  // namespace

InvisiblePointer::InvisiblePointer(Display* display, Window window) : display_(display) {
    static const char kEmpty[1] = {0};
    // One zero byte is a 1x1 bitmap with its bit clear; as the mask it hides the cursor's only
    // pixel.
    const Pixmap blank = XCreateBitmapFromData(display, window, kEmpty, 1, 1);
    XColor black{};
    cursor_ = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
    XFreePixmap(display, blank);
}

InvisiblePointer::~InvisiblePointer() {
    if (cursor_ != None) XFreeCursor(display_, cursor_);
}

InputGrabs::InputGrabs(Display* display, Window window, Cursor pointer) : display_(display) {
    constexpr unsigned kPointerEvents = ButtonPressMask | PointerMotionMask;
    // Each pass retries only the grab still missing, and the loop stops once both are held.
    for (int attempt = 0; attempt < kAttempts && !(keyboard_ && pointer_); ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kPause);
        if (!keyboard_) {
            keyboard_ = XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        }
        if (!pointer_) {
            pointer_ = XGrabPointer(display, window, True, kPointerEvents, GrabModeAsync, GrabModeAsync, window,
                                    pointer, CurrentTime) == GrabSuccess;
        }
    }
}

InputGrabs::~InputGrabs() {
    if (keyboard_) XUngrabKeyboard(display_, CurrentTime);
    if (pointer_) XUngrabPointer(display_, CurrentTime);
    // Flushed so the ungrabs reach the server without waiting for another request.
    XFlush(display_);
}

std::string InputGrabs::problem() const {
    if (keyboard_ && pointer_) return {};
    if (!keyboard_ && !pointer_) return "another program holds the keyboard and the pointer";
    return keyboard_ ? "another program holds the pointer" : "another program holds the keyboard";
}

}  // namespace nib::x11
