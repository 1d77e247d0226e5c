#!/usr/bin/env bash
# The tours in headless Chromium (tests/web/walk.cjs): builds the page with emscripten
# in WEB_BUILD (as make web does), then walks both tours there and compares them with
# the native ones; what the walk writes (PNGs, the screenshot) goes into WORK_DIR.
#   run.sh SOURCE_DIR WEB_BUILD WORK_DIR TOUR_1_EXE TOUR2_EXE
# Skipped (status 77) when emscripten, node, npm or Chromium is missing.
set -euo pipefail
src=$1 out=$2 work=$3 tour1=$4 tour2=$5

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

mkdir -p "$out" "$work"
# One build at a time in the shared folder (two build trees tested at once).
exec 9>"$out/.lock"
flock 9
if ! JOBS=${JOBS:-4} "$src/web/build.sh" "$out" >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "web test: building the page failed (whole log: $work/build.log)"
  exit 1
fi
QVDSP_CHROMIUM=$chromium exec node "$src/tests/web/walk.cjs" "$out/site" "$out/npm" "$work" "$tour1" "$tour2"
