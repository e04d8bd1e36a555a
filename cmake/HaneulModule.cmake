# haneul_module(<target> [DEPS <targets/libs>...] [TEST_DEPS <targets/libs>...])
#
# Builds every *.cpp of the calling folder except *_test.cpp into a static
# library <target>, and every *_test.cpp into one test binary <target>_tests
# whose cases CTest discovers. Includes are rooted at the source tree:
# #include "engine/core/GameObject.h".
function(haneul_module target)
  cmake_parse_arguments(HM "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources "")
  set(test_sources "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  if(lib_sources)
    add_library(${target} STATIC ${lib_sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${HM_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${HM_DEPS})
  endif()

  if(HANEUL_BUILD_TESTS AND test_sources)
    add_executable(${target}_tests ${test_sources})
    target_link_libraries(${target}_tests PRIVATE ${target} ${HM_TEST_DEPS}
                          GTest::gtest GTest::gmock GTest::gtest_main)
    target_precompile_headers(${target}_tests PRIVATE <gtest/gtest.h>)
    # Discovery at test time keeps the build independent of a running database.
    gtest_discover_tests(${target}_tests
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "HANEUL_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  endif()
endfunction()
