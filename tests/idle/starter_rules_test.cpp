/*
 * Tests StarterRules, which turns reports about idleness, inhibitors, desktop locks and the
 * saver's own start and end into one action each. Stories of one-letter reports are replayed
 * through answers(), and the string of actions is compared. This covers how an ended saver needs
 * fresh activity before idle starts another, and when a lock is asked for. Further tests check the
 * reason heldBack() gives when idle starts nothing, and the order in which chooseIdleSource
 * prefers the offered idle protocols.
 */
#include "idle/starter_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nib::idle {
namespace {

// A story of reports, one letter each, and what the rules answer to each:
//   i idle   a active   n inhibitor held   r inhibitors released   L desktop locked
//   U desktop unlocked   s saver started   e saver ended   k lock started   u lock ended
std::string answers(const std::string& story, bool lockWhenEnded = false) {
    // The rules keep state between reports, so one instance lives through the whole story and each
    // report's answer depends on those before it.
    StarterRules rules(lockWhenEnded);
    std::string out;
    for (const char report : story) {
        Action action = Action::none;
        switch (report) {
        case 'i':
            action = rules.idle();
            break;
        case 'a':
            action = rules.active();
            break;
        case 'n':
            action = rules.inhibitorsChanged(true);
            break;
        case 'r':
            action = rules.inhibitorsChanged(false);
            break;
        case 'L':
            action = rules.desktopLockChanged(true);
            break;
        case 'U':
            action = rules.desktopLockChanged(false);
            break;
        case 's':
            // saverStarted, lockStarted and lockEnded return no action, so their letters always
            // come out as '.'.
            rules.saverStarted();
            break;
        case 'e':
            action = rules.saverEnded();
            break;
        case 'k':
            rules.lockStarted();
            break;
        case 'u':
            rules.lockEnded();
            break;
        default:
            // An unknown letter fails the test but still adds a '.', so the output stays one
            // character per report.
            ADD_FAILURE() << "no such report " << report;
        }
        switch (action) {
        case Action::none:
            out += '.';
            break;
        case Action::startSaver:
            out += 'S';
            break;
        case Action::stopSaver:
            out += 'X';
            break;
        case Action::lock:
            out += 'K';
            break;
        case Action::rewatch:
            out += 'W';
            break;
        }
    }
    return out;
}

// Trace of "isaei": i starts the saver (S), s, a and e answer nothing, and the second i starts it
// again (S), giving "S...S". In "isei", no a comes after e, so the last i starts nothing.
TEST(StarterRules, AnswersEachStory) {
    const struct {
        const char* story;
        bool lockWhenEnded;
        const char* expected;
        const char* why;
    } cases[] = {
        {"i", false, "S", "idle starts the saver"},
        {"is", false, "S.", ""},
        {"isaei", false, "S...S", "the key that ended it arms the next start: idle again starts it"},
        {"isei", false, "S...", "an idle report queued before the key starts nothing"},
        {"isi", false, "S..", "never a second saver while one runs"},
        {"ni", false, "..", "an inhibitor holds it back"},
        {"nir", false, "..W", "released while idle: the idle time counts afresh"},
        {"nira", false, "..W.", ""},
        {"nr", false, "..", "released while active: nothing to do"},
        {"nrai", false, "...S", "released earlier: idle starts it"},
        {"Li", false, "..", "never a saver while the desktop is locked"},
        {"LUi", false, "..S", "unlocked: idle starts it"},
        {"isL", false, "S.X", "a lock of the desktop's under the saver ends the saver"},
        {"ise", true, "S.K", "the saver ended by itself and a lock was asked for"},
        {"isa", true, "S.K", "the user's first input locks before the saver goes"},
        {"isake", true, "S.K..", "locked already as the saver ends: no second lock"},
        {"isakeaui", true, "S.K....S", "unlocked, then idle: one saver"},
        {"isek", true, "S.K.", ""},
        {"isekai", true, "S.K...", "idle under our own lock starts nothing"},
        {"isekaui", true, "S.K...S", "our lock ended: idle starts it"},
        {"isLe", true, "S.X.", "already locked by the desktop: no second lock"},
        {"ise", false, "S..", "no lock unless asked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.story) + ": " + c.why);
        EXPECT_EQ(answers(c.story, c.lockWhenEnded), c.expected);
    }
}

// The reason follows what blocked the last idle: an inhibitor, the desktop lock, a running saver,
// or no activity since the last saver.
TEST(StarterRules, SaysWhyIdleStartedNothing) {
    StarterRules rules(false);
    rules.inhibitorsChanged(true);
    EXPECT_EQ(rules.idle(), Action::none);
    EXPECT_EQ(rules.heldBack(), "an inhibitor is held");
    rules.inhibitorsChanged(false);
    rules.desktopLockChanged(true);
    rules.idle();
    EXPECT_EQ(rules.heldBack(), "the session is locked");
    rules.desktopLockChanged(false);
    EXPECT_EQ(rules.idle(), Action::startSaver);
    EXPECT_EQ(rules.heldBack(), "");
    rules.saverStarted();
    rules.idle();
    EXPECT_EQ(rules.heldBack(), "the saver runs");
    rules.saverEnded();
    rules.idle();
    // saverEnded alone counts as no activity, so idle starts nothing until active() is reported.
    EXPECT_EQ(rules.heldBack(), "no activity since the last saver started");
}

TEST(IdleSource, PrefersTheStandardProtocolThenKdeThenGnomeThenX11) {
    const struct {
        Offered offered;
        IdleSource expected;
    } cases[] = {
        {{true, true, true, true}, IdleSource::extIdleNotifier},
        {{false, true, true, true}, IdleSource::kdeIdle},
        {{false, false, true, true}, IdleSource::mutterIdleMonitor},
        {{false, false, false, true}, IdleSource::x11ScreenSaver},
        {{false, false, false, false}, IdleSource::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(idleSourceName(c.expected));
        // Each case turns off the preferred protocol from the one before, so the choice falls to
        // the next one offered, and to none when nothing is offered.
        EXPECT_EQ(chooseIdleSource(c.offered), c.expected);
    }
}

}  // namespace
}  // namespace nib::idle
