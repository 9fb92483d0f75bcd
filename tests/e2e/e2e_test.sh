#!/usr/bin/env bash
# The built tool in a real X server, driven only by keyboard and mouse as a person would:
# mechanics typed, a timer period picked from the list, a half-step box ticked, a focus
# pulse width typed, then saved through the real save dialog. The saved bytes are checked
# against values computed here, independently of the tool. In the language of LOCALE
# (French, the source, by default).
# Usage: e2e_test.sh CONFIGQ7 [ARTEFACTS [CONFIGQ7-CLI [LOCALE]]]
set -u
app=$1
artefacts=${2:-$PWD/e2e-artifacts}
cli=${3:-$(dirname "$app")/../configq7-cli}
export LC_ALL=${4:-C}
unset LANGUAGE
source=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$artefacts"
. "$source/scripts/affichage.sh"
espace_de_travail
. "$source/scripts/verifie.sh"
fin() {
    bilan
    exit $?
}

# A display of our own.
affichage_propre
titre=$(titre_fenetre "$app")
# Qt's save dialog: "Enregistrer sous" in French, "Save As" in English.
case $LC_ALL in en*) titre_sauver=Save ;; *) titre_sauver=Enregistrer ;; esac
verifie "X server started" test -n "${DISPLAY#:}"
unset QT_QPA_PLATFORM

# Stops the window started last, and waits until it has gone.
arrete_fenetre() { arrete "${pids[-1]}"; }
# Starts the tool with the given arguments, its output in OUT and OUT.err, and waits for
# its window (its title ends with the window's own, after the name of a project it opened),
# whose place goes into ox and oy.
demarre() { # OUT, arguments...
    local sortie=$1; shift
    QT_QPA_PLATFORM=xcb "$app" "$@" > "$sortie" 2> "$sortie.err" &
    pids+=($!)
    fenetre=$(fenetre_de "${pids[-1]}" "$titre")
    [ -n "$fenetre" ] || return 1
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$fenetre")"
    ox=$X; oy=$Y
}
# Clicks Sauvegarder (or with "clavier", presses Ctrl+S), types NAME into the real save
# dialog, and waits for NAME.hex.
sauve() { # NAME [clavier]
    if [ "${2:-}" = clavier ]; then xdotool key ctrl+s; else clic 310 382; fi
    local dialogue
    dialogue=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "${pids[-1]}" \
        --name "$titre_sauver" | head -n1)
    [ -n "$dialogue" ] || return 1
    xdotool windowfocus --sync "$dialogue" 2>/dev/null
    sleep 0.4
    xdotool type --delay 20 "$1"
    xdotool key Return
    for _ in $(seq 50); do [ -s "$1.hex" ] && break; sleep 0.1; done
}

if [ "$LC_ALL" = C ]; then
    verifie "the French --help is today's, byte for byte" cmp -s \
        <("$app" --help | sed "1s|$app|configQ7|") "$source/tests/references/aide-configQ7-fr.txt"
fi

demarre "$travail/stdout"
verifie "window shown" test $? -eq 0
[ -n "$fenetre" ] || fin
verifie "window has its size (867 x 464)" test "$WIDTH" -eq 867 -a "$HEIGHT" -eq 464

# Colour of a pixel of the screen at window coordinates, as "r,g,b".
pixel() {
    import -window root -crop 1x1+$((ox + $1))+$((oy + $2)) -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -n1
}
clic() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; sleep 0.2; }
saisit() { # x, y, text: click into the edit box, select all, type
    clic "$1" "$2"
    xdotool key ctrl+a
    xdotool type --delay 20 "$3"
    sleep 0.2
}

import -window root "$artefacts/demarrage.png"
verifie "timer period box is lime" test "$(pixel 186 261)" = "0,255,0"
verifie "defaults shown after start-up (grey display of EditPerPas)" test "$(pixel 256 165)" = "128,128,128"

