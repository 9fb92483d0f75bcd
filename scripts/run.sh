#!/usr/bin/env bash
# Installs what building and running the tool needs and is missing, builds the tool and
# starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --outil
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONFIGQ7_TESTS=OFF -DCONFIGQ7_BENCH=OFF > /dev/null
cmake --build build --target configQ7 configq7-cli
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the window cannot open here. Without a screen, use build/configq7-cli --help." >&2
  exit 1
fi
exec build/ui/configQ7
