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
# The README's size of the page, and gzipped, within 5 %.
page=$source/build-web/configq7.html
read -r mo ko < <(sed -n 's/.*of \([0-9.]*\) MB (\([0-9]*\) KB gzipped).*/\1 \2/p' "$source/README.md")
taille=$(stat -c %s "$page")
compresse=$(gzip -9 -c "$page" | wc -c)
if [ -n "${mo:-}" ] && awk -v a="$taille" -v b="$compresse" -v m="$mo" -v k="$ko" \
    'BEGIN { exit !(a > m * 1e6 * 0.95 && a < m * 1e6 * 1.05 && b > k * 1e3 * 0.95 && b < k * 1e3 * 1.05) }'; then
    echo "ok   the README's size holds: $mo MB, $ko KB gzipped ($taille and $compresse bytes)"
else
    echo "FAIL the README's size holds: ${mo:-?} MB, ${ko:-?} KB gzipped ($taille and $compresse bytes)"
    exit 1
fi
# Debian's selenium, whatever python3 comes first in PATH.
exec /usr/bin/python3 -B "$source/tests/web/page_test.py" "$source/build-web/configq7.html" "$2"
