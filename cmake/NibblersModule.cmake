# A core module is every .cpp directly in src/<name>/ (platform subfolders excluded), built as
# the static library nibblers_<name>. Adding a file needs no edit here.
function(nibblers_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(sources)
    add_library(nibblers_${name} STATIC ${sources})
    target_include_directories(nibblers_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(nibblers_${name} PRIVATE ${NIBBLERS_WARNINGS})
    target_link_libraries(nibblers_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(nibblers_${name} INTERFACE)
    target_include_directories(nibblers_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(nibblers_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Sources of one platform: every .cpp in src/*/<platform>/.
function(nibblers_platform_sources out platform)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/${platform}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
