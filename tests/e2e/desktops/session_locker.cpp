// A screen locker for the tests, as swaylock is one, without a password: it locks the session
// through ext_session_lock_v1, or where the compositor has none (sway 1.7) covers it as swaylock
// 1.7 does, with a surface on the layer shell's overlay layer that takes the keyboard (swaylock
// also takes all input through wlr-input-inhibitor, which this one leaves out). Every output shows
// one colour (#204080); it says "locked" once the compositor confirmed the lock or drew the
// covers, and unlocks when a line "unlock" comes on its standard input (or the input ends). It
// runs while the session is locked, as a locker the idle starter starts.
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ext-session-lock-client.h"
#include "wlr-layer-shell-client.h"

namespace {

// Binds what it needs from the registry, then builds one Cover per bound output: a lock surface
// when ext_session_lock_manager_v1 is offered, otherwise an overlay layer surface. Every configure
// on either kind is acked and repainted through draw, which marks its Cover drawn. The first loop
// in main ends on the compositor's locked event or, for layer covers, once every Cover is drawn
// and a roundtrip has passed; finished ends it as a refusal. The second loop waits on standard
// input and the display together until told to unlock, then tears everything down. kColor is
// written as XRGB8888, so its top byte is ignored.
constexpr std::uint32_t kColor = 0xff204080;

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
ext_session_lock_manager_v1* manager = nullptr;
zwlr_layer_shell_v1* layerShell = nullptr;
std::vector<wl_output*> outputs;
// Set by onLocked, or by main's wait loop for layer covers; main prints "locked" only when it is
// true.
bool locked = false;
// Set when the compositor ends the lock (onFinished) or closes a layer cover (layerClosed); it
// stops main's wait loop, which then reports a refusal.
bool finished = false;

// One per output, at the same index as in outputs; exactly one of lockSurface and layer is set,
// depending on whether a lock was taken. Listeners receive a pointer to it.
struct Cover {
    wl_surface* surface = nullptr;
    ext_session_lock_surface_v1* lockSurface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    // Set by draw once a buffer is committed; the layer-shell path counts the lock as in place
    // only when every Cover has it.
    bool drawn = false;
};

// Outputs are kept in announcement order, and main pairs each with the Cover of the same index;
// other interfaces are ignored.
void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        outputs.push_back(static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        layerShell =
            static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    } else if (std::strcmp(interface, ext_session_lock_manager_v1_interface.name) == 0) {
        manager = static_cast<ext_session_lock_manager_v1*>(
            wl_registry_bind(registry, name, &ext_session_lock_manager_v1_interface, 1));
    }
}
// Removals are ignored: an output that goes away stays in outputs.
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {global, globalRemove};

void onLocked(void*, ext_session_lock_v1*) { locked = true; }
void onFinished(void*, ext_session_lock_v1*) { finished = true; }
const ext_session_lock_v1_listener kLock = {onLocked, onFinished};

