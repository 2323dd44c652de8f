# Checks the SDK's includes; run as cmake -DSOURCE_DIR=<repository> -P.
#
# Layers: a library includes only headers of its own and of the libraries
# below it (base < objectmodel < animation < the rooms of the scene library
# in their order < io < each format < the list of built-in formats), and no
# format includes another: io names no format. Every file of the scene
# library lies in a room. Privacy: a public header includes no internal one
# (RudHeaders.cmake), so that the installed headers stand on their own, and
# a header lies in an internal/ folder exactly when its first comment line
# says it is internal.
# Every fault is printed; any fault fails the check.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/RudHeaders.cmake)

set(formats_folder formats)
# The scene library's rooms, bottom to top, as its CMakeLists.txt lists them.
file(STRINGS ${SOURCE_DIR}/rudfilesdk/krudplugins/CMakeLists.txt rooms_line REGEX "^set\\(rooms ")
string(REGEX REPLACE "^set\\(rooms (.*)\\)$" "\\1" rooms "${rooms_line}")
separate_arguments(rooms)
set(layers base objectmodel animation)
foreach(room ${rooms})
  list(APPEND layers krudplugins/${room})
endforeach()
list(APPEND layers io)
list(LENGTH layers format_rank)
math(EXPR list_rank "${format_rank} + 1")

# The library of an SDK path (relative to the repository): its layer's rank
# and its name ("io", "krudplugins/<room>", the folder of a format, or the
# formats folder for the list); rank -1 for a path in no library.
function(rud_library_of path rank_out name_out)
  set(rank -1)
  set(name "")
  if(path MATCHES "^rudfilesdk/${formats_folder}/([^/]+)/")
    set(rank ${format_rank})
    set(name "${formats_folder}/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^rudfilesdk/${formats_folder}/[^/]+$")
    set(rank ${list_rank})
    set(name "${formats_folder}")
  elseif(path MATCHES "^rudfilesdk/krudplugins/([^/]+)/")
    list(FIND layers "krudplugins/${CMAKE_MATCH_1}" rank)
    set(name "krudplugins/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^rudfilesdk/([^/]+)/")
    list(FIND layers "${CMAKE_MATCH_1}" rank)
    set(name "${CMAKE_MATCH_1}")
  endif()
  set(${rank_out} ${rank} PARENT_SCOPE)
  set(${name_out} "${name}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/rudfilesdk/*.h ${SOURCE_DIR}/rudfilesdk/*.cpp)
list(SORT files)
set(faults 0)
foreach(file ${files})
  rud_library_of(${file} rank library)
  if(rank EQUAL -1)
    message("${file}: in no library of the layer order")
    math(EXPR faults "${faults} + 1")
  endif()
  set(public FALSE)
  if(file MATCHES "\\.h$")
    rud_header_is_internal(${SOURCE_DIR}/${file} internal)
    if(NOT internal)
      set(public TRUE)
    endif()
    rud_header_says_internal(${SOURCE_DIR}/${file} says_internal)
    if(NOT internal STREQUAL says_internal)
      message("${file}: its first comment line and its folder disagree on whether it is internal")
      math(EXPR faults "${faults} + 1")
    endif()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#include \"rudfilesdk/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT EXISTS ${SOURCE_DIR}/${included})
      continue()
    endif()
    rud_library_of(${included} included_rank included_library)
    if(included_rank GREATER rank OR
       (included_rank EQUAL format_rank AND rank EQUAL format_rank AND
        NOT included_library STREQUAL library))
      message("${file}: includes ${included}, of ${included_library}, which is not below ${library}")
      math(EXPR faults "${faults} + 1")
    endif()
    if(public)
      rud_header_is_internal(${SOURCE_DIR}/${included} included_internal)
      if(included_internal)
        message("${file}: a public header includes the internal header ${included}")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include faults")
endif()
list(LENGTH files count)
message("Includes of ${count} SDK files checked: none runs up a layer, across formats or from a public header into an internal one, and every internal header lies in an internal/ folder")
