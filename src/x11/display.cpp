#include "x11/display.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace nib::x11 {
namespace {

// Process-wide, as Xlib's handlers are: what the error handler recorded.
std::vector<ServerError> recorded;

int recordError(Display*, XErrorEvent* event) {
    // Capacity is reserved up front, so recording never allocates inside Xlib; a flood of errors
    // beyond it is counted as one more of the last kind.
    if (recorded.size() < recorded.capacity()) {
        recorded.push_back({event->error_code, event->request_code, event->minor_code, event->resourceid});
    }
    return 0;
}

// Xlib ends the process when this returns; say why first. Nothing on the stack can be unwound
// from here, and the server has already dropped our grabs with the connection.
int connectionLost(Display*) {
    std::fputs("nibblers: X11: the connection to the display was lost\n", stderr);
    std::_Exit(1);
}

}  // namespace

Connection::Connection() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        const char* name = std::getenv("DISPLAY");
        throw std::runtime_error(std::string("X11: cannot open the display '") + (name ? name : "") +
                                 "' (is DISPLAY set, and may this user use it?)");
    }
    recorded.clear();
    recorded.reserve(4096);
    XSetErrorHandler(recordError);
    XSetIOErrorHandler(connectionLost);
}

Connection::~Connection() {
    if (display_ == nullptr) return;
    XCloseDisplay(display_);
}

std::vector<ServerError> Connection::takeErrors() {
    std::vector<ServerError> errors(recorded.begin(), recorded.end());
    recorded.clear();
    return errors;
}

std::string Connection::describe(const ServerError& error) const {
    char text[256] = "";
    XGetErrorText(display_, error.code, text, sizeof text);
    char line[400];
    std::snprintf(line, sizeof line, "X11: %s (request %u.%u, resource 0x%lx)", text, error.request, error.minor,
                  static_cast<unsigned long>(error.resource));
    return line;
}

std::size_t errorMark() { return recorded.size(); }

std::vector<ServerError> errorsSince(std::size_t mark) {
    std::vector<ServerError> errors(recorded.begin() + static_cast<std::ptrdiff_t>(mark), recorded.end());
    recorded.resize(mark);
    return errors;
}

}  // namespace nib::x11
