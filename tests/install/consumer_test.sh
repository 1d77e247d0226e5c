#!/usr/bin/env bash
# The install as a newcomer makes it: a build tree of its own in which only tour_1 is built
# (what make tour1 leaves), installed once with cmake --install (what was built, and no
# error for tour2) and once with make install (which builds tour2 first); then the example
# consumer built against the second install twice, with find_package(qvdsp) and with
# pkg-config. All must run and pass.
# Usage: consumer_test.sh <source dir> <scratch dir> <C++ compiler> [jobs]
set -euo pipefail
src=$1 scratch=$2 cxx=$3 jobs=${4:-4}
# Run from make test, the make below must not inherit that make's BUILD or CMAKE_FLAGS.
unset MAKEFLAGS MFLAGS MAKELEVEL
rm -rf "$scratch"
mkdir -p "$scratch"
build=$scratch/build
flags="-DCMAKE_CXX_COMPILER=$cxx -DQVDSP_BUILD_TESTS=OFF -DQVDSP_BUILD_BENCH=OFF -DQVDSP_BUILD_PYTHON=OFF"

make -s -C "$src" configure BUILD="$build" CMAKE_FLAGS="$flags" >"$scratch/configure.log"
cmake --build "$build" -j "$jobs" --target tour_1 >"$scratch/build.log"

expect_files() {
  local prefix=$1
  shift
  for f in "$@"; do
    [ -e "$prefix/$f" ] || { echo "missing after install into $prefix: $f"; exit 1; }
  done
}
package=(include/qvdsp/qv.hpp lib/libqvdsp.a lib/cmake/qvdsp/qvdspConfig.cmake lib/pkgconfig/qvdsp.pc)

cmake --install "$build" --prefix "$scratch/built-only" >/dev/null
expect_files "$scratch/built-only" "${package[@]}" bin/tour_1
[ ! -e "$scratch/built-only/bin/tour2" ] || { echo "tour2 installed though never built"; exit 1; }

prefix=$scratch/prefix
make -s -C "$src" install BUILD="$build" CMAKE_FLAGS="$flags" JOBS="$jobs" PREFIX="$prefix" >"$scratch/install.log"
expect_files "$prefix" "${package[@]}" bin/tour_1 bin/tour2

cmake -S "$src/examples/consumer" -B "$scratch/cmake-build" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-build" >/dev/null
"$scratch/cmake-build/consumer"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
"$cxx" -std=c++20 "$src/examples/consumer/main.cpp" $(pkg-config --cflags --libs qvdsp) -o "$scratch/consumer-pc"
"$scratch/consumer-pc"