saisit 210 109 16000000   # EditFrequenceQuartz
saisit 210 141 600        # EditDureeTour
saisit 205 173 12800      # EditPasParTour
avant=$(pixel 450 300)
clic 205 269              # EditPeriodeTimer: the search
sleep 0.5
import -window root "$artefacts/liste.png"
verifie "candidate list drawn over the PWM group" test "$(pixel 450 300)" != "$avant"
verifie "list is white where it lies" test "$(pixel 550 300)" = "255,255,255"

# First line: listed at the top of the box.
xdotool mousemove $((ox + 300)) $((oy + 218)) click --repeat 2 --delay 80 1
sleep 0.4
verifie "list hidden after the double click" test "$(pixel 550 300)" != "255,255,255"
clic $((457 + 128)) $((96 + 104))       # CheckBoxAD7
saisit $((457 + 176)) $((308 + 19)) 2.5 # EditMaintienFoc
import -window root "$artefacts/reglee.png"

sauve "$travail/essai"
verifie "saved through the dialog" test $? -eq 0

# What the tool must have written, computed here. q = 4e9 / 16e6 = 250 ns exactly and
# T = 600e9 / 12800 = 46875000 ns, so N = 187500 and every divisor p of N above
# pmin = 1200 has error 0; equal errors list the smallest p first, among l < 128.
attendu=$(python3 - "$travail" <<'PY'
import struct, sys
N, pmin = 187500, 1200
p = min(p for p in range(pmin + 1, 32001) if N % p == 0 and N // p < 128)
l, P = N // p, p * 250
bloc = bytearray([69, 35, 0, 0, 0, 0] + [0, 33, 16, 8, 6, 4, 2, 1] * 3 +
                 [100, 0, 100, 0, 5, 45, 0, 0, 134, 147, 157, 167, 179, 161, 205, 224, 247, 222, 188])
bloc[2:6] = struct.pack('<I', P)
bloc[7] = l            # VitessesDe[1]
bloc[15] = l           # VitessesAD[1]
bloc[21] = 1 | 0x80    # VitessesAD[7] with its half-step box
bloc[34] = int(2.5 / (P * 1e-6) + 0.5)  # MaintienFoc
projet = bytes(bloc) + struct.pack('<IIf', 16000000, 12800, 600.0)
image = bytes(bloc) + bytes(512 - len(bloc))
lignes = [':0400000078EF3FF066']
for o in range(0, 52, 16):
    a = 0x7C00 + o
    d = image[o:o + 16]
    s = (16 + (a & 0xFF) + (a >> 8) + sum(d)) & 0xFF
    lignes.append(':10%04x00' % a + d.hex().upper() + '%02X' % ((256 - s) & 0xFF))
lignes.append(':00000001FF')
open(sys.argv[1] + '/attendu.tm2', 'wb').write(projet)
open(sys.argv[1] + '/attendu.hex', 'wb').write(''.join(x + '\r\n' for x in lignes).encode())
print(p, l, P)
PY
)
echo "expected candidate (p l P): $attendu"
verifie "project file saved with .tm2" test -f "$travail/essai.tm2"
verifie "project bytes" cmp "$travail/essai.tm2" "$travail/attendu.tm2"
verifie "image bytes" cmp "$travail/essai.hex" "$travail/attendu.hex"
verifie "data records echoed on standard output" \
    test "$(grep -c '^:107c' "$travail/stdout")" -eq 4
cp "$travail/essai.tm2" "$travail/essai.hex" "$artefacts/" 2>/dev/null

# A project given on the command line, as the file manager passes it: saved again under
# another name through the dialog, it comes back byte for byte.
arrete_fenetre
python3 - "$travail/donne.tm2" <<'PY'
import struct, sys
bloc = bytearray([69, 35, 0x17, 0xCE, 0x0A, 0] + [0, 33, 16, 8, 6, 4, 2, 1] * 3 +
                 [100, 0, 100, 0, 5, 45, 0, 0, 134, 147, 157, 167, 179, 161, 205, 224, 247, 222, 188])
bloc[30:34] = struct.pack('<HH', 1234, 4321)             # JeuAD, JeuDe
bloc[38:47] = bytes([11, 22, 33, 44, 55, 66, 77, 88, 99])  # the nine PWM levels
open(sys.argv[1], 'wb').write(bytes(bloc) + struct.pack('<IIf', 20000000, 11520, 598.0))
PY
demarre "$travail/stdout2" "$travail/donne.tm2"
verifie "window shown with a project given" test $? -eq 0
[ -n "$fenetre" ] || fin
sleep 0.3
import -window root "$artefacts/projet-donne.png"
sauve "$travail/copie"
verifie "saved again through the dialog" test $? -eq 0
verifie "given project saved again byte for byte" cmp "$travail/donne.tm2" "$travail/copie.tm2"
verifie "no error box for the given project" test -z "$(xdotool search --all --onlyvisible --pid "${pids[-1]}" --name '^configQ7$' 2>/dev/null)"

# A whole session from the keyboard alone: from the first focus back to the period box,
# Alt+Down, the fourth line, Enter, Ctrl+S. The same line picked with the mouse in another
# session must give the same bytes.
arrete_fenetre
demarre "$travail/stdout3"
verifie "window shown for the keyboard session" test $? -eq 0
[ -n "$fenetre" ] || fin
xdotool key --delay 60 shift+Tab shift+Tab shift+Tab alt+Down Down Down Down
sleep 0.3
import -window root "$artefacts/clavier-liste.png"
verifie "Alt+Down opened the list" test "$(pixel 550 300)" = "255,255,255"
xdotool key Return
sleep 0.3
verifie "Enter closed the list" test "$(pixel 550 300)" != "255,255,255"
sauve "$travail/clavier" clavier
verifie "saved with Ctrl+S through the dialog" test $? -eq 0
arrete_fenetre
demarre "$travail/stdout4"
verifie "window shown for the mouse session" test $? -eq 0
[ -n "$fenetre" ] || fin
clic 205 269
sleep 0.5
xdotool mousemove $((ox + 300)) $((oy + 218 + 3 * 13)) click --repeat 2 --delay 80 1
sleep 0.4
sauve "$travail/souris"
verifie "the keyboard's project equals the mouse's" cmp "$travail/clavier.tm2" "$travail/souris.tm2"
verifie "the keyboard's image equals the mouse's" cmp "$travail/clavier.hex" "$travail/souris.hex"
# The fourth line with the defaults: "5843370 1.15e-06  21541 X   4  32X".

# A mount whose declination is geared unlike RA (a 120-tooth wheel, 200 x 64 microsteps, no
# belt), from the keyboard alone: Dec's two boxes, then the sixth line of the list. Dec's
# tracking count and record are checked against this test's own arithmetic.
arrete_fenetre
demarre "$travail/stdout6"
verifie "window shown for the two-axes session" test $? -eq 0
[ -n "$fenetre" ] || fin
# From the first focus back to Dec's worm period box: seven Shift+Tabs.
xdotool key --delay 60 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a
xdotool type --delay 20 718.034058
xdotool key --delay 60 Tab ctrl+a
xdotool type --delay 20 12800
xdotool key --delay 60 Tab Tab Tab alt+Down Down Down Down Down Down Return
sleep 0.3
import -window root "$artefacts/deux-axes.png"
sauve "$travail/axes" clavier
verifie "the two-axes project saved from the keyboard" test $? -eq 0
verifie "Dec's V1 and record are the test's arithmetic" python3 - "$travail/axes.tm2" <<'PY'
import struct, sys, zlib
o = open(sys.argv[1], 'rb').read()
f = lambda x: struct.unpack('<f', struct.pack('<f', x))[0]
# The sixth line with the defaults is 4674750 ns, 5 IRQs per RA microstep.
P, l = 4674750, 5
T = f(86164.0905 / 120) * 1e9 / 12800
n = int(T / P + 0.5)
assert struct.unpack('<I', o[2:6])[0] == P and o[15] == l, (o[2:6], o[15])
assert o[7] == n == 12 and abs(n * P / T - 1) <= 0.0005, (o[7], n)
assert len(o) == 79 and o[61:67] == b'Q7De\x08\x00', len(o)
assert struct.unpack('<If', o[67:75]) == (12800, f(86164.0905 / 120)), o[67:75]
assert struct.unpack('<I', o[75:79])[0] == zlib.crc32(o[61:75])
PY

# Closing as a window manager asks (WM_DELETE_WINDOW): at once when everything is saved; with
# a change not saved, a question first, and Escape keeps the window.
ferme() { python3 "$source/tests/e2e/ferme.py" "$fenetre"; }
vivant() { kill -0 "${pids[-1]}" 2>/dev/null; }
ferme
for _ in $(seq 30); do vivant || break; sleep 0.1; done
verifie "a saved window closes at once" sh -c '! kill -0 "$0" 2>/dev/null' "${pids[-1]}"
demarre "$travail/stdout5"
verifie "window shown for the close test" test $? -eq 0
[ -n "$fenetre" ] || fin
saisit 196 210 5 # PEC slices
sleep 0.3
ferme
question=$(timeout 5 xdotool search --sync --all --onlyvisible --pid "${pids[-1]}" --name '^configQ7$' 2>/dev/null | head -n1)
verifie "closing with a change asks first" test -n "$question"
import -window root "$artefacts/fermeture.png"
xdotool windowfocus --sync "$question" 2>/dev/null
xdotool key Escape
sleep 0.5
verifie "Annuler (Escape) keeps the window" vivant
verifie "and closes the question" test -z "$(xdotool search --all --onlyvisible --pid "${pids[-1]}" --name '^configQ7$' 2>/dev/null)"
# A close the window manager asks for while a save waits for another's lock: the save ends,
# then the window closes.
arrete_fenetre
demarre "$travail/stdout7"
verifie "window shown for the close during a wait" test $? -eq 0
[ -n "$fenetre" ] || fin
flock -x "$travail/.cq7.verrou" -c 'sleep 2' &
pids+=($!)
sleep 0.3
xdotool key ctrl+s
dialogue=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "${pids[-2]}" \
    --name "$titre_sauver" | head -n1)
