#!/usr/bin/env bash
# The library's fast-path tests compiled to WebAssembly with Debian's emscripten, as the
# tours' page is, and run under node: the float transforms' bits against the defined order
# and the double ones within their bound, on the kernels a WebAssembly build runs.
#   tests/wasm/run.sh [OUT]     (default build-wasm-test)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mkdir -p "${1:-$root/build-wasm-test}" && cd "${1:-$root/build-wasm-test}" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
source "$root/web/emenv.sh"

tests="fast_paths_tests spectral_fft_fast_tests spectral_spectrum_fast_tests
  spectral_window_fast_tests filtering_fast_test correlation_fast_tests"
# The tests are listed by running them (PRE_TEST), not at link time: node runs them, and
# memory may grow past emscripten's initial 16 MiB.
emcmake cmake -S "$root" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DQVDSP_DSP_ONLY=ON \
  -DQVDSP_BUILD_BENCH=OFF -DQVDSP_GTEST_SOURCE=/usr/src/googletest \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST -DCMAKE_CXX_FLAGS=-fexceptions \
  "-DCMAKE_EXE_LINKER_FLAGS=-fexceptions -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB" \
  >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; exit 1; }
# shellcheck disable=SC2086
cmake --build "$out/cmake" -j "$jobs" --target $tests

# Node's own fetch would be taken for loading the .wasm file by this emscripten's loader.
failed=0
for t in $tests; do
  if node --no-experimental-fetch "$out/cmake/tests/$t.js" --gtest_brief=1 >"$out/$t.log" 2>&1; then
    echo "wasm: $t passed ($(grep -o '[0-9]* tests\?\.' "$out/$t.log" | tail -1 | tr -d .))"
  else
    grep -v '^var Module' "$out/$t.log" | tail -40 >&2
    echo "wasm: $t FAILED" >&2
    failed=1
  fi
done
exit $failed
