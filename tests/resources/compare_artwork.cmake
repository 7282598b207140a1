# cmake -DDRAW=<nibblers-draw> -DRESOURCES=<resources folder> -DSCRATCH=<scratch folder> -P compare_artwork.cmake
#
# Draws every generated resource into SCRATCH and compares it with the committed file. Fails on a
# file that differs, one that is not committed, and a committed file in a generated place
# (embedded/, pictures/, kinds/, the icon and pointers) that the program no longer writes.
cmake_minimum_required(VERSION 3.25)

foreach(var DRAW RESOURCES SCRATCH)
  if(NOT ${var})
    message(FATAL_ERROR "compare_artwork: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${DRAW}" "${SCRATCH}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nibblers-draw failed (${status}):\n${out}${err}")
endif()

file(GLOB_RECURSE written LIST_DIRECTORIES false RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(LENGTH written count)
if(count EQUAL 0)
  message(FATAL_ERROR "nibblers-draw wrote nothing into ${SCRATCH}")
endif()

set(problems "")
foreach(file IN LISTS written)
  if(NOT EXISTS "${RESOURCES}/${file}")
    string(APPEND problems "  written but not committed: ${file}\n")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/${file}" "${RESOURCES}/${file}"
                  RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
  if(NOT differs EQUAL 0)
    string(APPEND problems "  differs from what nibblers-draw writes: ${file}\n")
  endif()
endforeach()

file(GLOB_RECURSE committed LIST_DIRECTORIES false RELATIVE "${RESOURCES}"
     "${RESOURCES}/embedded/*" "${RESOURCES}/pictures/*" "${RESOURCES}/kinds/*")
file(GLOB top RELATIVE "${RESOURCES}" "${RESOURCES}/*.ico" "${RESOURCES}/*.cur")
foreach(file IN LISTS committed top)
  if(NOT file IN_LIST written)
    string(APPEND problems "  committed but no longer written: ${file}\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "The committed artwork does not match tools/draw:\n${problems}"
                      "Draw it again with: <build>/resources/nibblers-draw resources (from the source folder)")
endif()
message(STATUS "${count} generated files match the committed ones")
