#!/usr/bin/env bash
# Builds the page with scripts/web.sh (a second call only rebuilds), then drives it in
# headless Firefox from file:// against the native companion.
# Usage: page_firefox_test.sh SOURCES NATIVE-CONFIGQ7-CLI
set -u
source=$(cd "$1" && pwd)
mkdir -p "$source/build-web"
if ! "$source/scripts/web.sh" > "$source/build-web/web-firefox.log" 2>&1; then
    echo "FAIL scripts/web.sh builds the page"
    tail -n 30 "$source/build-web/web-firefox.log"
    exit 1
fi
exec /usr/bin/python3 -B "$source/tests/web/page_firefox_test.py" "$source/build-web/configq7.html" "$2"
