#!/usr/bin/env bash
# Builds the page: the core and the companion in WebAssembly, in one HTML file that opens
# from file:// with no server and no network (build-web/configq7.html). Installs Debian's
# emscripten first when it is missing (it stays installed).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/dependances.sh
mapfile -t a_installer < <(manquants "${paquets_page[@]}")
if [ ${#a_installer[@]} -gt 0 ]; then
  echo "Installing what building the page needs (it stays installed): ${a_installer[*]}"
  apt_root update
  apt_root install -y --no-install-recommends "${a_installer[@]}"
fi
# emscripten's optimiser needs node's acorn, which Debian keeps where a node from elsewhere
# does not look.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONFIGQ7_UI=OFF \
  -DCONFIGQ7_TESTS=OFF -DCONFIGQ7_BENCH=OFF > /dev/null
cmake --build build-web --target configq7
echo "build-web/configq7.html: $(stat -c %s build-web/configq7.html) bytes"
