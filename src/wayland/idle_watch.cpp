#include "wayland/idle_watch.hpp"

#include <cerrno>
#include <cstring>

#include "ext-idle-notify-client.h"
#include "kde-idle-client.h"

namespace nib::wayland {
namespace {

void registryGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
    static_cast<IdleWatch*>(data)->bind(registry, name, interface, version);
}
void registryGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {registryGlobal, registryGlobalRemove};

void extIdled(void* data, ext_idle_notification_v1*) { static_cast<IdleWatch*>(data)->changed(true); }
void extResumed(void* data, ext_idle_notification_v1*) { static_cast<IdleWatch*>(data)->changed(false); }
const ext_idle_notification_v1_listener kExtNotification = {extIdled, extResumed};

void kdeIdle(void* data, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(data)->changed(true); }
void kdeResumed(void* data, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(data)->changed(false); }
const org_kde_kwin_idle_timeout_listener kKdeTimeout = {kdeIdle, kdeResumed};

}  // namespace

void IdleWatch::bind(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        extNotifier_ =
            static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        kdeIdle_ = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

std::unique_ptr<IdleWatch> IdleWatch::connect(std::string& problem) {
    std::unique_ptr<IdleWatch> watch(new IdleWatch);
    watch->display_ = wl_display_connect(nullptr);
    if (!watch->display_) {
        problem = std::string("Wayland: cannot connect to the compositor (") + std::strerror(errno) + ")";
        return nullptr;
    }
    watch->registry_ = wl_display_get_registry(watch->display_);
    wl_registry_add_listener(watch->registry_, &kRegistry, watch.get());
    if (wl_display_roundtrip(watch->display_) < 0) {
        problem = watch->lost();
        return nullptr;
    }
    watch->source_ = idle::chooseIdleSource({watch->extNotifier_ != nullptr, watch->kdeIdle_ != nullptr, false, false});
    if (watch->source_ == idle::IdleSource::none || !watch->seat_) {
        problem = "Wayland: the compositor reports no idle time (neither ext_idle_notifier_v1 nor org_kde_kwin_idle)";
        return nullptr;
    }
    return watch;
}

void IdleWatch::release() {
    if (extNotification_) ext_idle_notification_v1_destroy(extNotification_);
    if (kdeTimeout_) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    extNotification_ = nullptr;
    kdeTimeout_ = nullptr;
}

void IdleWatch::watch(std::chrono::milliseconds timeout, Report report) {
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
    flush();
}

std::string IdleWatch::dispatch() {
    if (wl_display_dispatch(display_) < 0) return lost();
    flush();
    return {};
}

std::string IdleWatch::lost() const {
    const int error = wl_display_get_error(display_);
    return std::string("Wayland: the connection to the compositor was lost (") + std::strerror(error ? error : EPIPE) +
           ")";
}

IdleWatch::~IdleWatch() {
    release();
    if (extNotifier_) ext_idle_notifier_v1_destroy(extNotifier_);
    if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

}  // namespace nib::wayland
