# qv_add_test(NAME [OWN_MAIN] SOURCES... LIBS ...): one GoogleTest executable per layer,
# every test case registered with ctest. With OWN_MAIN the executable's sources hold its
# main, which registers what the executable needs (a kernel catalogue, a product) before
# the tests run, as a deliverable's composition root does at its entry point.
function(qv_add_test name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
