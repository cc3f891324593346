# orvelt_program(name SOURCES ... LIBS ...): a program of the suite, built into the program folder.
function(orvelt_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVELT_BIN_DIR})
  add_dependencies(${name} share_files)
endfunction()

# With ORVELT_TEST_PCH the test programs share one precompiled GoogleTest header. Its host has the
# same definitions as every test program; position-independent code throughout, as the Qt tests
# need it and a precompiled header must be used with the setting it was made with.
if(ORVELT_TEST_PCH)
  # CMake needs a source of the host's own besides the header.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/orvelt_test_pch.cpp CONTENT "")
  add_library(orvelt_test_pch OBJECT ${CMAKE_BINARY_DIR}/orvelt_test_pch.cpp)
  target_link_libraries(orvelt_test_pch PRIVATE GTest::gtest)
  target_compile_definitions(orvelt_test_pch PRIVATE
    ORVELT_BIN_DIR="${ORVELT_BIN_DIR}" ORVELT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(orvelt_test_pch PRIVATE -fPIC)
  target_precompile_headers(orvelt_test_pch PRIVATE <gtest/gtest.h>)
endif()

# orvelt_test(name SOURCES ... LIBS ... [DEPENDS programs...]): a GoogleTest executable run by CTest.
# Tests find the program folder through ORVELT_BIN_DIR and their fixtures through
# ORVELT_SOURCE_DIR; windows run on Qt's offscreen platform.
function(orvelt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ORVELT_BIN_DIR="${ORVELT_BIN_DIR}" ORVELT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ORVELT_TEST_PCH)
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} REUSE_FROM orvelt_test_pch)
  endif()
  add_dependencies(${name} share_files)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# orvelt_benchmark(name SOURCES ... LIBS ...): a Google Benchmark executable (built, not run by CTest).
function(orvelt_benchmark name)
  if(NOT ORVELT_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    ORVELT_BIN_DIR="${ORVELT_BIN_DIR}" ORVELT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()