xdotool windowfocus --sync "$dialogue" 2>/dev/null
sleep 0.4
xdotool type --delay 20 "$travail/attente"
xdotool key Return
sleep 0.8 # the wait's own dialog is up
python3 "$source/tests/e2e/ferme.py" "$fenetre"
for _ in $(seq 80); do kill -0 "${pids[-2]}" 2>/dev/null || break; sleep 0.1; done
verifie "the save waited for the lock, then wrote the pair" test -s "$travail/attente.hex"
verifie "and the window closed as asked" sh -c '! kill -0 "$0" 2>/dev/null' "${pids[-2]}"
# The pictures of the README and of the guide come from this build: made again, they must
# match, pixel for pixel.
arrete_fenetre
case $LC_ALL in en*) suffixe=-en ;; *) suffixe= ;; esac
for scene in readme guide-liste guide-reglee; do
    image=$([ $scene = readme ] && echo configq7 || echo $scene)$suffixe.png
    "$source/scripts/image-readme.sh" "$app" "$cli" "$LC_ALL" "$artefacts/$image" $scene
    verifie "the picture docs/$image is current (else: scripts/image-readme.sh)" \
        test "$(compare -metric AE "$artefacts/$image" "$source/docs/$image" null: 2>&1)" = 0
done
verifie "the fourth line's period and count were applied" \
    test "$(entier "$travail/clavier.tm2" 2 4)/$(entier "$travail/clavier.tm2" 15 1)" = 5843370/4
fin
