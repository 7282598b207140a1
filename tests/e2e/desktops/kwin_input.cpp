// Test input for KWin: keys, movements, clicks and wheel notches through KWin's
// org_kde_kwin_fake_input, which KWin offers only to a program whose .desktop file lists it in
// X-KDE-Wayland-Interfaces (desktops.sh writes that file). Reads commands, one a line, from
// standard input until it ends:
//   key CODE     an evdev key code pressed and released
//   move DX DY   a relative movement
//   click        the left button pressed and released
//   wheel N      N notches of the vertical wheel (negative: up)
// and answers each, and the start, with a line "ok" once the compositor has taken it.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fake-input-client.h"

namespace {

org_kde_kwin_fake_input* fakeInput = nullptr;
std::uint32_t fakeInputVersion = 0;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        fakeInputVersion = version < 4 ? version : 4;
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fakeInputVersion));
    }
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistry = {global, globalRemove};

void press(std::uint32_t button, bool isKey) {
    // Released (0) after pressed (1), for keys and buttons alike.
    for (const std::uint32_t state : {1u, 0u}) {
        if (isKey) {
            org_kde_kwin_fake_input_keyboard_key(fakeInput, button, state);
        } else {
            org_kde_kwin_fake_input_button(fakeInput, button, state);
        }
    }
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("kwin-input: cannot connect to the compositor\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput || fakeInputVersion < 4) {
        std::fprintf(stderr,
                     "kwin-input: the compositor offers no org_kde_kwin_fake_input of version 4 (%u): is this "
                     "program's .desktop file where KWin looks?\n",
                     fakeInputVersion);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "Nibblers tests", "whole-program tests");
    int status = wl_display_roundtrip(display);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (status >= 0) std::puts("ok");
    char line[128];
    while (status >= 0 && std::fgets(line, sizeof line, stdin)) {
        double dx = 0, dy = 0;
        unsigned code = 0;
        int notches = 0;
        if (std::sscanf(line, "key %u", &code) == 1) {
            press(code, true);
        } else if (std::sscanf(line, "move %lf %lf", &dx, &dy) == 2) {
            org_kde_kwin_fake_input_pointer_motion(fakeInput, wl_fixed_from_double(dx), wl_fixed_from_double(dy));
        } else if (std::strncmp(line, "click", 5) == 0) {
            press(BTN_LEFT, false);
        } else if (std::sscanf(line, "wheel %d", &notches) == 1) {
            // One notch is 15 units of the axis, as libinput reports a wheel's click.
            org_kde_kwin_fake_input_axis(fakeInput, WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(15 * notches));
        } else {
            std::fprintf(stderr, "kwin-input: unknown command %s", line);
            continue;
        }
        status = wl_display_roundtrip(display);
        if (status >= 0) std::puts("ok");
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status < 0 ? 1 : 0;
}
