# The committed artwork is what tools/draw writes: nibblers-draw draws everything again into
# a scratch folder and every file must match byte for byte. Only where the drawing program is
# built with the tests (native Linux builds: it runs on the build machine). Included from
# tests/CMakeLists.txt.
if(TARGET nibblers-draw)
  get_target_property(draw_excluded nibblers-draw EXCLUDE_FROM_ALL)
endif()
if(TARGET nibblers-draw AND NOT draw_excluded)
  add_test(NAME unit.resources.artwork_matches_the_drawing_program
    COMMAND ${CMAKE_COMMAND} -DDRAW=$<TARGET_FILE:nibblers-draw> -DRESOURCES=${PROJECT_SOURCE_DIR}/resources
            -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/regenerated-artwork -P ${CMAKE_CURRENT_LIST_DIR}/compare_artwork.cmake)
  set_tests_properties(unit.resources.artwork_matches_the_drawing_program PROPERTIES LABELS unit TIMEOUT 300)
endif()
