#!/usr/bin/env bash
# Builds the tours' page into OUT/site (default: build-web/site): both programs compiled
# to WebAssembly with Debian's emscripten, the page's files, and xterm.js installed from
# the npm registry as pinned by web/package-lock.json.
#   web/build.sh [OUT]
# Emscripten's system libraries are built once into a cache outside the repository
# (QVDSP_EM_CACHE, default ~/.cache/qvdsp/emscripten).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

source "$root/web/emenv.sh"

emcmake cmake -S "$root" -B "$out/cmake" -C "$root/web/cache.cmake" -DQVDSP_WEB_SITE="$out/site" >"$out/configure.log" 2>&1 || {
  cat "$out/configure.log" >&2
  exit 1
}
cmake --build "$out/cmake" -j "$jobs" --target web_site

# xterm.js (and the test's browser driver) exactly as the lock file pins them; the
# install is redone only when the lock file has changed.
npm_dir=$out/npm
if ! cmp -s "$root/web/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp "$root/web/package.json" "$root/web/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
xterm=$npm_dir/node_modules/@xterm/xterm
cp "$xterm/lib/xterm.js" "$xterm/css/xterm.css" "$out/site/"
cp "$xterm/LICENSE" "$out/site/xterm.LICENSE.txt"

# The reference pages (make docs), when they have been built: the page links to them.
if [ -f "$root/build-docs/html/index.html" ]; then
  rm -rf "$out/site/reference"
  cp -r "$root/build-docs/html" "$out/site/reference"
fi

echo "web: the page is in $out/site (index.html, tour_1.*, tour2.*)"
