# Helpers that keep each folder's CMakeLists.txt to a line or two.
# Sources are gathered by glob so that adding a file needs no edit here.

# rud_add_sdk_library(<target> [DEPENDS <targets...>] [LIBS <system libs...>])
# One static library from the *.cpp files of the calling folder. Headers are
# included as <rudfilesdk/<folder>/<file>.h> from the repository root.
function(rud_add_sdk_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY RUD_SDK_LIBRARIES ${target})
endfunction()

# rud_add_test_suite(<name> DEPENDS <targets...>)
# One GoogleTest executable test_<name> from tests/<name>/*.cpp (the calling
# folder), registered with CTest test by test.
function(rud_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  foreach(dependency ${ARG_DEPENDS})
    if(NOT TARGET ${dependency})
      return()
    endif()
  endforeach()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    RUD_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
endfunction()
