# -DVORNA_SANITIZE=address,undefined builds everything with those sanitizers
# (scripts/build.sh and scripts/test.sh take it from the environment variable
# of the same name and use build-sanitize/). Any finding fails the run:
# undefined behaviour aborts, and a leak fails the process at exit. ctest
# hands the options below to every test it starts.
set(VORNA_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined (empty: none)")
if(VORNA_SANITIZE)
  # Line tables are all a finding's stack needs: the build takes less time and disk than with full
  # debug information.
  add_compile_options(-fsanitize=${VORNA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=${VORNA_SANITIZE})
  # GCC 12's flow analysis under the sanitizers reports uninitialised members inside libstdc++'s
  # <regex> and <functional> that are not; the plain build keeps the warning.
  list(APPEND VORNA_WARNING_FLAGS -Wno-maybe-uninitialized)

  # Under the address sanitizer the renderer keeps the GL driver loaded to the end
  # (Render/Private/GraphicsDriverPin.h), so that the leak check at exit sees what it still holds.
  # Sanitized code runs about three times slower: so may each test case.
  set(VORNA_TEST_TIMEOUT 90 CACHE STRING "Seconds one test case may run before CTest stops it")

  set(VORNA_SANITIZER_ENV ${CMAKE_BINARY_DIR}/SanitizerEnvironment.cmake)
  file(WRITE ${VORNA_SANITIZER_ENV}
    "set(ENV{ASAN_OPTIONS} \"detect_leaks=1\")\n"
    "set(ENV{LSAN_OPTIONS} \"suppressions=${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.txt:print_suppressions=0\")\n"
    "set(ENV{UBSAN_OPTIONS} \"print_stacktrace=1:halt_on_error=1\")\n")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${VORNA_SANITIZER_ENV})
endif()
