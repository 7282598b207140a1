#include "posix/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <cstring>
#include <string>

namespace nib::posix {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe: the one process-wide value a signal handler may touch.
volatile std::sig_atomic_t writeEnd = -1;
int readEnd = -1;
struct sigaction previous[3];
int firstSignal = 0;

extern "C" void onEndingSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) [[maybe_unused]]
        const auto written = write(writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

EndingSignals::EndingSignals() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error(std::string("Signals: no pipe for the signal handler (") + std::strerror(errno) + ")");
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    firstSignal = 0;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous[i]);
    // A connection the server has dropped then fails with an error that Xlib reports, instead of
    // a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

EndingSignals::~EndingSignals() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous[i], nullptr);
    close(readEnd);
    close(writeEnd);
    readEnd = -1;
    writeEnd = -1;
}

int EndingSignals::fd() const { return readEnd; }

void endBySignalReceived() {
    if (firstSignal == 0) return;
    std::fflush(nullptr);
    std::signal(firstSignal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, firstSignal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(firstSignal);
}

int EndingSignals::received() const {
    unsigned char bytes[16];
    ssize_t n;
    while ((n = read(readEnd, bytes, sizeof bytes)) > 0) {
        if (firstSignal == 0) firstSignal = bytes[0];
    }
    return firstSignal;
}

}  // namespace nib::posix
