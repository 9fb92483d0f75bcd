#!/usr/bin/env bash
# Installs the test kit where it is missing (and says so; it stays installed), then builds
# and runs every test: a release build (with the end-to-end test in a real X server) and an
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
# French, the source language, whatever the caller's; the tests of other languages set theirs.
export LC_ALL=C
unset LANGUAGE
jobs=$(nproc)

echo "== release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONFIGQ7_TESTS=ON -DCONFIGQ7_BENCH=ON > /dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCONFIGQ7_SANITIZE=ON \
  -DCONFIGQ7_BENCH=OFF > /dev/null
cmake --build build-asan -j "$jobs"
# Leaks inside the system's font and display libraries are not ours to fix.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -LE 'e2e|package|portabilite|nouvelle_langue|page')
