#pragma once
// The session's idle time on Wayland, for the idle starter: ext_idle_notifier_v1 where the
// compositor offers it, else KDE's org_kde_kwin_idle. Both count idle-inhibit (players, browsers
// in full screen) as activity: the compositor does not report idle while an inhibitor is held.
#include <wayland-client.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "idle/starter_rules.hpp"

struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace nib::wayland {

class IdleWatch {
public:
    // The compositor of WAYLAND_DISPLAY; nullptr with `problem` said when there is none or it
    // offers neither protocol (source() of a watch is never none).
    static std::unique_ptr<IdleWatch> connect(std::string& problem);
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

    // The listeners' entry points (C callbacks reach the object through these).
    void changed(bool idle) {
        if (report_) report_(idle);
    }
    void bind(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);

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
};

}  // namespace nib::wayland
