#!/bin/sh
# Runs a docs test with Python 3.11 or later (tomllib) and pytest; exit 77 (skipped) without them.
py=$1
shift
if ! "$py" -c 'import tomllib, pytest' 2>/dev/null; then
  echo "skipped: $py lacks tomllib (Python 3.11+) or pytest (Debian: python3-pytest)"
  exit 77
fi
exec "$py" "$@"
