#pragma once
// The idle starter's Wayland connection. The session's idle time: ext_idle_notifier_v1 where the
// compositor offers it, else KDE's org_kde_kwin_idle; both count idle-inhibit (players, browsers
// in full screen) as activity: the compositor does not report idle while an inhibitor is held.
// And a curtain: a black cover of every output on the layer shell's top layer, beneath the
// saver's overlay, that keeps the desktop hidden between the saver's end and the lock.
#include <wayland-client.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "idle/starter_rules.hpp"

struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace nib::wayland {

class IdleWatch {
public:
    // The compositor of WAYLAND_DISPLAY, or why there is none or it offers neither protocol (then
    // `watch` is null; source() of a watch is never none).
    struct Connected;
    static Connected connect();
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    idle::IdleSource source() const { return source_; }
    int fd() const { return wl_display_get_fd(display_); }

    // Reports idle (true) after `timeout` without activity and activity (false) after it; a new
    // call counts the idle time afresh from now.
    using Report = std::function<void(bool idle)>;
    void watch(std::chrono::milliseconds timeout, Report report);

    // Reads and handles what the compositor sent; empty, or why the connection ended.
    std::string dispatch();
    // Sends what was asked; call before sleeping.
    void flush() { wl_display_flush(display_); }

    // Where the compositor has a layer shell: shows or takes away the curtain.
    bool curtainPossible() const { return layerShell_ && compositor_ && shm_; }
    void showCurtain();
    void hideCurtain();

    // The listeners' entry points (C callbacks reach the object through these).
    void changed(bool idle);
    void bind(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void curtainConfigured(::zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                           std::uint32_t height);

private:
    IdleWatch() = default;
    void release();
    std::string lost() const;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    ::ext_idle_notifier_v1* extNotifier_ = nullptr;
    ::ext_idle_notification_v1* extNotification_ = nullptr;
    ::org_kde_kwin_idle* kdeIdle_ = nullptr;
    ::org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
    idle::IdleSource source_ = idle::IdleSource::none;
    Report report_;

    struct Drape {
        wl_surface* surface = nullptr;
        ::zwlr_layer_surface_v1* layer = nullptr;
        wl_buffer* buffer = nullptr;
    };
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    ::zwlr_layer_shell_v1* layerShell_ = nullptr;
    std::vector<wl_output*> outputs_;
    std::vector<Drape> curtain_;
};

struct IdleWatch::Connected {
    std::unique_ptr<IdleWatch> watch;
    std::string problem;
};

}  // namespace nib::wayland
