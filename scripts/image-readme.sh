#!/usr/bin/env bash
# The README's pictures, from the current build: a mount with a 180-tooth worm wheel, a
# 400-step motor at 64 microsteps and a 48:16 belt, opened in the window in a display of its
# own, the candidate list opened from the keyboard. Run it after any change to the window.
# Usage: scripts/image-readme.sh [CONFIGQ7 CONFIGQ7-CLI LOCALE OUTPUT.png]; without
# arguments it builds the tool and writes docs/configq7.png (French, the source) and
# docs/configq7-en.png (English).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then
    cd "$racine"
    scripts/setup.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build build --target configQ7 configq7-cli q7-catalogues
    "$0" build/ui/configQ7 build/configq7-cli C docs/configq7.png
    exec "$0" build/ui/configQ7 build/configq7-cli en_US.UTF-8 docs/configq7-en.png
fi
app=$1 cli=$2 sortie=$4
export LC_ALL=$3
unset LANGUAGE
. "$racine/scripts/affichage.sh"
espace_de_travail
affichage_propre

"$cli" new "$travail/monture" > /dev/null
"$cli" set "$travail/monture.tm2" FrequenceQuartz=16000000 DureeTour=478.689392 PasParTour=76800 \
    JeuAD=120 JeuDe=150 'VitessesAD[2]=12' 'VitessesDe[2]=36' 'VitessesAD[7]=2/2' 'VitessesDe[7]=2/2' \
    --timer-line 7 > /dev/null
QT_QPA_PLATFORM=xcb "$app" "$travail/monture.tm2" > /dev/null 2>&1 &
pids+=($!)
fenetre=$(timeout 20 xdotool search --sync --onlyvisible --name "$(titre_fenetre "$app")\$" | head -n1)
[ -n "$fenetre" ] || { echo "image-readme: the window did not show" >&2; exit 1; }
sleep 0.5
# From the first focus back to the timer period box, then the combo-box keys: the list
# opens with the focus on its first line, and no text cursor blinks anywhere.
xdotool key --delay 60 shift+Tab shift+Tab shift+Tab alt+Down
sleep 0.5
import -window "$fenetre" "$sortie"
