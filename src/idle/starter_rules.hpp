#pragma once
// When the idle starter starts the saver, and what it does around it. The shell reports what
// happens (the session went idle or active, inhibitors, locks, the saver's and the locker's
// ends) and does what each report answers.
//
// The saver starts when the session is idle, no inhibitor is held, the session is not locked
// (by a locker the starter started, or as the desktop says) and no saver of ours runs. A saver
// never starts a second time on the same idle stretch: after a saver started, only the user's
// activity arms the next start, so an idle report queued before the user's key starts nothing.
// A lock of the desktop's while the saver runs ends the saver: never a saver under a lock. When
// the user asked for a lock, the user's first input while the saver runs locks at once (the
// shell then ends the saver under the lock), and a saver that ends otherwise is followed by one.
#include <string_view>

namespace nib::idle {

enum class Action {
    none,
    startSaver,
    stopSaver,  // the session was locked under it
    lock,       // the saver ended and the user asked for a lock
    rewatch,    // an inhibitor went while idle: count the idle time afresh from now
};

// The idle sources, in the order the starter prefers them.
enum class IdleSource { extIdleNotifier, kdeIdle, mutterIdleMonitor, x11ScreenSaver, none };

struct Offered {
    bool extIdleNotifier = false;    // Wayland: ext_idle_notifier_v1
    bool kdeIdle = false;            // Wayland: org_kde_kwin_idle
    bool mutterIdleMonitor = false;  // session bus: org.gnome.Mutter.IdleMonitor
    bool x11ScreenSaver = false;     // X11: the MIT-SCREEN-SAVER extension
};

IdleSource chooseIdleSource(const Offered& offered);
std::string_view idleSourceName(IdleSource source);

class StarterRules {
public:
    explicit StarterRules(bool lockWhenEnded) : lockWhenEnded_(lockWhenEnded) {}

    Action idle();
    Action active();
    Action inhibitorsChanged(bool any);
    Action desktopLockChanged(bool locked);
    void saverStarted();
    Action saverEnded();
    void lockStarted() { lockedByUs_ = true; }
    void lockEnded() { lockedByUs_ = false; }
    void setLockWhenEnded(bool lock) { lockWhenEnded_ = lock; }

    bool saverRunning() const { return saverRunning_; }
    bool locked() const { return lockedByUs_ || desktopLocked_; }
    // Why the last idle report started nothing (for the log); empty when it started the saver.
    std::string_view heldBack() const { return heldBack_; }

private:
    Action evaluate();

    bool lockWhenEnded_;
    bool idle_ = false;
    bool armed_ = true;
    bool inhibited_ = false;
    bool lockedByUs_ = false;
    bool desktopLocked_ = false;
    bool saverRunning_ = false;
    std::string_view heldBack_;
};

}  // namespace nib::idle
