# Build speed helpers when the machine has them.
find_program(VORNA_CCACHE ccache)
if(VORNA_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VORNA_CCACHE})
endif()
find_program(VORNA_MOLD mold)
if(VORNA_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Flags for our own targets only (third-party headers come in as SYSTEM).
# -ffp-contract=off keeps float results identical on every machine: corridors are
# rebuilt on each client from replicated inputs and must match bit for bit.
set(VORNA_WARNING_FLAGS -Wall -Wextra -Werror -Wformat=2 -Wno-format-nonliteral)
set(VORNA_FP_FLAGS -ffp-contract=off -fno-fast-math)
