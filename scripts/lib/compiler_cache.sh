# Sourced by scripts/setup and scripts/test: every build goes through ccache, so a
# second build of the same sources (a re-run, another build folder of the same
# checkout) costs little. Sets `launcher`, the CMake arguments that turn it on.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Three builds of the core (release, address, thread) fit with room to spare.
  ccache --max-size=8G >/dev/null 2>&1 || true
  # The tests' precompiled header (CMakeLists.txt) is cached only with these.
  ccache --set-config=sloppiness=pch_defines,time_macros >/dev/null 2>&1 || true
fi
