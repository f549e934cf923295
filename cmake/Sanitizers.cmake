# -DVORNA_SANITIZE=address,undefined builds everything with those sanitizers
# (scripts/build.sh and scripts/test.sh take it from the environment variable
# of the same name and use build-sanitize/). Any finding fails the run:
# undefined behaviour aborts, and a leak fails the process at exit. ctest
# hands the options below to every test it starts.
set(VORNA_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined (empty: none)")
if(VORNA_SANITIZE)
  add_compile_options(-fsanitize=${VORNA_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VORNA_SANITIZE})
  # GCC 12's flow analysis under the sanitizers reports uninitialised members inside libstdc++'s
  # <regex> and <functional> that are not; the plain build keeps the warning.
  list(APPEND VORNA_WARNING_FLAGS -Wno-maybe-uninitialized)

  # SDL loads the GL driver (Mesa, with LLVM for llvmpipe) and unloads it before LeakSanitizer
  # looks at exit: what the driver's globals still held then shows as leaks in unknown modules.
  # Preloaded, the driver stays mapped, its memory is reachable, and anything it really leaks has
  # a library name for cmake/LeakSuppressions.txt. The preload precedes the sanitizer's runtime in
  # the library order, which the runtime is told to accept.
  set(driver_dir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
  set(driver_libs "")
  foreach(lib dri/swrast_dri.so libGLX_mesa.so.0 libEGL_mesa.so.0 libGL.so.1 libEGL.so.1)
    if(EXISTS ${driver_dir}/${lib})
      list(APPEND driver_libs ${driver_dir}/${lib})
    endif()
  endforeach()
  list(JOIN driver_libs " " driver_preload)

  set(VORNA_SANITIZER_ENV ${CMAKE_BINARY_DIR}/SanitizerEnvironment.cmake)
  file(WRITE ${VORNA_SANITIZER_ENV}
    "set(ENV{ASAN_OPTIONS} \"detect_leaks=1:verify_asan_link_order=0\")\n"
    "set(ENV{LSAN_OPTIONS} \"suppressions=${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.txt:print_suppressions=0\")\n"
    "set(ENV{UBSAN_OPTIONS} \"print_stacktrace=1:halt_on_error=1\")\n"
    "set(ENV{LD_PRELOAD} \"${driver_preload}\")\n")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${VORNA_SANITIZER_ENV})
endif()
