#!/usr/bin/env bash
# A manual page for a catalogue whose word for "Usage" is its own: the synopsis is there all
# the same, as it is for French.
# Usage: page_test.sh CLI CATALOGUES
set -u
cli=$1 catalogues=$2
. "$(dirname "$0")/../../scripts/verifie.sh"
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
# A program whose help speaks a language help2man knows nothing of.
cat > "$d/configq7-cli" <<'PROG'
#!/bin/sh
case "$1" in
--version) echo "configq7-cli 1.0.0" ;;
*) printf 'Aufruf: configq7-cli BEFEHL ...\nBereitet den Block vor.\n\nBefehle:\n  new DATEI   schreibt\n' ;;
esac
PROG
chmod +x "$d/configq7-cli"
page=$(dirname "$0")/../../packaging/page-de-manuel.sh
sh "$page" "$d/configq7-cli" xx 1.0.0 "$catalogues" "$d/xx.1.gz"
verifie "a language's own word for Usage: the synopsis is made" \
    sh -c 'zcat "$0" | grep -A1 "^\.SH SYNOPSIS" | grep -q "^\.B configq7-cli"' "$d/xx.1.gz"
sh "$page" "$cli" fr 1.0.0 "$catalogues" "$d/fr.1.gz"
verifie "French: the synopsis is made" \
    sh -c 'zcat "$0" | grep -A1 "^\.SH SYNOPSIS" | grep -q "^\.B configq7-cli"' "$d/fr.1.gz"
# English on a machine with no English locale built: a locale made from a country's source
# (en_US), the page English below its name too. `locale -a` is made to list none.
mkdir "$d/sans"
printf '#!/bin/sh\necho C\necho C.utf8\necho POSIX\n' > "$d/sans/locale"
chmod +x "$d/sans/locale"
PATH=$d/sans:$PATH sh "$page" "$cli" en 1.0.0 "$catalogues" "$d/en.1.gz"
verifie "English with no English locale built: the page is English" \
    sh -c 'zcat "$0" | grep -q "^\.SH DESCRIPTION" && zcat "$0" | grep -q "Prepares the parameter block" && ! zcat "$0" | grep -q "Prépare le bloc"' "$d/en.1.gz"
bilan
