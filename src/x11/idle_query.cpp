#include "x11/idle_query.hpp"

#include <X11/Xatom.h>
#include <X11/extensions/scrnsaver.h>

namespace nib::x11 {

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
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), version, 0, 64, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return status == Success && type != None;
}

}  // namespace nib::x11
