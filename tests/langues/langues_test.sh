#!/usr/bin/env bash
# The language each program speaks for a matrix of locale settings: French wherever the first
# usable entry of LANGUAGE (or the locale) is French, English for English, and the window's
# --help (which installs the window's translations) the same as the companion.
# Usage: langues_test.sh APP CLI
set -u
app=$1 cli=$2
. "$(dirname "$0")/../../scripts/verifie.sh"
# "fr" or "en" from a first line of help or an error.
langue() { case "$1" in Utilisation*|*"nom de fichier vide"*) echo fr ;; Usage*|*"empty file name"*) echo en ;; *) echo "?($1)" ;; esac; }
while IFS='|' read -r attendue reglages; do
    [ -z "$attendue" ] && continue
    fenetre=$(env -i PATH="$PATH" $reglages QT_QPA_PLATFORM=offscreen "$app" --help 2>&1 | head -n1)
    aide=$(env -i PATH="$PATH" $reglages "$cli" --help 2>&1 | head -n1)
    erreur=$(env -i PATH="$PATH" $reglages "$cli" show '' 2>&1 | head -n1)
    verifie "$reglages: the window in $attendue" test "$(langue "$fenetre")" = "$attendue"
    verifie "$reglages: the companion's help in $attendue" test "$(langue "$aide")" = "$attendue"
    verifie "$reglages: the companion's error in $attendue" test "$(langue "$erreur")" = "$attendue"
done <<'CAS'
fr|LANGUAGE=fr_FR:fr:en LANG=fr_FR.UTF-8
fr|LANGUAGE=fr:en LANG=fr_FR.UTF-8
fr|LANGUAGE=fr_CA:en LANG=fr_FR.UTF-8
en|LANGUAGE=en:fr LANG=fr_FR.UTF-8
en|LANGUAGE=de:en LANG=en_US.UTF-8
fr|LANG=fr_FR.UTF-8
en|LANG=en_US.UTF-8
en|LC_MESSAGES=en_US.UTF-8 LANG=de_DE.UTF-8
fr|LC_MESSAGES=fr_FR.UTF-8 LANG=en_US.UTF-8
fr|LC_ALL=C LANGUAGE=en
fr|LC_ALL=C
fr|LANG=de_DE.UTF-8
CAS
bilan
