/*
 * Watches a Wayland session for the user going idle and can hang a black curtain over every
 * output. connect binds the globals in one roundtrip, chooses ext-idle-notify or KDE idle as the
 * source, and fails without a source or a seat. watch replaces any earlier notification with one
 * for the new timeout, and each idle or resume event reaches the report through changed. The
 * caller's loop must call dispatch to read events. showCurtain puts a top-layer surface on each
 * output and fills it with black once it is configured; hideCurtain and the destructor take the
 * curtain down.
 */
#include "wayland/idle_watch.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ext-idle-notify-client.h"
#include "posix/callback_failure.hpp"
#include "kde-idle-client.h"
#include "wlr-layer-shell-client.h"

namespace nib::wayland {
namespace {

void registryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    // Each announced global is passed to bind, which keeps only the interfaces it knows.
    static_cast<IdleWatch*>(data)->bind(registry, name, interface, version);
}
// Removed globals are ignored; proxies already bound stay.
void registryGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {registryGlobal, registryGlobalRemove};

void extIdled(void* data, ext_idle_notification_v1*) { static_cast<IdleWatch*>(data)->changed(true); }
void extResumed(void* data, ext_idle_notification_v1*) { static_cast<IdleWatch*>(data)->changed(false); }
const ext_idle_notification_v1_listener kExtNotification = {extIdled, extResumed};

void kdeIdle(void* data, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(data)->changed(true); }
void kdeResumed(void* data, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(data)->changed(false); }
const org_kde_kwin_idle_timeout_listener kKdeTimeout = {kdeIdle, kdeResumed};

void curtainConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                      std::uint32_t height) {
    static_cast<IdleWatch*>(data)->curtainConfigured(layer, serial, width, height);
}
void curtainClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kCurtainLayer = {curtainConfigure, curtainClosed};

// A black buffer of that size (a memfd, mapped only to fill it).
wl_buffer* blackBuffer(wl_shm* shm, std::uint32_t width, std::uint32_t height) {
    // Four bytes per pixel: 1920 × 1080 needs 8,294,400 bytes.
    const std::size_t size = std::size_t{width} * height * 4;
    const int fd = memfd_create("nibblers-starter-curtain", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    wl_buffer* buffer = nullptr;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
        // ftruncate's new bytes are zeros: black with the padding byte of XRGB8888.
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
        buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                           static_cast<std::int32_t>(width * 4), WL_SHM_FORMAT_XRGB8888);
        // A wl_shm buffer stays usable after its pool is destroyed.
        wl_shm_pool_destroy(pool);
    }
    // The file descriptor is closed whether or not ftruncate succeeded; on failure the result is
    // nullptr.
    close(fd);
    return buffer;
}

}  // namespace

void IdleWatch::bind(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    // Only the first seat is bound. For the other interfaces, a later global of the same kind
    // replaces the kept proxy, and every output is kept.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        extNotifier_ =
            static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        kdeIdle_ = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    } else if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        compositor_ = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        outputs_.push_back(static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        layerShell_ =
            static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    }
}

IdleWatch::Connected IdleWatch::connect() {
    std::unique_ptr<IdleWatch> watch(new IdleWatch);
    // A null name connects to the display named by the environment.
    watch->display_ = wl_display_connect(nullptr);
    if (!watch->display_) {
        return {nullptr, std::string("Wayland: cannot connect to the compositor (") + std::strerror(errno) + ")"};
    }
    watch->registry_ = wl_display_get_registry(watch->display_);
    wl_registry_add_listener(watch->registry_, &kRegistry, watch.get());
    // After the roundtrip every global announced so far has gone through bind, so the choice below
    // sees them all.
    if (wl_display_roundtrip(watch->display_) < 0) return {nullptr, watch->lost()};
    // Only the two Wayland sources are offered; the two other flags are false.
    watch->source_ = idle::chooseIdleSource({watch->extNotifier_ != nullptr, watch->kdeIdle_ != nullptr, false, false});
    // A seat is required because both kinds of idle request name one.
    if (watch->source_ == idle::IdleSource::none || !watch->seat_) {
        return {nullptr,
                "Wayland: the compositor reports no idle time (neither ext_idle_notifier_v1 nor org_kde_kwin_idle)"};
    }
    return {std::move(watch), {}};
}

