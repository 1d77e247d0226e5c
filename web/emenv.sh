# Sourced by web/build.sh and tests/wasm/run.sh, with $out set to their build folder:
# checks for Debian's emscripten and npm, and points emscripten at a configuration and a
# cache of the project's own.
for tool in emcmake em++ npm; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "web: $tool not found (Debian: apt-get install emscripten npm)" >&2
    exit 1
  }
done

# Debian's emscripten loads its node modules from /usr/share/nodejs, and its own
# configuration keeps the cache frozen in /usr/share: a configuration of our own lets
# it build the system libraries into our cache instead.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_CACHE=${QVDSP_EM_CACHE:-${XDG_CACHE_HOME:-${HOME:-$out}/.cache}/qvdsp/emscripten}
export EM_CONFIG=$out/emscripten.conf
debian_config=$(dirname "$(readlink -f "$(command -v em++)")")/.emscripten
if [ -f "$debian_config" ]; then
  grep -v '^FROZEN_CACHE' "$debian_config" > "$EM_CONFIG.new"
else
  : > "$EM_CONFIG.new"
fi
echo "FROZEN_CACHE = False" >> "$EM_CONFIG.new"
mv "$EM_CONFIG.new" "$EM_CONFIG"
export EMCC_CORES=${EMCC_CORES:-$jobs}  # its system libraries built with no more jobs than ours
mkdir -p "$EM_CACHE"
