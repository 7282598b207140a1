/*
 * Follows one seat. The seat's capabilities event makes SeatInput take or drop the keyboard and
 * the pointer, and their listeners turn events into calls on InputEvents, each made inside the
 * guard that InputEvents hands out. Only presses of keys and buttons are passed on, every axis
 * event counts as a wheel turn, and the cursor is hidden on each pointer enter. The seat, keyboard
 * and pointer belong to SeatInput and are destroyed with it.
 */
#include "wayland/seat_input.hpp"

#include <unistd.h>

namespace nib::wayland {
namespace {

// The listener data is always the SeatInput, since the constructor and capabilities register
// `this`.
InputEvents& eventsOf(void* data) { return static_cast<SeatInput*>(data)->events(); }

// Runs f on the InputEvents inside its guard, so no listener calls into the saver outside it.
template <class F>
void guarded(void* data, F f) {
    InputEvents& events = eventsOf(data);
    events.guard().guarded([&] { f(events); });
}

const wl_seat_listener kSeatListener = {
    .capabilities =
        [](void* data, wl_seat*, std::uint32_t capabilities) {
            // Unlike the other listeners, this one calls SeatInput itself, though still inside the
            // same guard.
            auto& input = *static_cast<SeatInput*>(data);
            input.events().guard().guarded([&] { input.capabilities(capabilities); });
        },
    .name = [](void*, wl_seat*, const char*) {},
};

// The keymap's descriptor is closed at once because keys are never told apart; left open, it would
// stay open in this process.
const wl_keyboard_listener kKeyboardListener = {
    .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); },
    // Keys already held when the cover takes the keyboard are not pressed now.
    .enter = [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                wl_array*) { guarded(data, [&](InputEvents& e) { e.keyboardEntered(surface); }); },
    .leave = [](void* data, wl_keyboard*, std::uint32_t,
                wl_surface* surface) { guarded(data, [&](InputEvents& e) { e.keyboardLeft(surface); }); },
    .key =
        [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
            // Releases are dropped, so letting go of a key that was held before the cover took the
            // keyboard ends nothing.
            if (state == WL_KEYBOARD_KEY_STATE_PRESSED) guarded(data, [](InputEvents& e) { e.keyPressed(); });
        },
    .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

const wl_pointer_listener kPointerListener = {
    .enter =
        [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
            wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);  // no pointer over the saver
            guarded(data, [&](InputEvents& e) { e.pointerAt(surface, wl_fixed_to_double(x), wl_fixed_to_double(y)); });
        },
    .leave = [](void*, wl_pointer*, std::uint32_t, wl_surface*) {},
    .motion =
        [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
            // Motion carries no surface; null tells pointerAt the position is on the surface
            // entered last.
            guarded(data, [&](InputEvents& e) { e.pointerAt(nullptr, wl_fixed_to_double(x), wl_fixed_to_double(y)); });
        },
    .button =
        [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
            // Only presses count, as with keys.
            if (state == WL_POINTER_BUTTON_STATE_PRESSED) guarded(data, [](InputEvents& e) { e.buttonPressed(); });
        },
    // Every scroll comes as axis events, a wheel's notch and a touchpad's stroke alike.
    .axis = [](void* data, wl_pointer*, std::uint32_t, std::uint32_t,
               wl_fixed_t) { guarded(data, [](InputEvents& e) { e.wheelTurned(); }); },
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

}  // namespace

// Registers `this` as listener data, so the object must stay at one address; copying is deleted.
SeatInput::SeatInput(wl_seat* seat, InputEvents& events) : seat_(seat), events_(events) {
    wl_seat_add_listener(seat_, &kSeatListener, this);
}

// Keyboard and pointer are destroyed before the seat that made them.
SeatInput::~SeatInput() {
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (pointer_) wl_pointer_destroy(pointer_);
    wl_seat_destroy(seat_);
}

// Each device is taken only when newly offered and dropped only when withdrawn. For example,
// keyboard|pointer takes both; a later event with pointer alone destroys the keyboard and keeps
// the pointer; the same capabilities twice change nothing.
void SeatInput::capabilities(std::uint32_t capabilities) {
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasKeyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!hasKeyboard && keyboard_) {
        // Reset to null so a later offer takes a fresh keyboard and the destructor does not
        // destroy it twice.
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
    }
    if (hasPointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!hasPointer && pointer_) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
    }
}

}  // namespace nib::wayland
