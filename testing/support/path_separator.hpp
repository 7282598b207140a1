#pragma once
// The folder separator of the platform the tests run on, as its shell hands it to the core.
namespace nib::testing {

#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

}  // namespace nib::testing
