#include "x11/idle_query.hpp"

#include <X11/Xatom.h>
#include <X11/extensions/scrnsaver.h>

namespace nib::x11 {
namespace {

// A window may go between the listing and the look at it: its BadWindow is no failure.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::optional<std::chrono::milliseconds> idleTime(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<std::chrono::milliseconds> idle;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) idle = std::chrono::milliseconds(info->idle);
    XFree(info);
    return idle;
}

bool xscreensaverRuns(Display* display) {
    const Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", True);
    if (version == None) return false;
    // XScreenSaver marks a window of its own, a child of the root, as xscreensaver-command finds it.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    bool found = false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display, children[i], version, 0, 64, False, AnyPropertyType, &type,
                                              &format, &items, &after, &data);
        if (data) XFree(data);
        found = status == Success && type != None;
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (children) XFree(children);
    return found;
}

}  // namespace nib::x11
