#!/usr/bin/env bash
# Installs the built tree into a scratch prefix, then builds the example consumer against
# it twice: once with find_package(qvdsp), once with pkg-config. Both must run and pass.
# Usage: consumer_test.sh <source dir> <build dir> <scratch dir>
set -euo pipefail
src=$1 build=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in include/qvdsp/qv.hpp lib/libqvdsp.a lib/cmake/qvdsp/qvdspConfig.cmake \
         lib/pkgconfig/qvdsp.pc bin/tour_1 bin/tour2; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done

cmake -S "$src/examples/consumer" -B "$scratch/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/cmake-build" >/dev/null
"$scratch/cmake-build/consumer"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
c++ -std=c++20 "$src/examples/consumer/main.cpp" $(pkg-config --cflags --libs qvdsp) -o "$scratch/consumer-pc"
"$scratch/consumer-pc"
