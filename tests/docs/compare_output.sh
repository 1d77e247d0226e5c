#!/bin/sh
# Runs PROGRAM and compares what it prints with EXPECTED, line by line (trailing blanks aside).
#   compare_output.sh PROGRAM EXPECTED
set -e
got=$("$1" | sed 's/[[:space:]]*$//')
want=$(sed 's/[[:space:]]*$//' "$2")
if [ "$got" != "$want" ]; then
  echo "the examples printed something else than their pages say:"
  printf '%s\n' "$want" > "${TMPDIR:-/tmp}/qv_docs_expected.$$"
  printf '%s\n' "$got" | diff "${TMPDIR:-/tmp}/qv_docs_expected.$$" - || true
  rm -f "${TMPDIR:-/tmp}/qv_docs_expected.$$"
  exit 1
fi
echo "the examples print what their pages say"
