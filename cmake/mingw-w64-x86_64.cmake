set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Unit tests of the Windows build run under Wine (CTest puts the emulator in front of every test
# program): quietly, and without offering to install Mono or Gecko, which no test needs. Wine
# turns Windows file names into Unix ones through the locale's character set, so a UTF-8 locale
# is set: under "C" no name outside ASCII could be opened. Wine uses the WINEPREFIX of the
# environment (the test presets and scripts/test.sh set one).
find_program(NIBBLERS_WINE NAMES wine64 wine)
if(NIBBLERS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${NIBBLERS_WINE})
else()
  message(WARNING "Wine not found: the Windows test programs are built but cannot run (scripts/setup.sh installs it)")
endif()
