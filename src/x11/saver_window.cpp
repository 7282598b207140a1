#include "x11/saver_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/printable.hpp"
#include "graphics/desktop_fit.hpp"
#include "x11/capture.hpp"
#include "screen/ending_rules.hpp"
#include "screen/run_setup.hpp"
#include "screen/tick_schedule.hpp"
#include "x11/frame_buffer.hpp"
#include "posix/desktop_settings.hpp"
#include "posix/posix_platform.hpp"
#include "posix/signals.hpp"
#include "x11/desktop_color.hpp"
#include "x11/display.hpp"
#include "x11/input_grabs.hpp"
#include "x11/placement.hpp"

namespace nib::x11 {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The window of --window: this size, or smaller with the screen's proportions to fit it.
constexpr std::int32_t kTryOutWidth = 1024;
constexpr std::int32_t kTryOutHeight = 768;

std::string hex(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// The size of the --window window: the root's proportions inside 1024 x 768 and the root itself.
Rect tryOutSize(std::int32_t rootWidth, std::int32_t rootHeight) {
    const double scale = std::min({1.0, double(kTryOutWidth) / rootWidth, double(kTryOutHeight) / rootHeight});
    return {0, 0, std::max<std::int32_t>(1, static_cast<std::int32_t>(rootWidth * scale)),
            std::max<std::int32_t>(1, static_cast<std::int32_t>(rootHeight * scale))};
}

// A window that someone else made: XScreenSaver marks its full-screen window as a virtual root.
Window virtualRoot(Display* display, Window root) {
    const Atom vroot = XInternAtom(display, "__SWM_VROOT", False);
    Window rootReturn = None, parent = None, *children = nullptr;
    unsigned count = 0;
    Window found = root;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && found == root; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                                   &data) == Success &&
                type == XA_WINDOW && items == 1) {
                found = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
            }
            if (data) XFree(data);
        }
        if (children) XFree(children);
    }
    return found;
}

// A window this program made, destroyed with its owner.
class OwnWindow {
public:
    OwnWindow(Display* display, Window window) : display_(display), window_(window) {}
    ~OwnWindow() {
        XDestroyWindow(display_, window_);
        XFlush(display_);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    Window get() const { return window_; }

private:
    Display* display_;
    Window window_;
};

class SaverWindow {
public:
    SaverWindow(const SaverRequest& request, const PictureLoader& pictures);
    int run();

private:
    void openWindow();
    void openFullScreen();
    void openTryOutWindow();
    void openHostWindow();
    // Draws with the visual of `attributes`; throws, naming `what`, when it is not one we draw.
    void useVisualOf(const XWindowAttributes& attributes, const std::string& what);
    // True when the picture is XScreenSaver's screenshot, false for our own of the root.
    bool takePhotograph();
    // The picture of a window or pixmap of the window's depth, `width` x `height` from (0, 0).
    std::optional<Surface> read(Drawable source, std::int32_t width, std::int32_t height);
    void start(std::int32_t width, std::int32_t height);
    void putWholeFrame();
    void tick();
    SteadyClock::time_point raiseIfCovered(SteadyClock::time_point now);
    void handle(const XEvent& event);
    void handleEvents();
    void checkErrors();
    void end() { ended_ = true; }
    // The colour of a root picture of a single colour; nothing when there is none.
    std::optional<Pixel> rootColor();

    SaverRequest request_;
    Connection x_;
    posix::EndingSignals signals_;
    posix::PosixPlatform platform_;
    Display* display_ = x_.get();

    Window window_ = None;
    std::unique_ptr<OwnWindow> ownWindow_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    std::optional<PixelFormat> format_;
    Atom deleteWindow_ = None;

    Surface photograph_;  // the desktop as taken, before it is fitted to the window
    Placement placement_;
    std::unique_ptr<FrameBuffer> frame_;
    std::unique_ptr<FrameTarget> target_;  // over frame_
    std::unique_ptr<SaverRun> run_;        // after the target it composes into: it goes first
    std::optional<Rect> pendingSize_;
    std::optional<ScreenSize> hostScreen_;  // the monitor a host's window lies on
    Rect windowSize_{};                     // the window's size when it was photographed
    bool exposed_ = false;
    bool raisePending_ = false;
    SteadyClock::time_point lastRaise_{};

