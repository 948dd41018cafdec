# zorvane_layer(<folder> [LAYERS <lower folders>...] [EXCLUDE <files>...])
#
# Makes the static library zorvane_<folder> of the *.cpp files in the folder and its sub-folders
# (EXCLUDE names them relative to the folder), linking the libraries of
# the lower layers it names and nothing else, and adds it to zorvane_core. Two checks keep the
# layers pointing down:
# - at configure time, a source that includes a header of a folder not named is an error;
# - at build time, zorvane_<folder>_links links the whole library against only those layers, so
#   a call upward is an undefined symbol there (a static library alone would not notice).
# Libraries from outside (SDL2, FreeImage, threads) are linked by the folder's CMakeLists.txt.
function(zorvane_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LAYERS;EXCLUDE")
  set(name zorvane_${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})

  set(allowed ${folder} ${arg_LAYERS})
  foreach(lower ${arg_LAYERS})
    target_link_libraries(${name} PUBLIC zorvane_${lower})
  endforeach()

  file(GLOB_RECURSE files ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" included "${line}")
      if(NOT included IN_LIST allowed)
        message(FATAL_ERROR "${file}: ${folder}/ may include only ${allowed}, not ${included}/")
      endif()
    endforeach()
  endforeach()

  # The browser build has no whole-archive link; the desktop build checks the same layers.
  if(NOT ZORVANE_FUZZ AND NOT EMSCRIPTEN)
    add_executable(${name}_links ${PROJECT_SOURCE_DIR}/cmake/link_check.cpp)
    target_link_libraries(${name}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_target_properties(${name}_links PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZORVANE_LAYERS ${name})
endfunction()
