#!/usr/bin/env bash
# Installs the Debian packages qvdsp needs, if any are missing.
#   tools/deps.sh build   what building the library and the tours needs
#   tools/deps.sh test    that, plus the test and benchmark libraries and the tools the
#                         presenter tests drive (the list in .ci/packages)
#   tools/deps.sh web     what building the tours for the browser needs (make web)
#   tools/deps.sh docs    what building the reference site needs (make docs)
#   tools/deps.sh cross   the cross compilers, qemu user emulation and GoogleTest's sources
#                         (make test-cross)
# As root it runs apt-get; otherwise it uses sudo when that needs no password, and else
# prints the command to run. Missing optional packages only warn; the build finds out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=(build-essential cmake pkg-config libpng-dev libsdl2-dev)
test=(googletest libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev libkissfft-dev)
web=(emscripten)
docs=(python3-dev pybind11-dev python3-numpy python3-sphinx furo python3-matplotlib)
cross=(build-essential cmake googletest qemu-user-static g++-aarch64-linux-gnu g++-s390x-linux-gnu
       g++-arm-linux-gnueabihf g++-i686-linux-gnu)

wanted=("${build[@]}")
if [ "${1:-build}" = cross ]; then
  wanted=("${cross[@]}")
fi
if [ "${1:-build}" = web ]; then
  wanted+=("${web[@]}")
fi
if [ "${1:-build}" = docs ]; then
  wanted+=("${docs[@]}")
fi
if [ "${1:-build}" = test ]; then
  wanted+=("${test[@]}")
  while read -r p _; do
    case "$p" in ''|\#*) ;; *) wanted+=("$p") ;; esac
  done < .ci/packages
fi

command -v dpkg-query >/dev/null 2>&1 || exit 0   # not a Debian system: nothing to check
missing=()
# npm comes with some builds of node itself; Debian's own node needs the npm package.
if [ "${1:-build}" = test ] || [ "${1:-build}" = web ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "qvdsp: installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo)
else
  echo "qvdsp: cannot install them here; run: sudo apt-get install -y ${missing[*]}" >&2
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -q
"${run[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
