#!/usr/bin/env bash
# The window as Orca speaks it: Orca itself, on a session bus and a display of their own,
# its speech sent by speech-dispatcher and espeak-ng to ALSA's null device (the default,
# pulse, stops Orca after a few utterances where no sound server runs), and what it says
# read from its debug log.
set -u
app=$1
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

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" > "$travail/app.log" 2>&1 &
pids+=($!)
timeout 20 xdotool search --sync --onlyvisible --class configQ7 > /dev/null
orca --debug-file="$journal" > "$travail/orca.out" 2>&1 &
orca=$!
pids+=($orca)
for _ in $(seq 100); do grep -aq 'Screen reader on' "$journal" 2> /dev/null && break; sleep 0.2; done
sleep 3
# Tab to the tracking speed; back to the period box; Alt+Down.
for touche in Tab shift+Tab shift+Tab shift+Tab shift+Tab alt+Down; do
    xdotool key "$touche"
    sleep 1.5
done
kill -TERM "$orca"
for _ in $(seq 50); do kill -0 "$orca" 2> /dev/null || break; sleep 0.2; done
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
verifie "leaving a box says nothing of its selection" test -z "$(paroles | grep -i 'unselected')"
bilan
