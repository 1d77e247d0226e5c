#!/usr/bin/env bash
# Makes one PNG per --screen mode of a plot screen, for the README: what a person sees
# in a desktop window, in a sixel terminal, as text in a terminal, as a PNG file, and
# with none. Everything runs on an X display of its own (Xvfb).
#
#   screen/tools/make_mode_images.sh OUTDIR [--keys LINES] COMMAND [ARGS...]
#
# COMMAND is started once per mode with --screen=MODE added; LINES (default "1", the
# answer that brings up option 1 of tour_1) are typed before the plot screen shows.
# For the README images of TOUR_1 option 1, from the top of the repository:
#
#   screen/tools/make_mode_images.sh docs/images build/demo/tour_1
#
# Where tour_1 and tour2 both sit in COMMAND's directory, it also captures the text
# screen of TOUR_1 option 41 and TOUR2 option 42 in an xterm of 80x24 and of 120x40,
# and of TOUR_1 option 53 at 80x24.
#
# Needs (Debian): xvfb xterm xdotool imagemagick fonts-dejavu-core.
# Writes OUTDIR/screen-{window,sixel,text,png,none}.png, and
# OUTDIR/text-{tour1-41,tour2-42}-{80x24,120x40}.png and OUTDIR/text-tour1-53-80x24.png.
set -euo pipefail

usage() { sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[ $# -ge 2 ] || usage
out=$1; shift
keys=1
if [ "$1" = "--keys" ]; then keys=$2; shift 2; fi
[ $# -ge 1 ] || usage
cmd=("$@")
for tool in Xvfb xterm xdotool import; do
  command -v "$tool" >/dev/null || { echo "make_mode_images: $tool is not installed" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# An X display nobody uses.
n=120
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 200); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "make_mode_images: Xvfb did not start on :$n" >&2; exit 1; }

window_of() {  # the visible window of a process, waiting for it
  timeout 10 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1
}

type_keys() {  # window, lines...: xterm takes only real (XTEST) keys: focus it first
  local id=$1; shift
  xdotool windowfocus "$id" 2>/dev/null || true
  sleep 0.3
  for line in "$@"; do
    [ -n "$line" ] && xdotool type --delay 30 "$line"
    xdotool key Return
    sleep 0.5
  done
}

# png: the file the program writes.
printf '%s\n\n6\n' "$keys" | "${cmd[@]}" --screen=png:"$tmp/png" >/dev/null || true
cp "$(ls "$tmp"/png/*.png | head -1)" "$out/screen-png.png"

# window: a screenshot of the program's own window.
{ printf '%s\n' "$keys"; sleep 15; } | "${cmd[@]}" --screen=window >/dev/null 2>&1 &
app=$!  # the program, the last command of the pipeline
pids+=($app)
id=$(window_of "$app")
sleep 1
import -window "$id" "$out/screen-window.png"
kill "$app" 2>/dev/null || true

# sixel, text and none: a terminal running the program, the screen when it shows.
shoot_terminal() {  # mode, xterm options...
  local mode=$1; shift
  xterm "$@" -e "${cmd[@]}" --screen="$mode" &
  local term=$!
  pids+=($term)
  local id; id=$(window_of "$term")
  sleep 1
  type_keys "$id" $keys
  sleep 2
  import -window "$id" "$out/screen-$mode.png"
  kill "$term" 2>/dev/null || true
}
shoot_terminal sixel -ti vt340 -geometry 110x40
shoot_terminal text -fa 'DejaVu Sans Mono' -fs 9 -geometry 80x30
shoot_terminal none -fa 'DejaVu Sans Mono' -fs 9 -geometry 80x30

# The text screen of two tour options at two terminal sizes.
shoot_text() {  # program, name, geometry, lines...
  local program=$1 name=$2 geometry=$3; shift 3
  xterm -fa 'DejaVu Sans Mono' -fs 9 -geometry "$geometry" -e "$program" --screen=text &
  local term=$!
  pids+=($term)
  local id; id=$(window_of "$term")
  sleep 1
  type_keys "$id" "$@"
  sleep 2
  import -window "$id" "$out/text-$name-$geometry.png"
  kill "$term" 2>/dev/null || true
}
bin=$(dirname "${cmd[0]}")
if [ -x "$bin/tour_1" ] && [ -x "$bin/tour2" ]; then
  for geometry in 80x24 120x40; do
    shoot_text "$bin/tour_1" tour1-41 "$geometry" 4 41
    shoot_text "$bin/tour2" tour2-42 "$geometry" 4 42
  done
  shoot_text "$bin/tour_1" tour1-53 80x24 5 53
fi

ls -1 "$out"/screen-*.png "$out"/text-*.png 2>/dev/null
