# Whole-program tests of the Linux saver `nibblers` on an X display (tests/e2e/README.md).
if(WIN32 OR NOT TARGET nibblers)
  return()
endif()

add_executable(nibblers-e2e-x11 ${CMAKE_CURRENT_LIST_DIR}/x11/x11_e2e_helper.cpp)
target_compile_options(nibblers-e2e-x11 PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-e2e-x11 PRIVATE nibblers_x11_shell)
