include(GoogleTest)

# Each test case is its own CTest test, so a failure is named and a hang is cut short.
set(VORNA_TEST_TIMEOUT 30 CACHE STRING "Seconds one test case may run before CTest stops it")

# Engine tests run on a small project of their own, never on the game's content and ini.
set(VORNA_ENGINE_TEST_PROJECT ${CMAKE_SOURCE_DIR}/Engine/TestSupport/TestProject)

# vorna_test_program(<target> [PROJECT <dir>] [ENVIRONMENT <VAR=value>...])
# Registers every case of a GoogleTest program with CTest. The cases are listed
# when ctest runs (not at build time), and each gets the project folder (the
# engine test project unless PROJECT names another), the extra environment, the
# time-out and the program's name as a label (ctest -L VornaNetTests).
function(vorna_test_program TARGET)
  cmake_parse_arguments(ARG "" "PROJECT" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_PROJECT)
    set(ARG_PROJECT ${VORNA_ENGINE_TEST_PROJECT})
  endif()
  gtest_discover_tests(${TARGET}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    TEST_LIST ${TARGET}_CASES)
  # gtest_discover_tests flattens PROPERTIES into one list, which splits an
  # ENVIRONMENT of several variables; set them on the listed cases instead.
  set(environment VORNA_PROJECT_DIR=${ARG_PROJECT} MESA_SHADER_CACHE_DISABLE=true ${ARG_ENVIRONMENT})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_case_properties.cmake")
  file(GENERATE OUTPUT ${script} CONTENT
"if(DEFINED ${TARGET}_CASES)
  set_tests_properties(\${${TARGET}_CASES} PROPERTIES
    ENVIRONMENT [==[${environment}]==] TIMEOUT ${VORNA_TEST_TIMEOUT} LABELS ${TARGET})
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# vorna_module(<Name> FOLDER <dir> [DEPS <our modules...>] [LIBS <third-party targets...>]
#              [TEST_PROJECT <dir>] [TEST_ENVIRONMENT <VAR=value>...])
# One static library from <dir>/Public and <dir>/Private, and one GoogleTest
# program from <dir>/Tests whose cases are registered with CTest. Sources are
# globbed so that a new file needs no edit here.
function(vorna_module NAME)
  cmake_parse_arguments(ARG "" "FOLDER;TEST_PROJECT" "DEPS;LIBS;TEST_ENVIRONMENT" ${ARGN})
  set(dir ${ARG_FOLDER})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/Private/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${dir}/Public/*.h ${dir}/Private/*.h)
  add_library(${NAME} STATIC ${srcs} ${hdrs})
  target_include_directories(${NAME} PUBLIC ${dir}/Public PRIVATE ${dir}/Private)
  target_compile_options(${NAME} PRIVATE ${VORNA_WARNING_FLAGS})
  target_compile_options(${NAME} PUBLIC ${VORNA_FP_FLAGS})
  # Our modules always link whole: classes, settings and log categories register
  # themselves from static objects that nothing else references.
  foreach(dep ${ARG_DEPS})
    target_link_libraries(${NAME} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  target_link_libraries(${NAME} PUBLIC ${ARG_LIBS})

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/Tests/*.cpp)
  if(VORNA_BUILD_TESTS AND tests)
    add_executable(${NAME}Tests ${tests})
    target_include_directories(${NAME}Tests PRIVATE ${dir}/Private ${dir}/Tests)
    target_compile_options(${NAME}Tests PRIVATE ${VORNA_WARNING_FLAGS})
    target_link_libraries(${NAME}Tests PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${NAME}>"
      VornaTestMain GTest::gtest GTest::gmock)
    vorna_test_program(${NAME}Tests PROJECT "${ARG_TEST_PROJECT}" ENVIRONMENT ${ARG_TEST_ENVIRONMENT})
  endif()
endfunction()
