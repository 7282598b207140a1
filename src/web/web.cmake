# The browser shell (emscripten): the core compiled to WebAssembly as one module that the page in
# web/ loads, and the page itself copied beside it, so that the build folder is the site.
set(web_link_options -fexceptions -sMODULARIZE=1 -sEXPORT_NAME=createNibblers -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB -sENVIRONMENT=web,node -sFILESYSTEM=1 -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']")

# The browser keeps local time as POSIX does (emscripten takes the time zone from the browser).
add_executable(nibblers-web ${CMAKE_CURRENT_LIST_DIR}/web_saver.cpp ${CMAKE_CURRENT_LIST_DIR}/web_settings.cpp
  ${PROJECT_SOURCE_DIR}/src/posix/local_time.cpp)
set_target_properties(nibblers-web PROPERTIES OUTPUT_NAME nibblers RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site)
target_compile_options(nibblers-web PRIVATE ${NIBBLERS_WARNINGS})
target_link_libraries(nibblers-web PRIVATE nibblers_core)
target_link_options(nibblers-web PRIVATE ${web_link_options})

# The vector kernels must build cleanly without WebAssembly SIMD as well: compiled here as a check
# (emcc turns -msse2 into definitions, which are taken back here).
add_library(nibblers_web_scalar_kernels OBJECT ${PROJECT_SOURCE_DIR}/src/base/vector_forms.cpp
  ${PROJECT_SOURCE_DIR}/src/graphics/pixel_kernels.cpp ${PROJECT_SOURCE_DIR}/src/screen/collision_kernels.cpp)
target_include_directories(nibblers_web_scalar_kernels PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(nibblers_web_scalar_kernels PRIVATE ${NIBBLERS_WARNINGS} -mno-simd128 -U__SSE__ -U__SSE2__)

# The page: copied on every build, so that site/ always serves the page of the sources; index.html
# gets the version and the releases' address (the project's address of project_info.hpp), so that
# "Install it" names the files even where the module cannot run. The icons are the program's own.
file(GLOB web_page CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
list(FILTER web_page EXCLUDE REGEX "/index\\.html$")
file(STRINGS ${PROJECT_SOURCE_DIR}/src/settings/project_info.hpp web_address_line REGEX "kProjectWebAddress = \"")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" NIBBLERS_PROJECT_ADDRESS "${web_address_line}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/settings/project_info.hpp)
set(NIBBLERS_RELEASES_ADDRESS ${NIBBLERS_PROJECT_ADDRESS}/releases)
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/site/index.html @ONLY)
set(web_icons)
foreach(size 32 64 128 256)
  list(APPEND web_icons ${PROJECT_SOURCE_DIR}/resources/pictures/icon-${size}.png)
endforeach()
add_custom_target(nibblers-page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/site/kinds ${PROJECT_BINARY_DIR}/site/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page} ${PROJECT_BINARY_DIR}/site/
  COMMAND ${CMAKE_COMMAND} -E copy ${web_icons} ${PROJECT_BINARY_DIR}/site/icons/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources/kinds ${PROJECT_BINARY_DIR}/site/kinds
  DEPENDS ${web_page} ${web_icons}
  VERBATIM)
