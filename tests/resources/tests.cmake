# The committed artwork is what resources/draw writes: nibblers-draw draws everything again into
# a scratch folder and every file must match byte for byte. Native builds only (the drawing
# program runs on the build machine). Included from tests/CMakeLists.txt.
if(TARGET nibblers-draw)
  add_test(NAME unit.resources.artwork_matches_the_drawing_program
    COMMAND ${CMAKE_COMMAND} -DDRAW=$<TARGET_FILE:nibblers-draw> -DRESOURCES=${PROJECT_SOURCE_DIR}/resources
            -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/regenerated-artwork -P ${CMAKE_CURRENT_LIST_DIR}/compare_artwork.cmake)
  set_tests_properties(unit.resources.artwork_matches_the_drawing_program PROPERTIES LABELS unit TIMEOUT 300)
endif()
