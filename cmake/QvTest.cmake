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

# qv_cuda_table_test(TARGET target PTX name)
#
# Makes TARGET a test of a kernel table's CUDA side (tests/support/cuda_table_checks.h): it
# carries the PTX module that qv_cuda_ptx made under PTX as its "DIALOGEXT" 136 resource,
# with QV_CARRIES_PTX defined, when there is one, and runs on the fake CUDA driver.
function(qv_cuda_table_test)
  cmake_parse_arguments(ARG "" "TARGET;PTX" "" ${ARGN})
  qv_ptx_resources(NAME ${ARG_PTX} TARGET ${ARG_TARGET} RESOURCES_VAR ptx)
  if(ptx)
    qv_embed_resources(TARGET ${ARG_TARGET} RESOURCES ${ptx})
    target_compile_definitions(${ARG_TARGET} PRIVATE QV_CARRIES_PTX=1)
  endif()
  target_link_libraries(${ARG_TARGET} PRIVATE qv_fake_cuda_record)
  target_compile_definitions(${ARG_TARGET} PRIVATE
    QV_FAKE_CUDA_DRIVER="$<TARGET_FILE:qv_fake_cuda_driver>")
  add_dependencies(${ARG_TARGET} qv_fake_cuda_driver)
endfunction()