    std::unique_ptr<InvisiblePointer> invisible_;
    std::unique_ptr<InputGrabs> grabs_;
    EndingRules rules_;
    bool ended_ = false;
};

// The desktop colour of this display: the desktop's own setting, else the root's picture.
SaverWindow::SaverWindow(const SaverRequest& request, const PictureLoader& pictures)
    : request_(request),
      platform_(pictures, [this] { return gio::sessionDesktopColor([this] { return rootColor(); }); }) {}

std::optional<Pixel> SaverWindow::rootColor() {
    if (!format_) return std::nullopt;
    auto color = rootPictureColor(display_, x_.root(), depth_, *format_);
    x_.takeErrors();  // a named picture that has gone is no fault
    return color;
}

int SaverWindow::run() {
    openWindow();
    TickSchedule ticks(request_.settings.interval, SteadyClock::now());
    // Every pass polls, with no wait when a tick is due, so that input and signals are seen even
    // when every tick comes late. The connection is read only when poll says there is something:
    // an idle saver makes two system calls per tick besides its round trip to the server.
    while (!ended_) {
        handleEvents();
        checkErrors();
        if (ended_) break;
        const auto now = SteadyClock::now();
        int wait = ticks.waitMs(now);
        if (raisePending_) {
            const auto raise = raiseIfCovered(now);
            if (raise != SteadyClock::time_point::max()) {
                const auto untilRaise =
                    raise > now ? std::chrono::ceil<std::chrono::milliseconds>(raise - now).count() : 0;
                wait = std::min(wait, static_cast<int>(untilRaise));
            }
        }
        XFlush(display_);
        // Events that arrived with a reply (our round trips read them) are not on the socket any
        // more: poll would not wake for them.
        if (XEventsQueued(display_, QueuedAlready) > 0) continue;
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
        if (poll(fds, 2, wait) > 0) {
            if ((fds[1].revents & POLLIN) != 0 && signals_.received() != 0) break;
            if (fds[0].revents != 0) {
                XEventsQueued(display_, QueuedAfterReading);
                continue;  // input first: it may end the saver before another tick
            }
        }
        if (!ticks.due(SteadyClock::now())) continue;
        tick();
        ticks.ticked(SteadyClock::now());
    }
    return 0;
}

void SaverWindow::openWindow() {
    switch (request_.place) {
    case SaverRequest::Place::fullScreen:
        openFullScreen();
        break;
    case SaverRequest::Place::window:
        openTryOutWindow();
        break;
    case SaverRequest::Place::host:
        openHostWindow();
        break;
    }
}

bool SaverWindow::takePhotograph() {
    if (request_.place == SaverRequest::Place::host) {
        const auto saved = savedScreenshotPixmap(display_, window_, x_.root());
        x_.takeErrors();  // a property or pixmap that was not there is no fault
        if (saved) {
            // A window of another depth than the screenshot's (a depth-32 host) reads it the
            // ordinary way.
            auto shot = saved->depth == depth_
                            ? read(saved->pixmap, saved->width, saved->height)
                            : capture(display_, saved->pixmap, {0, 0, saved->width, saved->height}, *format_);
            x_.takeErrors();
            if (shot) {
                photograph_ = std::move(*shot);
                return true;
            }
        }
    }
    XWindowAttributes root;
    XGetWindowAttributes(display_, x_.root(), &root);
    auto shot = root.depth == depth_ ? read(x_.root(), root.width, root.height) : std::nullopt;
    if (!shot) shot = capture(display_, x_.root(), {0, 0, root.width, root.height}, *format_);
    x_.takeErrors();
    if (!shot) throw std::runtime_error("X11: the picture of the screen could not be read");
    photograph_ = std::move(*shot);
    return false;
}

// Through shared memory where the server offers it, as the saver by itself reads the screen: the
// picture does not cross the connection. An image the window's size becomes the frame's; any
// other goes once read.
std::optional<Surface> SaverWindow::read(Drawable source, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    std::optional<Surface> shot;
    if (frame_ && frame_->width() == width && frame_->height() == height) {
        shot = frame_->grab(source);
    } else if (std::getenv("NIBBLERS_NO_SHM") == nullptr) {
        // Before the try-out window exists, the root (of the same depth there) lends its drawable.
        const Window owner = window_ != None ? window_ : x_.root();
        auto image = std::make_unique<FrameBuffer>(x_, owner, visual_, depth_, *format_, width, height);
        shot = image->grab(source);
        if (image->sharedMemory() && windowSize_.w == width && windowSize_.h == height) frame_ = std::move(image);
    }
    if (!shot) shot = capture(display_, source, {0, 0, width, height}, *format_);
    return shot;
}

void SaverWindow::useVisualOf(const XWindowAttributes& attributes, const std::string& what) {
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    format_ = pixelFormatOf(display_, visual_, depth_);
    if (!format_) {
        throw std::runtime_error("X11: " + what + " has a visual (depth " + std::to_string(depth_) +
                                 ") that this program does not draw: it needs TrueColor at depth 16, 24, 30 or 32");
    }
}

void SaverWindow::openFullScreen() {
    const Window root = x_.root();
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    useVisualOf(attributes, "the screen");
    placement_ = {{0, 0, attributes.width, attributes.height}, true};

    invisible_ = std::make_unique<InvisiblePointer>(display_, root);
    XSetWindowAttributes set{};
    set.override_redirect = True;
    set.background_pixmap = None;  // nothing is painted before our first frame
    set.cursor = invisible_->get();
    set.event_mask =
        KeyPressMask | ButtonPressMask | PointerMotionMask | ExposureMask | StructureNotifyMask | VisibilityChangeMask;
    window_ = XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), 0, depth_, InputOutput, visual_,
                            CWOverrideRedirect | CWBackPixmap | CWCursor | CWEventMask, &set);
    ownWindow_ = std::make_unique<OwnWindow>(display_, window_);
    XStoreName(display_, window_, "Nibblers!");
    XClassHint hint{const_cast<char*>("nibblers"), const_cast<char*>("Nibblers")};
    XSetClassHint(display_, window_, &hint);

    // Photographed before anything of ours is on the screen (the window is not mapped yet),
    // through the frame's shared memory when there is some: the picture does not cross the
    // connection, and the first frame is in place already.
    frame_ = std::make_unique<FrameBuffer>(x_, window_, visual_, depth_, *format_, attributes.width, attributes.height);
    if (auto shot = frame_->grab(root)) {
        photograph_ = std::move(*shot);
    } else {
        takePhotograph();
    }
    start(attributes.width, attributes.height);
    XMapRaised(display_, window_);
    XSync(display_, False);
    grabs_ = std::make_unique<InputGrabs>(display_, window_, invisible_->get());
    if (const std::string problem = grabs_->problem(); !problem.empty()) {
        std::fprintf(stderr, "nibblers: X11: %s; input may not reach the saver\n", problem.c_str());
    }
    putWholeFrame();

    // Where the pointer rests is its first event, as a system that reports the pointer when a
    // window appears under it.
    Window rootReturn = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (XQueryPointer(display_, window_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) {
        if (rules_.mouseMove(static_cast<float>(x), static_cast<float>(y))) end();
    }
}

