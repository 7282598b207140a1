// An idle inhibitor, as a video player holds one: a small window of its own (a compositor
// honours an inhibitor only while its surface is shown) with a zwp_idle_inhibitor_v1 on it. Says
// "inhibiting" once the compositor has the window and the inhibitor, and holds them until its
// standard input ends or it is ended.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <sys/select.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "idle-inhibit-client.h"
#include "xdg-shell-client.h"

namespace {

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* wmBase = nullptr;
zwp_idle_inhibit_manager_v1* inhibitManager = nullptr;
bool configured = false;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
        inhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {global, globalRemove};

void ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBase = {ping};

void surfaceConfigure(void*, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    configured = true;
}
const xdg_surface_listener kSurface = {surfaceConfigure};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("idle-inhibitor: cannot connect to the compositor\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wmBase || !inhibitManager) {
        std::fputs(
            "idle-inhibitor: the compositor lacks wl_compositor, wl_shm, xdg_wm_base or "
            "zwp_idle_inhibit_manager_v1\n",
            stderr);
        return 1;
    }
    xdg_wm_base_add_listener(wmBase, &kWmBase, nullptr);
    wl_surface* surface = wl_compositor_create_surface(compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_surface_add_listener(shellSurface, &kSurface, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_set_title(toplevel, "A video plays");
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) >= 0) {}

    constexpr int kSide = 64;
    const int fd = memfd_create("idle-inhibitor", 0);
    if (fd < 0 || ftruncate(fd, kSide * kSide * 4) != 0) return 1;
    void* pixels = mmap(nullptr, kSide * kSide * 4, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    std::memset(pixels, 0x80, kSide * kSide * 4);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, kSide * kSide * 4);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kSide, kSide, kSide * 4, WL_SHM_FORMAT_XRGB8888);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, kSide, kSide);
    zwp_idle_inhibitor_v1* inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(inhibitManager, surface);
    wl_surface_commit(surface);
    if (wl_display_roundtrip(display) < 0) return 1;
    std::puts("inhibiting");
    std::fflush(stdout);

    // Until standard input ends, dispatching what the compositor sends (pings).
    const int displayFd = wl_display_get_fd(display);
    char bytes[64];
    while (true) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(0, &readable);
        FD_SET(displayFd, &readable);
        wl_display_flush(display);
        if (select(displayFd + 1, &readable, nullptr, nullptr, nullptr) < 0) break;
        if (FD_ISSET(0, &readable) && read(0, bytes, sizeof bytes) <= 0) break;
        if (FD_ISSET(displayFd, &readable) && wl_display_dispatch(display) < 0) break;
    }
    zwp_idle_inhibitor_v1_destroy(inhibitor);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
