#!/usr/bin/env bash
# Installs what the build needs, then builds the Debian package of this tree:
# build-paquet/configq7_VERSION_ARCH.deb, with only what the package holds (no tests, no
# benchmarks). With --install, installs it too, through apt (and sudo when not root).
set -euo pipefail
cd "$(dirname "$0")/.."
installe=false
case "${1:-}" in
    "") ;;
    --install) installe=true ;;
    *) echo "usage: scripts/package.sh [--install]" >&2; exit 2 ;;
esac
scripts/setup.sh
cmake -S . -B build-paquet -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONFIGQ7_TESTS=OFF \
    -DCONFIGQ7_BENCH=OFF > /dev/null
cmake --build build-paquet --target package
paquet=$(ls build-paquet/configq7_*.deb)
echo "$paquet"
if $installe; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$paquet"
fi
