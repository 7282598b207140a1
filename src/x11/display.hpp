#pragma once
// The connection to the X server, and the server's error reports. Xlib calls its error handler
// from inside whatever request failed; ours only records the error (nothing may be thrown
// through Xlib), and the event loop looks at the record between requests.
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace nib::x11 {

struct ServerError {
    unsigned char code = 0;     // BadWindow, BadDrawable, ...
    unsigned char request = 0;  // the major opcode of the failed request
    unsigned char minor = 0;
    XID resource = 0;
};

class Connection {
public:
    // Opens $DISPLAY and installs the error handlers; throws std::runtime_error naming the display
    // when there is none.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }
    int screen() const { return DefaultScreen(display_); }
    Window root() const { return RootWindow(display_, screen()); }

    // Errors reported since the last call, oldest first (sync first to see those of the requests
    // just made).
    std::vector<ServerError> takeErrors();
    // One line for the user: the error's name and the request that failed.
    std::string describe(const ServerError& error) const;

private:
    Display* display_ = nullptr;
};

// Runs `requests`, waits for the server, and returns the errors they caused; errors recorded
// before are kept for the loop.
template <typename Requests>
std::vector<ServerError> trapErrors(Connection& connection, Requests&& requests);

// Implementation detail of trapErrors: the recorded errors are split at a mark.
std::size_t errorMark();
std::vector<ServerError> errorsSince(std::size_t mark);

template <typename Requests>
std::vector<ServerError> trapErrors(Connection& connection, Requests&& requests) {
    XSync(connection.get(), False);
    const std::size_t mark = errorMark();
    requests();
    XSync(connection.get(), False);
    return errorsSince(mark);
}

}  // namespace nib::x11
