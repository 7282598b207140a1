#pragma once
// The time of day as the saver reads it. The core reads no clock of its own: a run reads the
// platform's local time through a SystemClock, or a FixedClock when it is repeatable, and tests
// hand it a fixed one.
#include <functional>
#include <utility>

namespace nib {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, single precision (the resolution the saver reseeds from).
    virtual float secondsSinceMidnight() const = 0;
};

// Seconds since local midnight of a moment given in whole seconds since the epoch; the
// platform's answer (PlatformHooks::localSecondOfDay).
using LocalSecondOfDay = std::function<double(long long secondsSinceEpoch)>;

// The machine's local time of day. Every draw reads it, tens of thousands of times per tick with
// a large population, so the local-time conversion is done once per second and cached.
class SystemClock final : public Clock {
public:
    explicit SystemClock(LocalSecondOfDay local) : local_(std::move(local)) {}
    float secondsSinceMidnight() const override;

private:
    LocalSecondOfDay local_;
    mutable long long cachedSecond_ = -1;   // seconds since the epoch of the cached conversion
    mutable double cachedSecondOfDay_ = 0;  // its local seconds since midnight
};

// A clock that always reads the same value; for reproducible runs.
class FixedClock final : public Clock {
public:
    explicit FixedClock(float seconds = 0.0f) : seconds_(seconds) {}
    float secondsSinceMidnight() const override { return seconds_; }
    void set(float seconds) { seconds_ = seconds; }

private:
    float seconds_;
};

}  // namespace nib
