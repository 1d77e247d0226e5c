#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, all at once, from the committed seed corpus.
# New inputs go to a scratch corpus (the committed one is left alone); a finding stops
# its target and leaves the input as BUILD/findings/<target>-crash-*.
#   tests/fuzz/run.sh BUILD SECONDS
set -euo pipefail
build=${1:?build directory}
seconds=${2:?seconds per target}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/findings" "$build/corpus"
status=0
pids=()
targets=()
for exe in "$build"/fuzz_*; do
  [ -x "$exe" ] || continue
  t=$(basename "$exe")
  name=${t#fuzz_}
  mkdir -p "$build/corpus/$name"
  log="$build/findings/$name.log"
  # -timeout: one input taking 10 s is a hang; -rss_limit_mb: a runaway allocation.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" \
    "$build/corpus/$name" "$here/corpus/$name" >"$log" 2>&1 &
  pids+=($!)
  targets+=("$name")
done
for i in "${!pids[@]}"; do
  name=${targets[$i]}
  log="$build/findings/$name.log"
  if wait "${pids[$i]}"; then
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
    echo "fuzz: $name: $runs runs in ${seconds}s, $((runs / seconds)) exec/s, no finding"
  else
    echo "fuzz: $name: FINDING (see $log)"
    grep -h -m3 -E 'fuzz check failed|ERROR: |runtime error|SUMMARY' "$log" || true
    status=1
  fi
done
exit $status
