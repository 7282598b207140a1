// nibblers-starter: the idle starter. Started with the session (its XDG autostart entry), it
// watches the session's idle time through what the session offers, starts the Nibblers saver
// after the configured time and waits for it; it honours idle inhibitors and locks, and stays
// out of the way of a screen-saver daemon that starts savers itself. It sleeps between events.
#include <glib-unix.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "app/linux/starter.hpp"
#include "posix/callback_failure.hpp"
#include "settings/project_info.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: nibblers-starter [--idle-seconds N] [--saver PROGRAM]\n"
    "Starts the Nibblers screen saver when the session has been idle for the time set in\n"
    "nibblers-settings (~/.config/nibblers/starter.conf), where no screen-saver daemon does.\n"
    "  --idle-seconds N   idle time in seconds instead of the settings' minutes\n"
    "  --saver PROGRAM    the saver to start (default: nibblers beside this program, else on PATH)\n"
    "  --help, --version\n";

gboolean onEndingSignal(void* loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
}

gboolean onHangUp(void* starter) {
    nib::posix::guarded([&] { static_cast<nib::starter::Starter*>(starter)->reload(); });
    return G_SOURCE_CONTINUE;
}

int run(int argc, char** argv) {
    nib::starter::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("nibblers-starter %s\n", std::string(nib::kVersionText).c_str());
            return 0;
        }
        if (argument == "--idle-seconds" && i + 1 < argc) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds < 1 || seconds > 36000) {
                std::fprintf(stderr,
                             "nibblers-starter: --idle-seconds takes 1 to 36000; try 'nibblers-starter --help'\n");
                return 2;
            }
            options.idleSeconds = static_cast<int>(seconds);
        } else if (argument == "--saver" && i + 1 < argc) {
            options.saver = argv[++i];
        } else {
            std::fprintf(stderr, "nibblers-starter: unknown option '%s'; try 'nibblers-starter --help'\n", argv[i]);
            return 2;
        }
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // A failure inside a callback ends the loop; it is said below, as any other.
    nib::posix::setFailureHook([](void* data) { g_main_loop_quit(static_cast<GMainLoop*>(data)); }, loop);
    int status = 0;
    {
        nib::starter::Starter starter(std::move(options), loop);
        const nib::starter::Started started = starter.start();
        status = started.exitStatus;
        if (started.watching) {
            const unsigned term = g_unix_signal_add(SIGTERM, onEndingSignal, loop);
            const unsigned interrupt = g_unix_signal_add(SIGINT, onEndingSignal, loop);
            const unsigned hangUp = g_unix_signal_add(SIGHUP, onHangUp, &starter);
            g_main_loop_run(loop);
            g_source_remove(term);
            g_source_remove(interrupt);
            g_source_remove(hangUp);
        }
    }
    g_main_loop_unref(loop);
    nib::posix::rethrowKeptFailure();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nibblers-starter: %s\n", e.what());
    }
    return 1;
}
