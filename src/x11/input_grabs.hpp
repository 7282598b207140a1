#pragma once
// The keyboard and the pointer, taken for the saver's full-screen window so that every key,
// click and movement comes to it, and given back (with the pointer's shape) when it ends.
#include <X11/Xlib.h>

#include <string>

namespace nib::x11 {

// A pointer shape that shows nothing.
class InvisiblePointer {
public:
    InvisiblePointer(Display* display, Window window);
    ~InvisiblePointer();
    InvisiblePointer(const InvisiblePointer&) = delete;
    InvisiblePointer& operator=(const InvisiblePointer&) = delete;
    Cursor get() const { return cursor_; }

private:
    Display* display_;
    Cursor cursor_ = None;
};

class InputGrabs {
public:
    // Grabs both, retrying for about a second while another client (a menu, a window manager's
    // key binding) holds them.
    InputGrabs(Display* display, Window window, Cursor pointer);
    ~InputGrabs();
    InputGrabs(const InputGrabs&) = delete;
    InputGrabs& operator=(const InputGrabs&) = delete;

    bool keyboard() const { return keyboard_; }
    bool pointer() const { return pointer_; }
    // What could not be taken, for a warning; empty when both were.
    std::string problem() const;

private:
    Display* display_;
    bool keyboard_ = false;
    bool pointer_ = false;
};

}  // namespace nib::x11