void SaverWindow::openTryOutWindow() {
    const Window root = x_.root();
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    useVisualOf(attributes, "the screen");
    takePhotograph();
    const Rect size = tryOutSize(attributes.width, attributes.height);
    // The photograph is scaled whole into the window, whatever size the window takes.
    placement_ = {size, false};

    XSetWindowAttributes set{};
    set.background_pixel = BlackPixel(display_, x_.screen());
    set.event_mask = ExposureMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(size.w), static_cast<unsigned>(size.h), 0,
                            depth_, InputOutput, visual_, CWBackPixel | CWEventMask, &set);
    ownWindow_ = std::make_unique<OwnWindow>(display_, window_);
    XStoreName(display_, window_, "Nibblers!");
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const char title[] = "Nibblers!";
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), sizeof title - 1);
    XClassHint hint{const_cast<char*>("nibblers"), const_cast<char*>("Nibblers")};
    XSetClassHint(display_, window_, &hint);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    XSizeHints hints{};
    hints.flags = PMinSize;
    hints.min_width = 64;
    hints.min_height = 48;
    XSetWMNormalHints(display_, window_, &hints);

    start(size.w, size.h);
    XMapWindow(display_, window_);
}

void SaverWindow::openHostWindow() {
    if (request_.hostWindow) {
        window_ = *request_.hostWindow;
    } else {
        window_ = virtualRoot(display_, x_.root());
    }
    XWindowAttributes attributes{};
    const auto errors = trapErrors(x_, [&] { XGetWindowAttributes(display_, window_, &attributes); });
    if (!errors.empty() || attributes.visual == nullptr) {
        throw std::runtime_error("X11: the window " + hex(window_) + " does not exist");
    }
    useVisualOf(attributes, "the window " + hex(window_));
    // Only what the host allows everyone: its input is its own business.
    XSelectInput(display_, window_, ExposureMask | StructureNotifyMask);
    const auto where = placementOf(display_, window_);
    if (!where) throw std::runtime_error("X11: the window " + hex(window_) + " does not exist");
    placement_ = *where;
    windowSize_ = {0, 0, attributes.width, attributes.height};
    // The monitor it lies on: XScreenSaver's window on each monitor keeps the whole population.
    const Rect monitor = monitorAround(display_, x_.root(), placement_.onRoot);
    hostScreen_ = ScreenSize{monitor.w, monitor.h};
    // Only a screenshot taken before the host covered the screen shows what lies under a
    // top-level window; our own photograph of the root would show the host's window there.
    if (!takePhotograph()) placement_.topLevel = false;
    start(attributes.width, attributes.height);
    putWholeFrame();
}

