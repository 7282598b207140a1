#pragma once
// Local time on a POSIX system: the PlatformHooks::localSecondOfDay of the Linux shells.
namespace nib::posix {

// Seconds since local midnight of a moment given in whole seconds since the epoch.
double localSecondOfDay(long long secondsSinceEpoch);

}  // namespace nib::posix
