#!/usr/bin/env bash
# The tours in headless Chromium (tests/web/walk.cjs): builds the page with emscripten
# into BINARY_DIR/web, then walks both tours there and compares with the native ones.
#   run.sh SOURCE_DIR BINARY_DIR TOUR_1_EXE TOUR2_EXE
# Skipped (status 77) when emscripten, node, npm or Chromium is missing.
set -euo pipefail
src=$1 bin=$2 tour1=$3 tour2=$4

chromium=${QVDSP_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
for tool in em++ node npm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "web test skipped: $tool not found (Debian: emscripten, nodejs, npm)"
    exit 77
  fi
done
if [ -z "$chromium" ]; then
  echo "web test skipped: chromium not found (Debian: chromium; or set QVDSP_CHROMIUM)"
  exit 77
fi

out=$bin/web
mkdir -p "$out"
if ! JOBS=${JOBS:-4} "$src/web/build.sh" "$out" >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  echo "web test: building the page failed (whole log: $out/build.log)"
  exit 1
fi
QVDSP_CHROMIUM=$chromium exec node "$src/tests/web/walk.cjs" "$out/site" "$out/npm" "$out/test" "$tour1" "$tour2"