// (Re)starts the saver screen at the window's size from the photograph. By itself the saver never
// restarts, so the photograph goes to the saver screen instead of being kept. A restart carries
// the run's clock and random draws on.
void SaverWindow::start(std::int32_t width, std::int32_t height) {
    if (run_) run_->release();  // it composes into the old frame's memory
    target_.reset();
    placement_.onRoot.w = width;
    placement_.onRoot.h = height;
    if (frame_ && (frame_->width() != width || frame_->height() != height)) frame_.reset();
    Surface desktop = request_.place == SaverRequest::Place::fullScreen && photograph_.width() == width &&
                              photograph_.height() == height
                          ? std::move(photograph_)
                          : desktopFor(photograph_, placement_);
    if (!frame_) frame_ = std::make_unique<FrameBuffer>(x_, window_, visual_, depth_, *format_, width, height);
    target_ = frameTargetFor(*frame_);
    if (run_) {
        run_->start(std::move(desktop), *target_);
    } else {
        run_ = prepareRun(platform_, {request_.settings, request_.seed, kRunMemoryBudget, hostScreen_},
                          std::move(desktop), *target_);
    }
    // The population's share of the monitor, and what the start-up gave up and why (a kind or the
    // picture to eat to that fell back), each said once in the run.
    for (const std::string& note : run_->takeNotes()) std::fprintf(stderr, "nibblers: %s\n", printable(note).c_str());
}

void SaverWindow::putWholeFrame() {
    const Rect all = run_->screen().frame().bounds();
    target_->present({&all, 1});
    frame_->finish();
    checkErrors();
}

// Raises the window, at most ten times a second so that two programs that both insist on the top
// do not race; returns when to try again.
SteadyClock::time_point SaverWindow::raiseIfCovered(SteadyClock::time_point now) {
    constexpr auto kPause = std::chrono::milliseconds(100);
    if (now - lastRaise_ < kPause) return lastRaise_ + kPause;
    XRaiseWindow(display_, window_);
    lastRaise_ = now;
    raisePending_ = false;
    return SteadyClock::time_point::max();
}

void SaverWindow::tick() {
    if (pendingSize_) {
        const Rect size = *std::exchange(pendingSize_, std::nullopt);
        start(size.w, size.h);
        putWholeFrame();
        return;
    }
    // Composed where the target says, once the server is done reading it, and presented.
    run_->screen().animate();
}

void SaverWindow::handleEvents() {
    while (!ended_ && XEventsQueued(display_, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
    if (exposed_ && !ended_) {
        exposed_ = false;
        putWholeFrame();
    }
}

void SaverWindow::handle(const XEvent& event) {
    const bool fullScreen = request_.place == SaverRequest::Place::fullScreen;
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0) exposed_ = true;
        break;
    case VisibilityNotify:
        // Above every other window, like the Windows saver's topmost window: a window that
        // appears over ours is covered again (see raiseIfCovered).
        if (fullScreen && event.xvisibility.state != VisibilityUnobscured) raisePending_ = true;
        break;
    case ConfigureNotify:
        if (event.xconfigure.window == window_ && !fullScreen &&
            (event.xconfigure.width != run_->screen().screenWidth() ||
             event.xconfigure.height != run_->screen().screenHeight())) {
            pendingSize_ = Rect{0, 0, event.xconfigure.width, event.xconfigure.height};
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == window_) end();
        break;
    case ClientMessage:
        if (event.xclient.window == window_ && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_ &&
            deleteWindow_ != None) {
            end();
        }
        break;
    case KeyPress:
        if (fullScreen && rules_.keyDown()) end();
        break;
    case ButtonPress:
        // Buttons 4 to 7 are a wheel's notches.
        if (fullScreen && (event.xbutton.button >= 4 && event.xbutton.button <= 7 ? rules_.wheel() : rules_.click())) {
            end();
        }
        break;
    case MotionNotify:
        if (fullScreen && rules_.mouseMove(static_cast<float>(event.xmotion.x), static_cast<float>(event.xmotion.y))) {
            end();
        }
        break;
    default:
        if (frame_) frame_->observe(event);
        break;
    }
}

// A host's window may vanish at any moment (the host ends the display mode); requests on it then
// fail, and that is the end of the run, not a fault. Any other error is a fault.
void SaverWindow::checkErrors() {
    const std::vector<ServerError> errors = x_.takeErrors();
    if (errors.empty()) return;
    if (request_.place == SaverRequest::Place::host) {
        XWindowAttributes attributes;
        if (trapErrors(x_, [&] { XGetWindowAttributes(display_, window_, &attributes); }).size() > 0) {
            end();
            return;
        }
    }
    throw std::runtime_error(x_.describe(errors.front()));
}

}  // namespace

int runSaver(const SaverRequest& request, const PictureLoader& pictures) {
    SaverWindow saver(request, pictures);
    return saver.run();
}

}  // namespace nib::x11
