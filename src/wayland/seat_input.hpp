#pragma once
// The seat's keyboard and pointer, followed as the seat gains and loses them; what they say goes
// to the saver, which asks the core's ending rules about every event.
#include <wayland-client.h>

#include <cstdint>

#include "wayland/listener_guard.hpp"

namespace nib::wayland {

// What the seat tells the saver; called inside its guard.
class InputEvents {
public:
    virtual ~InputEvents() = default;
    virtual ListenerGuard& guard() = 0;
    virtual void keyPressed() = 0;
    virtual void buttonPressed() = 0;
    // A notch or a stroke of a wheel or a touchpad's scrolling.
    virtual void wheelTurned() = 0;
    // The pointer at (x, y) in surface units: on the surface it entered, or, with null, moving
    // on the surface it entered last.
    virtual void pointerAt(wl_surface* entered, double x, double y) = 0;
    // The keyboard's focus came to `surface`, or left it.
    virtual void keyboardEntered(wl_surface* surface) = 0;
    virtual void keyboardLeft(wl_surface* surface) = 0;
};

class SeatInput {
public:
    SeatInput(wl_seat* seat, InputEvents& events);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    InputEvents& events() { return events_; }
    // The seat's capabilities changed: keyboard and pointer are taken or let go of.
    void capabilities(std::uint32_t capabilities);

private:
    wl_seat* seat_;
    InputEvents& events_;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
};

}  // namespace nib::wayland
