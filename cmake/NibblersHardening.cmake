# Debian's standard hardening for the native Linux builds (what dpkg-buildflags asks of a
# package; lintian and hardening-check look for it in the programs). Not for MinGW or emscripten,
# whose toolchains and runtimes differ. Every target, ours and vendored, gets it.
option(NIBBLERS_HARDENING "Build native Linux programs with stack protection, fortified C library calls and read-only relocations" ON)

if(NOT NIBBLERS_HARDENING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR EMSCRIPTEN
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  return()
endif()

add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)

# The fortified calls need optimisation (glibc warns without it, an error here), and under the
# sanitizers they would bypass the checked interceptors. A level given in the flags (a packager's
# CFLAGS) is kept; -U drops one built into the compiler, whose redefinition would warn.
set(nibblers_given_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
if(NOT nibblers_given_flags MATCHES "-fsanitize=" AND NOT nibblers_given_flags MATCHES "_FORTIFY_SOURCE")
  set(nibblers_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options($<${nibblers_optimised}:-U_FORTIFY_SOURCE> $<${nibblers_optimised}:-D_FORTIFY_SOURCE=2>)
endif()
