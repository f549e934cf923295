# Build speed helpers when the machine has them.
find_program(VORNA_CCACHE ccache)
if(VORNA_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VORNA_CCACHE})
endif()
find_program(VORNA_MOLD mold)
if(VORNA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
# Every test and benchmark program links the whole engine with its debug information: compressed,
# a build tree takes a fraction of the disk and debuggers and profilers read it all the same.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,--compress-debug-sections=zlib" VORNA_LINKER_COMPRESSES_DEBUG)
if(VORNA_LINKER_COMPRESSES_DEBUG)
  add_compile_options(-gz=zlib)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# Flags for our own targets only (third-party headers come in as SYSTEM).
# -ffp-contract=off keeps float results identical on every machine: corridors are
# rebuilt on each client from replicated inputs and must match bit for bit.
set(VORNA_WARNING_FLAGS -Wall -Wextra -Werror -Wformat=2 -Wno-format-nonliteral)
set(VORNA_FP_FLAGS -ffp-contract=off -fno-fast-math)
