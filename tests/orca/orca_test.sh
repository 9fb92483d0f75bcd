#!/usr/bin/env bash
# The window as Orca speaks it: Orca itself, on a session bus and a display of their own,
# its speech sent by speech-dispatcher and espeak-ng to ALSA's null device (the default,
# pulse, stops Orca after a few utterances where no sound server runs), and what it says
# read from its debug log. Usage: orca_test.sh APP [openbox]; with openbox, a window manager
# runs, which gives the keyboard back after each dialog in its own way.
set -u
app=$1 gestionnaire=${2:-} moi=$(readlink -f "$0")
if [ -z "${CONFIGQ7_BUS_PROPRE:-}" ]; then
    exec env CONFIGQ7_BUS_PROPRE=1 dbus-run-session -- "$0" "$@"
fi
export LC_ALL=C
unset LANGUAGE
. "$(dirname "$0")/../../scripts/affichage.sh"
. "$(dirname "$0")/../../scripts/verifie.sh"
espace_de_travail
affichage_propre
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat > "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AudioALSADevice "null"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
CONF
journal=$travail/orca.log
paroles() { grep -a 'SPEECH OUTPUT:' "$journal" 2> /dev/null | sed "s/^.*SPEECH OUTPUT: '//; s/' *{'.*//"; }
# Orca writes its log through a buffer: what it said is read once it has stopped.
premiere() { paroles | grep -n -m1 -E "$1" | cut -d: -f1; }
# The same, an utterance a line, its own lines joined (a box's text can hold several).
paroles_entieres() {
    awk '/SPEECH OUTPUT: \x27/ { sub(/^.*SPEECH OUTPUT: \x27/, ""); t = $0; suite = 1 }
         suite && !/SPEECH OUTPUT: / { s = $0; sub(/^ +/, "", s); if (s != "") t = t " " s }
         suite && /\x27 *\{\x27/ { sub(/\x27 *\{\x27.*$/, "", t); print t; suite = 0 }' "$journal" 2> /dev/null
}
# What Orca said from the first line matching $1 on, up to the first matching $2.
entre() { paroles | sed -n "/$1/,/$2/p"; }

if [ "$gestionnaire" = openbox ]; then
    openbox > "$travail/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q window && break; sleep 0.1; done
fi
cd "$travail"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" > "$travail/app.log" 2>&1 &
pids+=($!)
fenetre_de "${pids[-1]}" > /dev/null
orca --debug-file="$journal" > "$travail/orca.out" 2>&1 &
orca=$!
pids+=($orca)
for _ in $(seq 100); do grep -aq 'Screen reader on' "$journal" 2> /dev/null && break; sleep 0.2; done
sleep 3
touches() { for t in "$@"; do xdotool key "$t"; sleep 1.5; done; }
tape() { xdotool type --delay 150 "$1"; sleep 1.5; }
# Tab to the tracking speed; back to the period box; Alt+Down; the second line applied.
touches Tab shift+Tab shift+Tab shift+Tab shift+Tab alt+Down Down Return
# Saved as essai; opened again by Enter while the file name's completion list is open, then
# two Tabs; saved again, where the dialog proposes essai.tm2; Escape. Then the box's menu.
touches ctrl+s
tape essai
touches Return ctrl+o
tape essai.tm2
touches Return Tab Tab ctrl+s Escape shift+F10 Escape
# Into the next box and back, which selects its text; a mark typed over it, then Ctrl+S: the
# question, cancelled.
touches Tab shift+Tab
tape 12,5
touches ctrl+s Escape
# Then the box's guide: its first line, the next one, and back.
touches shift+F1 Down Escape
arrete "$orca"
# A screen reader that never spoke, not even its « Screen reader on », tells nothing of the
# window: its own start failed. Once more from the start, on a bus and a display of its own.
if [ -z "$(paroles | head -n1)" ]; then
    echo "Orca said nothing; the ends of its log and of its output:"
    tail -n 5 "$journal" 2> /dev/null
    tail -n 5 "$travail/orca.out" 2> /dev/null
    if [ -z "${CONFIGQ7_ORCA_REPRISE:-}" ]; then
        echo "once more"
        _nettoie_affichage
        trap - EXIT
        cd /
        exec env -u CONFIGQ7_BUS_PROPRE -u XDG_RUNTIME_DIR CONFIGQ7_ORCA_REPRISE=1 "$moi" "$@"
    fi
fi
paroles > "${CONFIGQ7_ORCA_PAROLES:-/dev/null}"

verifie "Orca reads the window" test -n "$(premiere 'Demi-pas, Suivi \(1X\), AD')"
nom=$(premiere "^Vitesse Suivi \(1X\), AD, nombre d'IT, moins de 128 text")
valeur=$(premiere '^33( selected)?\.?$')
verifie "Tab: the box's name" test -n "$nom"
verifie "then its whole value, 33, once" test -n "$valeur" -a "${valeur:-0}" -gt "${nom:-0}" -a \
    "$(paroles | grep -cE '^33( selected)?\.?$')" -eq 1
verifie "the period box" test -n "$(premiere '^Période IT \(ns\) text')"
verifie "Alt+Down reads line 1 with its meaning" test -n "$(premiere \
    '^1 sur 293 : période 449490 ns, erreur 1\.15e-06, 1657 comptes de timer, 52 IT par µpas, vitesse maximale 416X')"
verifie "Enter on a line says what it applied" test -n "$(premiere \
    '^notification Période 898980 ns, suivi 26, erreur 1\.15e-06')"
verifie "Enter on a line: the period box's new value is said once" test "$(paroles |
    sed -n '/^return $/,/^notification Période/{p;/^notification Période/q}' | grep -c '^898980')" -eq 1
# From Shift+F10's menu to the save question: Tab and back, then the mark typed.
retape=$(entre '^F10 $' '^alert ')
verifie "the first key typed over the text Tab selected says no \"Selection deleted\"" \
    test -n "$(grep '^1 $' <<< "$retape")" -a -z "$(grep -i 'selection deleted' <<< "$retape")"
verifie "leaving a box says nothing of its selection" test -z "$(paroles | grep -i 'unselected')"
verifie "the speed group's row caption is no loose text read on entering it" \
    test -z "$(paroles | grep -E '^Suivi \( 1X\)\.?$')"
# After Open, confirmed by Enter in the completion list (from the last character typed, the
# 2 of essai.tm2, to the next save dialog): the window and its focus are told, and each Tab
# is heard.
ouvert=$(entre '^2 $' '^Enregistrer sous dialog')
verifie "after Open by Enter from the completion list, the window is told" \
    grep -qE '^essai\.tm2 - Programme de configuration de TALMIVO Q7\.$' <<< "$ouvert"
verifie "then the focus, and each of the two Tabs" \
    test "$(grep -cE ' (text|check box|push button)\.$' <<< "$ouvert")" -ge 3
verifie "the save dialog reads the proposed name whole" \
    grep -qE '^essai\.tm2 selected\.$' <<< "$(entre '^2 $' '^F10')"
verifie "and never one character short" test -z "$(paroles | grep -E 'essai\.tm selected')"
menu=$(entre '^F10 $' '^left control $')
verifie "Shift+F10: the menu's first entry is spoken" \
    test "$(sed -n '2p' <<< "$menu")" != "escape "
verifie "and once closed, the box again" \
    grep -qE ' text\.$' <<< "$(sed -n '/^escape $/,$p' <<< "$menu")"
question=$(paroles_entieres)
verifie "the save question is heard whole: its question and the box it lists" grep -qE \
    "Ces cases ne montrent pas ce que le contrôleur lira dans l'image : [^:]+ : seul le début « 12 » du texte est lu" \
    <<< "$question"
verifie "once" test "$(grep -c 'Ces cases ne montrent pas' <<< "$question")" -eq 1
verifie "after Cancel, that nothing was saved" grep -q "^notification Rien n'a été enregistré\.$" <<< "$question"
fiche=$(entre '^Guide read only text\.$' '^escape $')
# The text's name, its first line (the title), and the line Down reads.
verifie "Shift+F1: the guide is a text read line by line" \
    test "$(grep -cvE '^(escape |notification .*)$' <<< "$fiche")" -ge 3
verifie "and no notification tells it" test -z "$(grep '^notification ' <<< "$fiche")"
verifie "Escape: the box again" grep -qE ' text\.$' <<< "$(paroles | sed -n '/^Guide read only text\.$/,$p' | sed -n '/^escape $/,$p')"
bilan
