#pragma once
// The signals that end the saver (SIGTERM, SIGINT, SIGHUP: hosts stop their display modes this
// way), turned into a readable file descriptor that the event loop polls beside the display.
// The handler only writes one byte; everything else happens in the loop.
namespace nib::posix {

class EndingSignals {
public:
    // Installs the handlers; throws std::runtime_error when the pipe cannot be made.
    EndingSignals();
    // Puts the previous handlers back.
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    int fd() const;        // readable once a signal has arrived
    int received() const;  // the first signal that arrived, 0 for none; drains the pipe
};

// Once everything is cleaned up: when a signal above ended the program, ends the process by that
// signal with its default action, so that a parent (XScreenSaver) sees the end it asked for.
// Returns when no such signal was seen.
void endBySignalReceived();

}  // namespace nib::posix
