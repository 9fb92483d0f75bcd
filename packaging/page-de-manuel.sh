#!/bin/sh
# A manual page from a program's own --help and --version, so that the two cannot drift
# apart, in one language: the program and help2man's headings speak it (French, the source,
# for "fr"). Written in UTF-8 and marked so, without hyphenation or justification so that
# JSON keys and file names stay whole.
# Usage: page-de-manuel.sh PROGRAM LANGUAGE VERSION CATALOGUES OUTPUT.1.gz
set -eu
programme=$1 langue=$2 version=$3 catalogues=$4 sortie=$5
brut=$(mktemp)
locales=$(mktemp -d)
trap 'rm -rf "$brut" "$locales"' EXIT
# The programs' language is gettext's choice: LANGUAGE, honoured in any locale but C (and
# C.UTF-8). The headings need a locale of that language: an installed one, else one made here
# from the system's locale sources (LL_LL, "fr_FR" for fr, LL alone, "eo", or any LL_CC,
# "en_US" for en) without installing it; C.UTF-8 gives English ones.
export TEXTDOMAIN=configq7 TEXTDOMAINDIR=$catalogues LANGUAGE=$langue
locale_page=$(locale -a 2> /dev/null | grep -i -m1 "^${langue}\(_.*\)\?\.utf-\?8$" || true)
# Any country of the language will do when LL_LL is none ("en_US" for en).
for source in "${langue}_$(printf '%s' "$langue" | tr '[:lower:]' '[:upper:]')" "$langue" \
    $(cd /usr/share/i18n/locales 2> /dev/null && ls -d "${langue}"_[A-Z][A-Z] 2> /dev/null); do
    [ -z "$locale_page" ] || break
    if [ -f "/usr/share/i18n/locales/$source" ] &&
        localedef -i "$source" -f UTF-8 "$locales/$source.UTF-8" > /dev/null 2>&1; then
        locale_page=$source.UTF-8
        export LOCPATH=$locales
    fi
done
: "${locale_page:=C.UTF-8}"
# The names in that locale too: under the caller's C locale gettext would ignore LANGUAGE.
export LC_ALL=$locale_page
. "$(dirname "$0")/noms-des-pages.sh"
case $(basename "$programme") in
    configQ7) nom=$nom_configQ7 ;;
    *) nom=$nom_configq7_cli ;;
esac
# help2man takes the synopsis from a first line that starts with its word for "Usage" in
# that locale, and a catalogue's own word may be another ("Aufruf"): the program's first
# line is given help2man's word, through a stand-in for the program.
mot=$(env -u TEXTDOMAINDIR -u TEXTDOMAIN LC_ALL="$locale_page" gettext -d help2man Usage |
    sed -e 's/|.*//' -e 's/\\s\*//g' -e 's/\[\(.\)[^]]*\]/\1/g')
: "${mot:=Usage}"
vrai=$programme
programme=$locales/$(basename "$vrai")
printf '#!/bin/sh\nif [ "$1" = --help ]; then\n    "%s" --help | sed "1s/^[^:]*:/%s:/"\nelse\n    exec "%s" "$@"\nfi\n' \
    "$vrai" "$mot" "$vrai" > "$programme"
chmod +x "$programme"
# help2man would read a non-ASCII name as Latin-1: it gets a mark, replaced afterwards.
help2man --locale="$locale_page" --no-info --section=1 --source=configQ7 \
    --version-string="$version" --name=@NOM@ --output="$brut" "$programme"
# man-db reads the coding mark; the date's no-break space becomes a plain one.
nom_echappe=$(printf '%s\n' "$nom" | sed 's/[\/&]/\\&/g')
{
    echo "'\\\" -*- coding: UTF-8 -*-"
    sed -e 's/\xc2\xa0/ /g' -e "s/@NOM@/$nom_echappe/" -e '/^\.TH /a\
.nh\
.ad l' "$brut"
} | gzip -9n > "$sortie"
