#!/usr/bin/env bash
# Builds the reference site: the pages made from docs/reference/*.toml, the figures computed
# by the Python module of BUILD, and Sphinx's HTML with every warning an error.
#   tools/docs.sh BUILD OUT [BUILDER]      (HTML into OUT/html; BUILDER e.g. doctest)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
builder=${3:-html}
py=${PYTHON:-/usr/bin/python3}
module=$build/python/module
ls "$module"/qvdsp*.so >/dev/null 2>&1 || {
  echo "docs: no Python module in $module (build the target qvdsp_python first)" >&2
  exit 1
}
"$py" "$root/tools/docgen.py" --check --rst "$out/src"
PYTHONPATH=$module MPLCONFIGDIR=$out/mpl "$py" "$root/tools/docgen_figures.py" "$out/src/_figures"
PYTHONPATH=$module PYTHONDONTWRITEBYTECODE=1 "$py" -m sphinx -W --keep-going -n -q -b "$builder" -d "$out/doctrees" \
  "$out/src" "$out/$builder"
if [ "$builder" = html ]; then
  echo "docs: $(find "$out/html/reference" -name 'qv*.html' | wc -l) routine pages," \
       "$(ls "$out/src/_figures" | wc -l) figures in $out/html"
fi
