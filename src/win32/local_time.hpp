#pragma once
// Local time on Windows: the PlatformHooks::localSecondOfDay of the Windows shell.
namespace nib::win32 {

// Seconds since local midnight of a moment given in whole seconds since the epoch.
double localSecondOfDay(long long secondsSinceEpoch);

}  // namespace nib::win32
