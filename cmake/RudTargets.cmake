# Helpers that keep each folder's CMakeLists.txt to a line or two.
# Sources are gathered by glob so that adding a file needs no edit here.

include(RudHeaders)

# SDK libraries are always linked whole: a library hands rows to tables of
# the layers below it (the built-in class list, for one) from objects at
# namespace scope, which a plain static link would drop when nothing else
# in their file is referenced.
# Installed, the libraries are the package's targets rudsdk::<library>.
function(rud_whole_archive out)
  set(items)
  foreach(library ${ARGN})
    list(APPEND items "$<BUILD_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>>"
                      "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,rudsdk::${library}>>")
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# rud_add_sdk_library(<target> [FOLDERS <subfolders...>] [DEPENDS <targets...>]
#                     [LIBS <system libs...>])
# One static library from the *.cpp files of the calling folder and of the
# named subfolders, with the headers there and in their internal/ folders.
# Headers are included as <rudfilesdk/<folder>/<file>.h> from the
# repository root; the public ones (RudHeaders.cmake) are the
# library's HEADERS file set, which the install copies, and the internal
# ones stay private sources.
function(rud_add_sdk_library target)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS;LIBS" ${ARGN})
  set(sources)
  set(headers)
  foreach(folder . ${ARG_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB folder_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
                                               ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/internal/*.h)
    list(APPEND sources ${folder_sources})
    list(APPEND headers ${folder_headers})
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(public_headers)
  set(internal_headers)
  foreach(header ${headers})
    rud_header_is_internal(${header} internal)
    if(internal)
      list(APPEND internal_headers ${header})
    else()
      list(APPEND public_headers ${header})
    endif()
  endforeach()
  add_library(${target} STATIC ${sources} ${internal_headers})
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}
                 FILES ${public_headers})
  # Internal headers are found from the same root inside the tree.
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  # A layer without code yet has no library; its dependants skip it.
  set(present)
  foreach(dependency ${ARG_DEPENDS})
    if(TARGET ${dependency})
      list(APPEND present ${dependency})
    endif()
  endforeach()
  rud_whole_archive(depends ${present})
  target_link_libraries(${target} PUBLIC ${depends} ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY RUD_SDK_LIBRARIES ${target})
endfunction()

# rud_add_test_suite(<name> [FOLDERS <subfolders...>] DEPENDS <targets...>)
# One GoogleTest executable test_<name> from tests/<name>/*.cpp (the calling
# folder) and the named subfolders' *.cpp, registered with CTest test by
# test.
function(rud_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS" ${ARGN})
  set(sources)
  foreach(folder . ${ARG_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  foreach(dependency ${ARG_DEPENDS})
    if(NOT TARGET ${dependency})
      return()
    endif()
  endforeach()
  add_executable(test_${name} ${sources})
  set(depends)
  foreach(dependency ${ARG_DEPENDS})
    get_target_property(type ${dependency} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND dependency MATCHES "^rud")
      rud_whole_archive(whole ${dependency})
      list(APPEND depends ${whole})
    else()
      list(APPEND depends ${dependency})
    endif()
  endforeach()
  target_link_libraries(test_${name} PRIVATE ${depends} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    RUD_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    RUD_FUZZ_CORPUS_DIR="${PROJECT_SOURCE_DIR}/fuzz/corpus")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
endfunction()
