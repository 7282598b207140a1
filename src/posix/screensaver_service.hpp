#pragma once
// org.freedesktop.ScreenSaver on the session bus, owned by the idle starter where nobody else
// owns it (KDE's KWin does; GNOME and sway have no owner): programs call Inhibit and UnInhibit on
// it as browsers and players do, and an inhibitor ends with its caller's connection.
#include <gio/gio.h>

#include <functional>
#include <string>

#include "idle/inhibitors.hpp"

namespace nib::gio {

class ScreenSaverService {
public:
    enum class Ownership { asking, owned, ownedByAnother };
    struct Events {
        std::function<void()> inhibitorsChanged;
        std::function<void(Ownership)> ownershipKnown;
        std::function<bool()> saverRunning;  // GetActive's answer
        std::function<void()> userActivity;  // SimulateUserActivity: count idle afresh
    };

    // Registers the objects, then asks for the name without queueing.
    ScreenSaverService(GDBusConnection* bus, Events events);
    ~ScreenSaverService();
    ScreenSaverService(const ScreenSaverService&) = delete;
    ScreenSaverService& operator=(const ScreenSaverService&) = delete;

    Ownership ownership() const { return ownership_; }
    const idle::InhibitorBook& inhibitors() const { return book_; }

    // The entry points of GIO's callbacks.
    void call(GDBusMethodInvocation* invocation, const char* sender, const char* method, GVariant* parameters);
    void ownerGone(const char* uniqueName);
    void ownershipChanged(Ownership ownership);

private:
    GDBusConnection* bus_;
    Events events_;
    idle::InhibitorBook book_;
    Ownership ownership_ = Ownership::asking;
    unsigned objects_[2] = {0, 0};
    unsigned nameWatch_ = 0;
    unsigned name_ = 0;
};

}  // namespace nib::gio