// Each configure gets a buffer of its size, filled with the colour.
void draw(Cover* cover, std::uint32_t width, std::uint32_t height) {
    // Four bytes a pixel, computed in std::size_t, e.g. 1920x1080 gives 8294400 bytes.
    const std::size_t size = std::size_t{width} * height * 4;
    const int fd = memfd_create("session-locker", 0);
    // If the shared memory cannot be made, the Cover stays undrawn and shows nothing.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return;
    auto* pixels = static_cast<std::uint32_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    for (std::size_t i = 0; i < size / 4; ++i) pixels[i] = kColor;
    munmap(pixels, size);
    // The pool can be destroyed right after the buffer is made, since wl_shm keeps the memory for
    // the buffer that uses it.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
    // The stride of width*4 matches the fill above.
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                  static_cast<std::int32_t>(width * 4), WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(cover->surface, buffer, 0, 0);
    wl_surface_damage(cover->surface, 0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    wl_surface_commit(cover->surface);
    cover->drawn = true;
}

void configure(void* data, ext_session_lock_surface_v1* lockSurface, std::uint32_t serial, std::uint32_t width,
               std::uint32_t height) {
    // The protocol requires the ack before a buffer is attached and committed for this configure.
    ext_session_lock_surface_v1_ack_configure(lockSurface, serial);
    draw(static_cast<Cover*>(data), width, height);
}
const ext_session_lock_surface_v1_listener kLockSurface = {configure};

void layerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height) {
    // Acked before draw commits, so the buffer of the configured size is accepted.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    draw(static_cast<Cover*>(data), width, height);
}
// The compositor took the cover away; main treats this as a refused lock.
void layerClosed(void*, zwlr_layer_surface_v1*) { finished = true; }
const zwlr_layer_surface_v1_listener kLayer = {layerConfigure, layerClosed};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("session-locker: cannot connect to the compositor\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    // One roundtrip delivers every global announced so far, so the checks below see them all.
    wl_display_roundtrip(display);
    // Needs a compositor, shm, at least one output and one of the two locking routes; the session
    // lock is used whenever it exists.
    if (!compositor || !shm || (!manager && !layerShell) || outputs.empty()) {
        std::fputs("session-locker: the compositor offers neither ext_session_lock_manager_v1 nor a layer shell\n",
                   stderr);
        return 1;
    }
    ext_session_lock_v1* lock = nullptr;
    if (manager) {
        lock = ext_session_lock_manager_v1_lock(manager);
        ext_session_lock_v1_add_listener(lock, &kLock, nullptr);
    }
    // Sized once before any address is handed to a listener; growing it later would leave the
    // listeners with dangling pointers.
    std::vector<Cover> covers(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        covers[i].surface = wl_compositor_create_surface(compositor);
        if (lock) {
            covers[i].lockSurface = ext_session_lock_v1_get_lock_surface(lock, covers[i].surface, outputs[i]);
            ext_session_lock_surface_v1_add_listener(covers[i].lockSurface, &kLockSurface, &covers[i]);
        } else {
            // Overlay is the topmost layer, above panels and ordinary windows.
            covers[i].layer = zwlr_layer_shell_v1_get_layer_surface(layerShell, covers[i].surface, outputs[i],
                                                                    ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lockscreen");
            zwlr_layer_surface_v1_set_anchor(covers[i].layer, 15);  // all four edges
            // -1 keeps the surface from being moved aside by other surfaces' exclusive zones, so
            // it covers the whole output.
            zwlr_layer_surface_v1_set_exclusive_zone(covers[i].layer, -1);
            // 1 asks for exclusive keyboard focus while the cover is shown.
            zwlr_layer_surface_v1_set_keyboard_interactivity(covers[i].layer, 1);
            zwlr_layer_surface_v1_add_listener(covers[i].layer, &kLayer, &covers[i]);
            // An empty first commit asks the compositor for the first configure, whose size draw
            // then fills.
            wl_surface_commit(covers[i].surface);
        }
    }
    const auto allDrawn = [&] {
        for (const Cover& cover : covers) {
            if (!cover.drawn) return false;
        }
        return true;
    };
    // Dispatch blocks for events; a failing connection ends the loop with locked still false.
    while (!locked && !finished && wl_display_dispatch(display) >= 0) {
        // Without a session lock nothing confirms the covers, so once all are drawn a roundtrip
        // makes sure the compositor has received their commits.
        if (!lock && allDrawn()) locked = wl_display_roundtrip(display) >= 0;
    }
    if (!locked) {
        std::fputs("session-locker: the compositor refused the lock\n", stderr);
        return 1;
    }
    // Flushed at once, since a pipe would otherwise hold the line back from the reader waiting for
    // it.
    std::puts("locked");
    std::fflush(stdout);

    const int displayFd = wl_display_get_fd(display);
    char line[64];
    bool unlock = false;
    while (!unlock) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(0, &readable);
        FD_SET(displayFd, &readable);
        // Requests queued by earlier dispatches go out before select blocks.
        wl_display_flush(display);
        if (select(displayFd + 1, &readable, nullptr, nullptr, nullptr) < 0) break;
        if (FD_ISSET(0, &readable)) {
            // End of input or a read error (n <= 0) also unlocks. Only the first six bytes of each
            // read are compared, so "unlock" must begin the chunk; other lines are ignored.
            const ssize_t n = read(0, line, sizeof line - 1);
            unlock = n <= 0 || std::strncmp(line, "unlock", 6) == 0;
        }
        // Later configures, e.g. for a changed output size, repaint here; a broken connection
        // exits without unlocking.
        if (FD_ISSET(displayFd, &readable) && wl_display_dispatch(display) < 0) return 1;
    }
    if (lock) ext_session_lock_v1_unlock_and_destroy(lock);
    for (Cover& cover : covers) {
        if (cover.layer) zwlr_layer_surface_v1_destroy(cover.layer);
        wl_surface_destroy(cover.surface);
    }
    // Makes sure the unlock and the destroys reach the compositor before the connection closes.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
