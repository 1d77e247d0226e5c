#!/usr/bin/env bash
# The tours in headless Chromium (tests/web/walk.cjs): builds the page with emscripten
# in WEB_BUILD (as make web does), then walks both tours there and compares them with
# the native ones; what the walk writes (PNGs, the screenshot) goes into WORK_DIR.
#   run.sh SOURCE_DIR WEB_BUILD WORK_DIR TOUR_1_EXE TOUR2_EXE
# Skipped (status 77) when emscripten, node, npm or Chromium is missing, or when the npm
# registry the page's packages come from cannot be reached.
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
# The packages are fetched only when the folder lacks them for the pinned lock file.
if ! cmp -s "$src/web/package-lock.json" "$out/npm/package-lock.json" || [ ! -d "$out/npm/node_modules" ]; then
  if ! timeout 60 npm ping --fetch-retries=0 --fetch-timeout=20000 >/dev/null 2>&1; then
    echo "web test skipped: the npm registry cannot be reached, so the page's packages cannot be fetched"
    exit 77
  fi
fi
if ! JOBS=${JOBS:-4} "$src/web/build.sh" "$out" >"$work/build.log" 2>&1; then
  # npm failing on the network (the registry went away during the build) is no fault here.
  if grep -qE 'npm (ERR|error).*(ENOTFOUND|EAI_AGAIN|ECONNREFUSED|ECONNRESET|ETIMEDOUT|ENETUNREACH)' "$work/build.log"; then
    echo "web test skipped: npm could not reach its registry ($(grep -oE 'ENOTFOUND|EAI_AGAIN|ECONNREFUSED|ECONNRESET|ETIMEDOUT|ENETUNREACH' "$work/build.log" | head -n 1))"
    exit 77
  fi
  tail -n 40 "$work/build.log"
  echo "web test: building the page failed (whole log: $work/build.log)"
  exit 1
fi
QVDSP_CHROMIUM=$chromium exec node "$src/tests/web/walk.cjs" "$out/site" "$out/npm" "$work" "$tour1" "$tour2"
