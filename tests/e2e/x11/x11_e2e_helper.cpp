// A helper of the Linux whole-program tests: what the shell tools cannot do on a bare X server.
//   nibblers-e2e-x11 set-root PICTURE      makes PICTURE the root window's background (the desktop),
//                                          prints "ready" and stays (a bare Xvfb resets the root
//                                          when its last client leaves) until SIGTERM
//   nibblers-e2e-x11 window W H [DEPTH]    maps a W x H window (of a TrueColor visual of that
//                                          depth), prints its id, and destroys it on SIGTERM
//   nibblers-e2e-x11 close ID              asks the window ID to close, as a window manager's close
//                                          box does (WM_DELETE_WINDOW)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "x11/capture.hpp"
#include "posix/gdk_pictures.hpp"

namespace {

// Set only by onTerm, which runs as a signal handler; a volatile sig_atomic_t is the type the
// language lets a handler write and the main flow read.
volatile std::sig_atomic_t stopping = 0;
extern "C" void onTerm(int) { stopping = 1; }

// The handlers for SIGTERM and SIGINT are installed only here, once the caller's work is done;
// pause() returns after each caught signal, so the loop checks the flag again and sleeps once more
// if it is still 0.
void waitUntilTold() {
    std::signal(SIGTERM, onTerm);
    std::signal(SIGINT, onTerm);
    while (!stopping) pause();
}

// Returns 1 so that each command can pass on its result as the process exit status; main uses 2
// for a usage error.
int fail(const std::string& message) {
    std::fprintf(stderr, "nibblers-e2e-x11: %s\n", message.c_str());
    return 1;
}

// Loads the picture, encodes it row by row into the default visual's pixel layout, puts it on a
// pixmap and makes that the root background; it returns only after SIGTERM or SIGINT, so the X
// connection stays open until then.
int setRoot(Display* display, const char* path) {
    const nib::GdkPictureLoader loader;
    const nib::LoadedPicture loaded = loader.load(path, nib::kAnyPictureLimits);
    if (!loaded.ok()) return fail(loaded.problem);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const auto format = nib::x11::pixelFormatOf(display, DefaultVisual(display, screen), DefaultDepth(display, screen));
    if (!format) return fail("the screen is not TrueColor");
    const nib::Surface& p = loaded.picture;
    // The image gets null data and a bytes_per_line of 0, so Xlib works out the row stride itself;
    // the buffer is allocated from that stride on the next line.
    XImage* image =
        XCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                     ZPixmap, 0, nullptr, static_cast<unsigned>(p.width()), static_cast<unsigned>(p.height()), 32, 0);
    // A zero-filled block of stride × height bytes; XDestroyImage frees it together with the
    // image.
    image->data = static_cast<char*>(
        std::calloc(static_cast<std::size_t>(image->bytes_per_line), static_cast<std::size_t>(p.height())));
    // Declares the buffer's bytes as least significant first, so Xlib reads the rows encodeRow
    // writes in that order.
    image->byte_order = LSBFirst;
    for (int y = 0; y < p.height(); ++y)
        format->encodeRow(p.row(y), image->data + y * image->bytes_per_line, p.width());
    const Pixmap pixmap =
        XCreatePixmap(display, root, static_cast<unsigned>(p.width()), static_cast<unsigned>(p.height()),
                      static_cast<unsigned>(DefaultDepth(display, screen)));
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(p.width()),
              static_cast<unsigned>(p.height()));
    XSetWindowBackgroundPixmap(display, root, pixmap);
    // Clearing the root repaints it with the new background right away rather than at its next
    // exposure.
    XClearWindow(display, root);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);  // the root keeps its background
    XDestroyImage(image);
    // The sync makes the server finish the drawing before "ready" is printed, so a test that reads
    // that line sees the new desktop.
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    waitUntilTold();
    return 0;
}

// Creates the window on the requested TrueColor visual. X requires a colormap and a border pixel
// whenever a window's visual or depth differs from its parent's, which is why both are set.
int window(Display* display, int width, int height, int depth) {
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XVisualInfo visual{};
    if (!XMatchVisualInfo(display, screen, depth, TrueColor, &visual)) {
        return fail("no TrueColor visual of depth " + std::to_string(depth));
    }
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(display, root, visual.visual, AllocNone);
    set.background_pixel = 0;
    set.border_pixel = 0;
    const Window w =
        XCreateWindow(display, root, 50, 40, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, depth,
                      InputOutput, visual.visual, CWColormap | CWBackPixel | CWBorderPixel, &set);
    XStoreName(display, w, "nibblers-e2e-host");
    XMapWindow(display, w);
    XSync(display, False);
    // Printed in hex with a 0x prefix, which the close command reads back with strtoul base 0.
    std::printf("0x%lx\n", static_cast<unsigned long>(w));
    std::fflush(stdout);
    waitUntilTold();
    XDestroyWindow(display, w);
    XSync(display, False);
    return 0;
}

// Sends the ClientMessage straight to the window with an empty event mask, so it reaches the
// client that created the window; data.l[0] names the protocol and data.l[1] gives the timestamp.
int close(Display* display, const char* id) {
    // Base 0 accepts the 0x-prefixed id printed by the window command, as well as decimal.
    const Window w = std::strtoul(id, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return fail("no display");
    int status = 2;
    if (command == "set-root" && argc == 3) {
        status = setRoot(display, argv[2]);
    } else if (command == "window" && (argc == 4 || argc == 5)) {
        // atoi gives 0 for text that is not a number. Without a DEPTH argument, the screen's
        // default depth is used.
        status = window(display, std::atoi(argv[2]), std::atoi(argv[3]),
                        argc == 5 ? std::atoi(argv[4]) : DefaultDepth(display, DefaultScreen(display)));
    } else if (command == "close" && argc == 3) {
        status = close(display, argv[2]);
    } else {
        std::fputs("usage: nibblers-e2e-x11 set-root PICTURE | window W H [DEPTH] | close ID\n", stderr);
    }
    XCloseDisplay(display);
    return status;
}
