#pragma once
// Time of day and random draws. The core reads no clock of its own: the shells hand it a Clock,
// tests hand it a fixed one, and every draw of the saver goes through a RandomSource.
#include <cstdint>

namespace nib {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, single precision (the resolution the saver reseeds from).
    virtual float secondsSinceMidnight() const = 0;
};

// Seconds since local midnight of a moment given in whole seconds since the epoch. Time zones
// are the system's business: each shell supplies this (base/win32/, base/x11/).
using LocalSecondOfDay = double (*)(long long secondsSinceEpoch);
double localSecondOfDay(long long secondsSinceEpoch);

// The machine's local time of day. Every draw reads it, tens of thousands of times per tick with
// a large population, so the local-time conversion is done once per second and cached.
class SystemClock final : public Clock {
public:
    explicit SystemClock(LocalSecondOfDay local = localSecondOfDay) : local_(local) {}
    float secondsSinceMidnight() const override;

private:
    LocalSecondOfDay local_;
    mutable long long cachedSecond_ = -1;    // seconds since the epoch of the cached conversion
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

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // One draw: reseed from the clock, then a uniform u with 0 <= u < 1.
    virtual double draw() = 0;
};

// Reseeds from the clock before every draw by mixing the reading into its state, so an unchanged
// reading (all nibblers act within one clock tick) continues the sequence instead of restarting it.
class SeededRandom final : public RandomSource {
public:
    SeededRandom(const Clock& clock, std::uint64_t seed);
    double draw() override;

private:
    const Clock& clock_;
    std::uint64_t state_;
};

}  // namespace nib
