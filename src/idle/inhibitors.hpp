#pragma once
// The inhibitors that programs hold through org.freedesktop.ScreenSaver (Inhibit / UnInhibit),
// as browsers and players call it: each is a cookie owned by the caller's bus connection, and
// ends with UnInhibit from that caller or when the caller leaves the bus.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nib::idle {

struct Inhibitor {
    std::uint32_t cookie = 0;
    std::string owner;  // the caller's unique bus name
    std::string application;
    std::string reason;
};

class InhibitorBook {
public:
    // A new cookie: never 0, never one that is held.
    std::uint32_t add(std::string owner, std::string application, std::string reason);
    // Only the owner releases its own cookie; false when it holds no such cookie.
    bool remove(std::string_view owner, std::uint32_t cookie);
    // Every cookie of a caller that left the bus; how many there were.
    std::size_t removeOwner(std::string_view owner);
    bool any() const { return !held_.empty(); }
    const std::vector<Inhibitor>& held() const { return held_; }

private:
    std::vector<Inhibitor> held_;
    std::uint32_t next_ = 1;
};

}  // namespace nib::idle