void IdleWatch::release() {
    if (extNotification_) ext_idle_notification_v1_destroy(extNotification_);
    if (kdeTimeout_) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    extNotification_ = nullptr;
    kdeTimeout_ = nullptr;
}

void IdleWatch::watch(std::chrono::milliseconds timeout, Report report) {
    // Any earlier notification is released first, so only one is ever live, and the report is
    // replaced.
    release();
    report_ = std::move(report);
    const auto ms = static_cast<std::uint32_t>(timeout.count());
    if (source_ == idle::IdleSource::extIdleNotifier) {
        extNotification_ = ext_idle_notifier_v1_get_idle_notification(extNotifier_, ms, seat_);
        ext_idle_notification_v1_add_listener(extNotification_, &kExtNotification, this);
    } else {
        kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, ms);
        org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kKdeTimeout, this);
    }
    // Flushed so the request reaches the compositor without waiting for the next dispatch.
    flush();
}

void IdleWatch::changed(bool idle) {
    // Inside libwayland's dispatch: what the report throws waits for the loop.
    if (report_) posix::guarded([&] { report_(idle); });
}

void IdleWatch::showCurtain() {
    // A curtain already showing is left as it is, so repeated calls make no second set of
    // surfaces.
    if (!curtainPossible() || !curtain_.empty()) return;
    for (wl_output* output : outputs_) {
        Drape drape;
        drape.surface = wl_compositor_create_surface(compositor_);
        // No input region: the saver above it keeps every key and movement.
        wl_region* nothing = wl_compositor_create_region(compositor_);
        wl_surface_set_input_region(drape.surface, nothing);
        wl_region_destroy(nothing);
        drape.layer = zwlr_layer_shell_v1_get_layer_surface(layerShell_, drape.surface, output,
                                                            ZWLR_LAYER_SHELL_V1_LAYER_TOP, "nibblers-curtain");
        zwlr_layer_surface_v1_set_anchor(drape.layer,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(drape.layer, -1);
        zwlr_layer_surface_v1_add_listener(drape.layer, &kCurtainLayer, this);
        // Committed without a buffer, which asks the compositor for the configure that
        // curtainConfigured answers.
        wl_surface_commit(drape.surface);
        curtain_.push_back(drape);
    }
    flush();
}

void IdleWatch::curtainConfigured(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                                  std::uint32_t height) {
    // Every configure is acknowledged, even one with a zero size, which draws nothing.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    for (Drape& drape : curtain_) {
        if (drape.layer != layer || width == 0 || height == 0) continue;
        // A new configure replaces the old buffer with one of the new size.
        if (drape.buffer) wl_buffer_destroy(drape.buffer);
        drape.buffer = blackBuffer(shm_, width, height);
        // If the black buffer cannot be made, the surface is still damaged and committed, but with
        // no new buffer attached.
        if (drape.buffer) wl_surface_attach(drape.surface, drape.buffer, 0, 0);
        wl_surface_damage(drape.surface, 0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        wl_surface_commit(drape.surface);
    }
}

void IdleWatch::hideCurtain() {
    for (Drape& drape : curtain_) {
        // Each drape's layer surface goes before its wl_surface, and its buffer goes last.
        zwlr_layer_surface_v1_destroy(drape.layer);
        wl_surface_destroy(drape.surface);
        if (drape.buffer) wl_buffer_destroy(drape.buffer);
    }
    // Emptying the list lets showCurtain build a new curtain later.
    curtain_.clear();
    flush();
}

std::string IdleWatch::dispatch() {
    // Blocks until events arrive and runs their listeners; a negative result means the connection
    // failed.
    if (wl_display_dispatch(display_) < 0) return lost();
    flush();
    return {};
}

std::string IdleWatch::lost() const {
    const int error = wl_display_get_error(display_);
    // EPIPE stands in when the display reports no error code.
    return std::string("Wayland: the connection to the compositor was lost (") + std::strerror(error ? error : EPIPE) +
           ")";
}

IdleWatch::~IdleWatch() {
    // The curtain and notifications go first, then the bound globals, the registry, and finally
    // the connection itself.
    hideCurtain();
    release();
    for (wl_output* output : outputs_) wl_output_destroy(output);
    if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (extNotifier_) ext_idle_notifier_v1_destroy(extNotifier_);
    if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

}  // namespace nib::wayland
