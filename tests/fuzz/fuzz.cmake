# Fuzz targets: one per reader of outside input. With NIBBLERS_FUZZ (the `fuzz` preset: clang,
# libFuzzer and the sanitizers) each becomes a fuzzer, tests/fuzz/<name>_fuzz; in every other
# native build each replays its stored corpus, tests/fuzz/corpus/<name>/, as a unit test, so the
# sanitizer build checks every input found so far on every run.
#
#   cmake --preset fuzz && cmake --build --preset fuzz
#   build/fuzz/tests/settings_file_fuzz -max_total_time=60 tests/fuzz/corpus/settings_file
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
if(NIBBLERS_FUZZ)
  add_custom_target(fuzzers)
endif()

function(nibblers_fuzz_target name)
  set(source ${fuzz_dir}/${name}_fuzz.cpp)
  set(corpus ${fuzz_dir}/corpus/${name})
  foreach(lib ${ARGN})
    if(NOT TARGET ${lib})
      return()  # a reader this build does not have
    endif()
  endforeach()
  if(NIBBLERS_FUZZ)
    add_executable(${name}_fuzz ${source})
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name}_fuzz)
    set(program ${name}_fuzz)
  else()
    add_executable(${name}_replay ${source} ${fuzz_dir}/replay_main.cpp)
    add_test(NAME fuzz.replay.${name} COMMAND ${name}_replay ${corpus})
    set_tests_properties(fuzz.replay.${name} PROPERTIES LABELS unit TIMEOUT 300)
    set(program ${name}_replay)
  endif()
  target_compile_options(${program} PRIVATE ${NIBBLERS_WARNINGS})
  target_include_directories(${program} PRIVATE ${fuzz_dir} ${fuzz_dir}/..)
  target_link_libraries(${program} PRIVATE ${ARGN} nibblers_testing)
endfunction()

if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  # The Windows command line's parser includes no Windows header, so it is fuzzed here too.
  add_library(nibblers_fuzz_command_line STATIC ${PROJECT_SOURCE_DIR}/src/app/win32/command_line.cpp)
  target_include_directories(nibblers_fuzz_command_line PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(nibblers_fuzz_command_line PRIVATE ${NIBBLERS_WARNINGS})

  nibblers_fuzz_target(command_line nibblers_fuzz_command_line)
  nibblers_fuzz_target(picture_header nibblers_graphics)
  nibblers_fuzz_target(settings_file nibblers_settings)
  nibblers_fuzz_target(nibbler_file nibblers_screen)
  nibblers_fuzz_target(saver_run nibblers_screen)
  nibblers_fuzz_target(dialog_fields nibblers_dialogs)
  nibblers_fuzz_target(linux_options nibblers_linux_options)
  nibblers_fuzz_target(pictures nibblers_gdk_pictures nibblers_screen)
  nibblers_fuzz_target(drawings nibblers_gdk_frames nibblers_screen)
  nibblers_fuzz_target(starter_settings nibblers_idle)
endif()
