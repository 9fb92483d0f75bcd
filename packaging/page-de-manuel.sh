#!/bin/sh
# A manual page from a program's own --help and --version, so that the two cannot drift
# apart: French, as the programs speak, written with ASCII escapes (preconv) so that it reads
# the same in any locale, without hyphenation or justification so that JSON keys and file
# names stay whole. Usage: page-de-manuel.sh PROGRAM NAME-LINE VERSION OUTPUT.1.gz
set -eu
programme=$1 nom=$2 version=$3 sortie=$4
brut=$(mktemp)
trap 'rm -f "$brut"' EXIT
# help2man would read a non-ASCII name as Latin-1: it gets the escapes instead.
nom=$(printf '%s\n' "$nom" | preconv -e UTF-8 | sed '/^\.lf /d')
help2man --locale=fr_FR.UTF-8 --no-info --section=1 --source=configQ7 \
    --version-string="$version" --name="$nom" --output="$brut" "$programme"
# The date's no-break space has no ASCII form.
preconv -e UTF-8 "$brut" | sed -e '/^\.lf /d' -e 's/\\\[u00A0\]/ /g' -e '/^\.TH /a\
.nh\
.ad l' | gzip -9n > "$sortie"
