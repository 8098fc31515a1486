# One static library per source folder. Sources are the folder's .cpp files
# and those of the sub-folders named in SUBFOLDERS (a large folder grouped by
# phase or by part stays one target); every target names exactly the targets
# it uses, so the graph stays acyclic.
function(ovq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBFOLDERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBFOLDERS)
    file(GLOB sub_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${sub_sources})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest.
function(ovq_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ovq_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${OVQ_RUNTIME_DIR}
                       PROPERTIES ENVIRONMENT "OVQ_RUNTIME_DIR=${OVQ_RUNTIME_DIR}"
                       DISCOVERY_TIMEOUT 60)
endfunction()

# One libFuzzer program per reader of outside input (fuzz build only): the
# folder's <name>.cpp holding LLVMFuzzerTestOneInput, over the shared fuzz
# platform.
function(ovq_fuzzer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ovq_fuzz_support)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
