#!/usr/bin/env bash
# Builds the page with scripts/web.sh, then drives it in headless Chromium from file://
# against the native companion. Usage: page_test.sh SOURCES NATIVE-CONFIGQ7-CLI
set -u
source=$(cd "$1" && pwd)
mkdir -p "$source/build-web"
if ! "$source/scripts/web.sh" > "$source/build-web/web.log" 2>&1; then
    echo "FAIL scripts/web.sh builds the page"
    tail -n 30 "$source/build-web/web.log"
    exit 1
fi
echo "ok   scripts/web.sh builds the page ($(stat -c %s "$source/build-web/configq7.html") bytes)"
# Debian's selenium, whatever python3 comes first in PATH.
exec /usr/bin/python3 "$source/tests/web/page_test.py" "$source/build-web/configq7.html" "$2"
