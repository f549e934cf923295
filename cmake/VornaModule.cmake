# vorna_module(<Name> FOLDER <dir> [DEPS <our modules...>] [LIBS <third-party targets...>])
# One static library from <dir>/Public and <dir>/Private, and one GoogleTest
# program from <dir>/Tests registered with CTest. Sources are globbed so that a
# new file needs no edit here.
function(vorna_module NAME)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;LIBS" ${ARGN})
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
    add_test(NAME ${NAME}Tests COMMAND ${NAME}Tests --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${NAME}Tests PROPERTIES
      ENVIRONMENT "VORNA_PROJECT_DIR=${CMAKE_SOURCE_DIR};MESA_SHADER_CACHE_DISABLE=true")
  endif()
endfunction()
