#!/usr/bin/env bash
# The pictures of the README and of the guide, from the current build, each in a display of
# its own. The README's: a mount with a 180-tooth worm wheel, a 400-step motor at 64
# microsteps and a 48:16 belt, the candidate list opened from the keyboard. The guide's: its
# 144-tooth mount (200-step motors, 32 microsteps, a 3:1 belt, 16 MHz), the list opened
# (guide-liste), then set up as the guide's example ends (guide-reglee). Run it after any
# change to the window.
# Usage: scripts/image-readme.sh [CONFIGQ7 CONFIGQ7-CLI LOCALE OUTPUT.png [SCENE]], SCENE
# being readme (the default), guide-liste or guide-reglee; without arguments it builds the
# tool and writes docs/configq7.png, docs/guide-liste.png and docs/guide-reglee.png (French,
# the source) and their -en.png twins (English).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
    cd "$racine"
    scripts/setup.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build build --target configQ7 configq7-cli q7-catalogues
    for langue in C:configq7 en_US.UTF-8:configq7-en; do
        suffixe=${langue#*:configq7}
        "$0" build/ui/configQ7 build/configq7-cli "${langue%%:*}" "docs/configq7$suffixe.png"
        "$0" build/ui/configQ7 build/configq7-cli "${langue%%:*}" "docs/guide-liste$suffixe.png" guide-liste
        "$0" build/ui/configQ7 build/configq7-cli "${langue%%:*}" "docs/guide-reglee$suffixe.png" guide-reglee
    done
    exit 0
fi
app=$1 cli=$2 sortie=$4
export LC_ALL=$3
unset LANGUAGE
. "$racine/scripts/affichage.sh"
espace_de_travail
affichage_propre

scene=${5:-readme}
"$cli" new "$travail/monture" > /dev/null
case $scene in
readme)
    "$cli" set "$travail/monture.tm2" FrequenceQuartz=16000000 DureeTour=478.689392 PasParTour=76800 \
        JeuAD=120 JeuDe=150 'VitessesAD[2]=12' 'VitessesDe[2]=36' 'VitessesAD[7]=2/2' \
        'VitessesDe[7]=2/2' --timer-line 7 > /dev/null ;;
guide-liste)
    "$cli" set "$travail/monture.tm2" FrequenceQuartz=16000000 DureeTour=598.361755 \
        PasParTour=19200 > /dev/null ;;
guide-reglee)
    "$cli" set "$travail/monture.tm2" FrequenceQuartz=16000000 DureeTour=598.361755 \
        PasParTour=19200 > /dev/null
    "$cli" set "$travail/monture.tm2" --timer-line 2 'VitessesAD[2]=1.5x' 'VitessesDe[2]=0.5x' \
        'VitessesAD[7]=1/2' 'VitessesDe[7]=1/2' JeuAD=30arcsec JeuDe=30arcsec TranchesPec=99 \
        PasParTranche=192 > /dev/null 2>&1 ;;
*) echo "image-readme: unknown scene $scene" >&2; exit 1 ;;
esac
QT_QPA_PLATFORM=xcb "$app" "$travail/monture.tm2" > /dev/null 2>&1 &
pids+=($!)
fenetre=$(fenetre_de "${pids[-1]}" "$(titre_fenetre "$app")")
[ -n "$fenetre" ] || { echo "image-readme: the window did not show" >&2; exit 1; }
sleep 0.5
# From the first focus back to the timer period box, then the combo-box keys: the list
# opens with the focus on its first line, and no text cursor blinks anywhere. The set-up
# mount has its line applied in the window, which fills the error and the maximum speed
# and period, then the focus goes back to the first check box, where no cursor blinks.
xdotool key --delay 60 shift+Tab shift+Tab shift+Tab alt+Down
[ "$scene" = guide-reglee ] && xdotool key --delay 60 Down Return Tab Tab Tab
sleep 0.5
import -window "$fenetre" "$sortie"
