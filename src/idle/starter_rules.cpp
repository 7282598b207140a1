/*
 * Each report first records its event in the flags and then answers with the single action the
 * shell should take. Only idle reports can start the saver; they go through evaluate, which also
 * records why nothing started.
 */
#include "idle/starter_rules.hpp"

namespace nib::idle {

// The first offered source in preference order wins; with nothing offered, none.
IdleSource chooseIdleSource(const Offered& offered) {
    if (offered.extIdleNotifier) return IdleSource::extIdleNotifier;
    if (offered.kdeIdle) return IdleSource::kdeIdle;
    if (offered.mutterIdleMonitor) return IdleSource::mutterIdleMonitor;
    if (offered.x11ScreenSaver) return IdleSource::x11ScreenSaver;
    return IdleSource::none;
}

std::string_view idleSourceName(IdleSource source) {
    switch (source) {
    case IdleSource::extIdleNotifier:
        return "ext_idle_notifier_v1";
    case IdleSource::kdeIdle:
        return "org_kde_kwin_idle";
    case IdleSource::mutterIdleMonitor:
        return "org.gnome.Mutter.IdleMonitor";
    case IdleSource::x11ScreenSaver:
        return "MIT-SCREEN-SAVER";
    case IdleSource::none:
        break;
    }
    return "nothing";
}

Action StarterRules::evaluate() {
    // Cleared on each evaluation so heldBack describes only the latest idle report; the reasons
    // are string literals, so the view never dangles.
    heldBack_ = {};
    if (!idle_) return Action::none;
    // The checks run in a fixed order and only the first reason that applies is kept, e.g. a
    // running saver while an inhibitor is held reports "the saver runs".
    if (saverRunning_) {
        heldBack_ = "the saver runs";
    } else if (!armed_) {
        heldBack_ = "no activity since the last saver started";
    } else if (inhibited_) {
        heldBack_ = "an inhibitor is held";
    } else if (locked()) {
        heldBack_ = "the session is locked";
    } else {
        return Action::startSaver;
    }
    return Action::none;
}

Action StarterRules::idle() {
    idle_ = true;
    return evaluate();
}

Action StarterRules::active() {
    idle_ = false;
    // Any activity re-arms the next start that saverStarted disarmed.
    armed_ = true;
    // The user's first input while the saver runs locks at once, so that the lock is up before
    // the saver goes: no bare desktop between them.
    return saverRunning_ && lockWhenEnded_ && !locked() ? Action::lock : Action::none;
}

Action StarterRules::inhibitorsChanged(bool any) {
    const bool released = inhibited_ && !any;
    inhibited_ = any;
    // Only a change from held to none, while idle and with no saver, answers rewatch: true then
    // false while idle gives rewatch, false then false gives none.
    return released && idle_ && !saverRunning_ ? Action::rewatch : Action::none;
}

Action StarterRules::desktopLockChanged(bool locked) {
    desktopLocked_ = locked;
    // An unlock only clears the flag; the next idle report decides whether to start.
    return locked && saverRunning_ ? Action::stopSaver : Action::none;
}

void StarterRules::saverStarted() {
    saverRunning_ = true;
    armed_ = false;
}

Action StarterRules::saverEnded() {
    saverRunning_ = false;
    return lockWhenEnded_ && !locked() ? Action::lock : Action::none;
}

}  // namespace nib::idle
