#!/usr/bin/env bash
# The command-line companion end to end: files written, outputs, and refusals, in the
# language asked (French, the source, by default). Usage: cli_test.sh CLI CATALOGUES [LOCALE]
set -u
cli=$1
export LC_ALL=${3:-C} TEXTDOMAIN=configq7 TEXTDOMAINDIR=$2
unset LANGUAGE
# What the companion says in this run's language: a text, a format filled in, and
# "SUBJECT : DETAIL" punctuated as the language does.
m() { gettext -- "$1"; }
mf() { local f; f=$(gettext -- "$1"); shift; printf -- "$f" "$@"; }
# A text with a count, in the form the language gives that count (its first value); French
# says most of them alike for every count.
mn() { local f; f=$(ngettext -- "$1" "$1" "$2"); shift; printf -- "$f" "$@"; }
sd() { mf '%s : %s' "$1" "$2"; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/../../scripts/verifie.sh"

"$cli" new "$dir/monture.txt" > "$dir/out" 2> "$dir/err"
verifie "new exits 0" test $? -eq 0
verifie "new forces .tm2" test -f "$dir/monture.tm2"
verifie "new leaves no .txt" test ! -e "$dir/monture.txt"
verifie "new project is 61 bytes" test "$(stat -c %s "$dir/monture.tm2")" -eq 61
verifie "new project bytes" test "$(octets "$dir/monture.tm2")" = \
    "4523b7ce0a0000211008060402010021100806040201002110080604020164006400052d000086939da7b3a1cde0f7debc0000e1000064000028971544"
verifie "new image is 214 bytes" test "$(stat -c %s "$dir/monture.hex")" -eq 214
verifie "new echoes four data records" test "$(grep -c '^:107c' "$dir/out")" -eq 4

cp "$dir/monture.hex" "$dir/avant.hex"
rm "$dir/monture.hex"
"$cli" export "$dir/monture.tm2" > "$dir/out2"
verifie "export rewrites the same image" cmp -s "$dir/monture.hex" "$dir/avant.hex"

"$cli" show "$dir/monture.tm2" > "$dir/show"
verifie "show names PeriodeTimer" grep -q '^PeriodeTimer *708279 ns' "$dir/show"
verifie "show checks markers" grep -q '^MarqueFin *0xBCDE (ok)' "$dir/show"
verifie "show prints DureeTour" grep -q '^DureeTour *598.361816 s' "$dir/show"

"$cli" search --quartz 14745600 --worm 598.361816 --steps 25600 > "$dir/search"
verifie "search lists 293 lines" test "$(wc -l < "$dir/search")" -eq 293
verifie "search line 7" test "$(sed -n 8p "$dir/search")" = "  708279 1.28e-05   2611 X  33  264X"
"$cli" search --quartz 0 --worm 598.361816 --steps 25600 > "$dir/vide"
verifie "empty search exits 0 silently" test $? -eq 0 -a ! -s "$dir/vide"
"$cli" search --quartz 14745600 --worm 598.361816 --steps 0 > /dev/null 2> "$dir/err"
verifie "search fault exits non-zero" test $? -ne 0
verifie "search fault message" grep -qF "$(m 'Division par zéro en virgule flottante')" "$dir/err"

printf 'court' > "$dir/court.tm2"
"$cli" export "$dir/court.tm2" > /dev/null 2> "$dir/err"
verifie "short file refused" test $? -ne 0 -a "$(wc -l < "$dir/err")" -eq 1
verifie "short file names the file" grep -q 'court.tm2' "$dir/err"
verifie "short file makes no image" test ! -e "$dir/court.hex"
"$cli" show "$dir/absent.tm2" > /dev/null 2>&1
verifie "missing file refused" test $? -ne 0
"$cli" new "$dir/absent/x" > /dev/null 2>&1
verifie "unwritable folder refused" test $? -ne 0
aide=$("$cli" --help)
absentes=()
for commande in new set export show diff search plan mechanics explain; do
    grep -qE "^  $commande( |$)" <<< "$aide" || absentes+=("$commande")
done
verifie "help lists every command" test ${#absentes[@]} -eq 0 || echo "  missing: ${absentes[*]}"
if [ "$LC_ALL" = C ]; then
    verifie "the French help is today's, byte for byte" \
        cmp -s <("$cli" --help) "$(dirname "$0")/../references/aide-cli-fr.txt"
fi

# Saving never loses, misplaces or half-writes files.
mkdir "$dir/s" && cd "$dir/s"
echo OLD > p.tm2; mkdir p.hex
"$cli" new p > /dev/null 2> err
verifie "image folder refused" test $? -ne 0
verifie "image folder: project untouched" test "$(cat p.tm2)" = OLD
verifie "image folder: reason in words" grep -qF "$(sd p.hex "$(m "c'est un dossier")")" err
echo precious > victim; ln victim q.tm2.tmp; ln -s victim q.hex.tmp
"$cli" new q > /dev/null
verifie "planted links are not written through" test "$(cat victim)" = precious
mkfifo f.tm2
# A pipe is read as a file; one that nobody writes is empty at once.
timeout 10 "$cli" show f.tm2 > /dev/null 2> err
verifie "FIFO without a writer refused, no hang" test $? -eq 1
verifie "FIFO reason" grep -qF "$(mn 'fichier trop court (%zu octets) : il ne contient pas un bloc de paramètres complet' 0)" err
timeout 10 "$cli" export f.tm2 > /dev/null 2>&1
verifie "FIFO export refused, no hang" test $? -eq 1
"$cli" new x > /dev/null; cp x.hex x.orig
"$cli" export x.hex > /dev/null 2> err
verifie "export refuses an image as input" test $? -ne 0 -a "$(cat err)" = "configq7-cli: $(sd x.hex "$(m "c'est une image, pas un projet")")"
verifie "export leaves its input alone" cmp -s x.hex x.orig
rm x.hex; ln -s x.tm2 x.hex; cp x.tm2 x.tm2.orig
"$cli" export x.tm2 > /dev/null 2>&1
verifie "export refuses an image linked to its project" test $? -ne 0
verifie "export linked: project intact" cmp -s x.tm2 x.tm2.orig
mkdir vide && cd vide
for n in "" "." "sous/"; do "$cli" new "$n" > /dev/null 2>&1; verifie "empty name '$n' refused" test $? -ne 0; done
verifie "empty names write nothing" test -z "$(ls -A)"
cd ..
for c in "show x.tm2" "new w" "export x.tm2" "search --quartz 14745600 --worm 598.361816 --steps 25600"; do
    # shellcheck disable=SC2086
    "$cli" $c > /dev/full 2> err
    verifie "full standard output fails: $c" test $? -ne 0 -a -s err
done
"$cli" new r > /dev/null; chmod 600 r.tm2; ln -s r.hex lien.hex; ln -s r.tm2 lien.tm2
"$cli" new lien > /dev/null
verifie "symlinks stay links" test -L lien.tm2 -a -L lien.hex
verifie "mode 0600 kept" test "$(stat -c %a r.tm2)" = 600
long=$(printf 'n%.0s' $(seq 251))
"$cli" new "$long" > /dev/null
verifie "255-byte names save" test -f "$long.hex"
verifie "no temporary left" test -z "$(find . -name '.cq7-*')"

# Another user's own write-protected project (setpriv), and an immutable image.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
    mkdir -m 0777 autre; "$cli" new autre/m > /dev/null; chown -R nobody:nogroup autre
    chmod 444 autre/m.tm2; cp autre/m.tm2 autre/avant
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$cli" new autre/m > /dev/null 2> err
    verifie "write-protected project refused for its owner" test $? -ne 0
    verifie "write-protected: reason" grep -qF "$(m "fichier protégé en écriture")" err
    verifie "write-protected: no image written" cmp -s autre/m.tm2 autre/avant
    echo OLD > i.tm2; echo OLDHEX > i.hex
    if chattr +i i.hex 2> /dev/null; then
        "$cli" new i > /dev/null 2> err; rc=$?
        chattr -i i.hex
        verifie "immutable image refused" test $rc -ne 0
        verifie "immutable image: project untouched" test "$(cat i.tm2)" = OLD
    fi
fi
cd "$dir"

# Images read back: show and diff for projects and images, and JSON.
mkdir "$dir/h" && cd "$dir/h"
"$cli" new p > /dev/null
"$cli" show p.tm2 | head -n 41 > show-projet
"$cli" show p.hex | head -n 41 > show-image
verifie "show of .tm2 and .hex give the same block fields" cmp -s show-projet show-image
verifie "show of an image marks the settings" test "$("$cli" show p.hex | grep -cF "$(m 'non enregistré dans une image')")" -eq 5
verifie "show of an image reports the fixed first record" grep -q '^PremiereLigne *:0400000078EF3FF066' <("$cli" show p.hex)
# An independent writer: objcopy, LF line ends, upper-case addresses.
head -c 49 p.tm2 > bloc.bin
objcopy -I binary -O ihex --change-addresses 0x7C00 bloc.bin objcopy.hex
"$cli" show objcopy.hex > show-objcopy 2> err
verifie "objcopy's image is read" test $? -eq 0
verifie "objcopy's image gives the same fields" cmp -s show-projet <(head -n 41 show-objcopy)
verifie "objcopy's image: no fixed first record" \
    grep -qxF "$(printf '%-17s%s' PremiereLigne "$(m 'autre que la ligne fixe')")" show-objcopy
verifie "objcopy's start address (a type 03 CS:IP) reported" grep -qxF \
    "$(printf '%-17s%s' AdresseDepart "$(mf '%04X:%04X (CS:IP, enregistrement 03)' 0 0x7C00)")" show-objcopy
# Damaged images through the companion: one line, file:line: reason, non-zero exit.
cp p.hex somme.hex
python3 - <<'PY'
l = open('somme.hex', 'rb').read().split(b'\r\n')
l[2] = l[2][:-1] + (b'0' if l[2][-1:] != b'0' else b'1')
open('somme.hex', 'wb').write(b'\r\n'.join(l))
PY
head -n 5 p.hex > sansfin.hex
for cas in "somme.hex:3:$(mf 'somme de contrôle %02X, attendue %02X' 0 0 | sed 's/ 00.*//')" \
           "sansfin.hex:6:$(m 'enregistrement de fin absent')"; do
    f=${cas%%:*}; reste=${cas#*:}; ligne=${reste%%:*}; raison=${reste#*:}
    "$cli" show "$f" > /dev/null 2> err
    rc=$?
    verifie "damaged $f refused" test $rc -ne 0 -a "$(wc -l < err)" -eq 1
    verifie "damaged $f: file, line and reason" grep -qF "configq7-cli: $f:$ligne: $raison" err
done
# diff: 0 the same, 1 different, 2 on error; settings only between projects.
"$cli" diff p.tm2 p.hex > out; verifie "diff project and its image: same (0)" test $? -eq 0 -a ! -s out
"$cli" new q > /dev/null
python3 - <<'PY'
b = bytearray(open('q.tm2', 'rb').read()); b[30:32] = (1234).to_bytes(2, 'little'); b[21] |= 0x80; b[49:53] = (20000000).to_bytes(4, 'little')
open('q.tm2', 'wb').write(b)
PY
"$cli" diff p.tm2 q.tm2 > out; rc=$?
verifie "diff of two projects: different (1)" test $rc -eq 1
verifie "diff lists exactly the three fields" test "$(wc -l < out)" -eq 3
verifie "diff decodes the half step" grep -qxF \
    "$(printf '%-17s%s  |  %s' 'VitessesAD[7]' "$(mn '%3d IT' 1)" "$(mn '%3d demi-pas IT' 1)")" out
verifie "diff gives units" \
    grep -qxF "$(printf '%-17s%s  |  %s' JeuAD "$(mn '%d µpas' 100)" "$(mn '%d µpas' 1234)")" out
"$cli" export q.tm2 > /dev/null
"$cli" diff p.hex q.hex > out; rc=$?
verifie "diff of two images leaves the settings out" test $rc -eq 1 -a "$(wc -l < out)" -eq 2
"$cli" diff p.tm2 absent.tm2 > /dev/null 2>&1; verifie "diff error: 2" test $? -eq 2
"$cli" diff p.tm2 > /dev/null 2>&1; verifie "diff with one file: 2" test $? -eq 2
"$cli" diff p.tm2 q.tm2 > /dev/full 2> /dev/null; verifie "diff whose output is lost: 2, not 1" test $? -eq 2
# JSON, parsed back and compared field by field.
"$cli" show --json q.tm2 > show.json && "$cli" diff --json p.tm2 q.tm2 > diff.json
"$cli" search --json --quartz 14745600 --worm 598.361816 --steps 25600 > search.json
python3 - "$cli" <<'PY' > json.out 2>&1
import json, subprocess, sys
s = json.load(open('show.json'))
octets = open('q.tm2', 'rb').read()
b = s['bloc']
assert s['genre'] == 'projet' and s['image'] is None, s
assert bytes.fromhex(s['octets']) == octets[:49]
le = lambda o, n: int.from_bytes(octets[o:o + n], 'little')
assert b['MarqueDebut'] == le(0, 2) and b['PeriodeTimer'] == le(2, 4), b
assert b['VitessesDe'] == list(octets[6:14]) and b['VitessesAD'] == list(octets[14:22]), b
assert b['VitessesFoc'] == list(octets[22:30]) and b['Pwm'] == list(octets[38:47]), b
assert b['JeuAD'] == 1234 and b['JeuDe'] == le(32, 2) and b['MaintienFoc'] == octets[34], b
assert b['PasParTranche'] == le(35, 2) and b['TranchesPec'] == octets[37] and b['MarqueFin'] == le(47, 2), b
assert s['reglages'] == {'FrequenceQuartz': 20000000, 'PasParTour': 25600, 'DureeTour': 598.36181640625,
                         'DureeTourBits': '0x44159728', 'PasParTourDe': 25600,
                         'DureeTourDe': 598.36181640625, 'DureeTourDeBits': '0x44159728'}, s
assert all(type(v) is int for v in (s['reglages']['FrequenceQuartz'], s['reglages']['PasParTour'])), s
i = json.loads(subprocess.run([sys.argv[1], 'show', '--json', 'p.hex'], capture_output=True).stdout)
assert i['genre'] == 'image' and i['reglages'] is None and i['image']['premiereLigneFixe'] is True, i
d = json.load(open('diff.json'))
assert d['identiques'] is False and [x['champ'] for x in d['differences']] == ['VitessesAD[7]', 'JeuAD', 'FrequenceQuartz'], d
assert d['differences'][1] == {'champ': 'JeuAD', 'a': 100, 'b': 1234}, d
r = json.load(open('search.json'))['lignes']
texte = subprocess.run([sys.argv[1], 'search', '--quartz', '14745600', '--worm', '598.361816', '--steps', '25600'],
                       capture_output=True, text=True).stdout.splitlines()
assert len(r) == len(texte) == 293
for j, t in zip(r, texte):
    assert t == '% 8d %4.2e % 6d X% 4d % 3dX' % (j['P'], j['E'], j['p'], j['l'], 8 * j['l']), (j, t)
print('json ok')
PY
verifie "JSON of show, diff and search parsed back field by field" grep -qx 'json ok' json.out || cat json.out
cd "$dir"

# The pair's partner in show, and the lock that export and new share.
mkdir "$dir/paire" && cd "$dir/paire"
"$cli" new p > /dev/null; "$cli" new autre > /dev/null
python3 - <<'PY'
b = bytearray(open('autre.tm2', 'rb').read()); b[30:32] = (4321).to_bytes(2, 'little')
open('autre.tm2', 'wb').write(b)
PY
"$cli" export autre.tm2 > /dev/null
etat() { "$cli" show --json "$1" | python3 -c 'import json, sys; p = json.load(sys.stdin)["partenaire"]; print(p["fichier"], p["etat"])'; }
partenaire() { printf '%-17s%s' Partenaire "$(sd "$1" "$(m "$2")")"; }
verifie "show: the image beside is the project's" \
    grep -qxF "$(partenaire p.hex 'identique (même bloc)')" <("$cli" show p.tm2)
verifie "show of an image: its project" test "$(etat p.hex)" = "p.tm2 identique"
cp autre.hex p.hex
verifie "show: an image from another save is said" grep -qxF \
    "$(partenaire p.hex "différent : cette image n'est pas celle de ce projet")" <("$cli" show p.tm2)
verifie "JSON: different" test "$(etat p.tm2)" = "p.hex different"
printf ':00000001FF\r\n' > p.hex
verifie "JSON: an unreadable partner" test "$(etat p.tm2)" = "p.hex illisible"
rm p.hex
verifie "JSON: no partner" test "$(etat p.tm2)" = "p.hex absent"
verifie "no lock file or temporary left" test -z "$(ls -A | grep '^\.cq7')"
# export and new started together: whichever runs first, the pair ends whole.
melanges=0
for _ in $(seq 100); do
    cp autre.tm2 p.tm2
    "$cli" export p.tm2 > /dev/null & "$cli" new p > /dev/null; wait
    "$cli" show p.tm2 | grep -qxF "$(partenaire p.hex 'identique (même bloc)')" ||
        melanges=$((melanges + 1))
done
verifie "export racing new: 100 whole pairs" test "$melanges" -eq 0
# What a killed save leaves: named by show, kept by the next save as .precedent, which it says.
"$cli" new p > /dev/null
cp autre.tm2 .cq7-p.Ab3dEf6hIj
cp autre.hex .cq7-p.Zz9yXx8wVv
"$cli" show p.tm2 > show
verifie "show names what a killed save left" grep -qxF \
    "$(printf '%-17s' Conserve)$(mf "%s (laissés par un enregistrement interrompu : le projet et l'image d'avant, ou ceux de l'enregistrement interrompu ; le prochain enregistrement les garde sous NOM.tm2.precedent et NOM.hex.precedent)" './.cq7-p.Ab3dEf6hIj, ./.cq7-p.Zz9yXx8wVv')" show
verifie "... before the partner's line" test "$(tail -n 1 show | cut -c1-10)" = "Partenaire"
verifie "JSON: conserve" test "$("$cli" show --json p.tm2 | python3 -c 'import json, sys; print(json.load(sys.stdin)["conserve"])')" = \
    "['./.cq7-p.Ab3dEf6hIj', './.cq7-p.Zz9yXx8wVv']"
"$cli" set p.tm2 JeuAD=7 > /dev/null 2> err
verifie "the next save keeps them as .precedent" sh -c 'cmp -s p.tm2.precedent autre.tm2 && cmp -s p.hex.precedent autre.hex'
verifie "... and says so" test "$(cat err)" = \
    "configq7-cli: $(mf "un enregistrement interrompu avait laissé un contenu, celui d'avant ou le sien : gardé sous %s" './p.tm2.precedent, ./p.hex.precedent')"
verifie "... leaving nothing hidden" test "$(ls -A | grep -c '^\.cq7')" -eq 0
verifie "JSON: nothing kept hidden" test "$("$cli" show --json p.tm2 | python3 -c 'import json, sys; print(json.load(sys.stdin)["conserve"])')" = "[]"
verifie "no Conserve line then" sh -c '! "$0" show p.tm2 | grep -q "^Conserve"' "$cli"
cd "$dir"

# What goes out before flashing: diff misses nothing, messages stay on one line, JSON that
# scripts can rely on.
mkdir "$dir/confiance" && cd "$dir/confiance"
"$cli" new a > /dev/null; cp a.tm2 b.tm2
printf '\x95\xbf\xd6\x33' | dd of=a.tm2 bs=1 seek=57 conv=notrunc 2> /dev/null  # DureeTour 1e-7
printf '\x95\xbf\x56\x34' | dd of=b.tm2 bs=1 seek=57 conv=notrunc 2> /dev/null  # 2e-7
"$cli" diff a.tm2 b.tm2 > out; rc=$?
verifie "diff: 1e-7 and 2e-7 differ although both print 0.000000" test $rc -eq 1
verifie "diff: the texts then tell them apart" \
    grep -q '^DureeTour *0.000000 s \[1e-07, 0x33D6BF95\]  |  0.000000 s \[2e-07, 0x3456BF95\]$' out
cp a.tm2 c.tm2; printf '\x00\x00\xc0\x7f' | dd of=a.tm2 bs=1 seek=57 conv=notrunc 2> /dev/null
printf '\x01\x00\xc0\x7f' | dd of=c.tm2 bs=1 seek=57 conv=notrunc 2> /dev/null
"$cli" diff a.tm2 a.tm2 > /dev/null; verifie "diff: a NaN equals its own bits" test $? -eq 0
"$cli" diff --json a.tm2 c.tm2 > d.json; rc=$?
verifie "diff: two NaNs with other bits differ" test $rc -eq 1
verifie "diff JSON: non-finite as text, bits beside" python3 -c '
import json; d = json.load(open("d.json"))["differences"][0]
assert d == {"champ": "DureeTour", "a": "nan", "b": "nan", "aBits": "0x7FC00000", "bBits": "0x7FC00001"}, d'
"$cli" show --json a.tm2 > nan.json
verifie "show JSON: nan as text, with its bits" python3 -c '
import json; r = json.load(open("nan.json"))["reglages"]
assert r["DureeTour"] == "nan" and r["DureeTourBits"] == "0x7FC00000", r'
# Base records of both kinds: refused, not read as one reader or another would.
"$cli" new h > /dev/null
{ sed -n 1p h.hex; printf ':020000020700F5\r\n:020000040000FA\r\n'; sed -n '2,$p' h.hex; } > deux.hex
"$cli" show deux.hex > /dev/null 2> err
verifie "an image with both kinds of base record is refused" test "$(cat err)" = "configq7-cli: deux.hex:4: $(mf 'adresses de base des deux sortes (02 et 04) : ces données vont en 0x%04X pour un lecteur, en 0x%04X pour un autre' 0x7C00 0xEC00)"
# Bytes that would act on the terminal are escaped.
printf ':0400000078EF3FF066\r:00000001FF\r\n' > cr.hex
"$cli" show cr.hex > /dev/null 2> err
verifie "a CR in a record is printed as \\r" test "$(cat err)" = "configq7-cli: cr.hex:1: $(mf 'caractère non hexadécimal « %s »' '\r')"
printf ':0400000078EF3FF066\r\n:10\351\r\n' > e9.hex
"$cli" show e9.hex > /dev/null 2> err
verifie "a lone 0xE9 is printed as \\xE9, the message is UTF-8" \
    sh -c 'grep -qF "$0" err && iconv -f UTF-8 -t UTF-8 err > /dev/null' \
    "$(mf 'caractère non hexadécimal « %s »' '\xE9')"
# A type 03 start keeps its CS and IP.
{ sed -n '1,5p' h.hex; printf ':0400000312345678E5\r\n:00000001FF\r\n'; } > cs.hex
"$cli" show --json cs.hex > cs.json
verifie "a CS:IP start keeps its two parts" python3 -c '
import json; d = json.load(open("cs.json"))["image"]["adresseDepart"]
assert d == {"type": "03", "cs": 0x1234, "ip": 0x5678}, d'
verifie "a CS:IP start in the text" grep -qxF \
    "$(printf '%-17s%s' AdresseDepart "$(mf '%04X:%04X (CS:IP, enregistrement 03)' 0x1234 0x5678)")" \
    <("$cli" show cs.hex)

# Projects written back from text: set, and new --from show's JSON.
"$cli" new s > /dev/null
"$cli" set s.tm2 JeuAD=120 'Pwm[3]=200' 'VitessesAD[2]=16/2' FrequenceQuartz=16000000 DureeTour=598.359985 > /dev/null
verifie "set changes the named fields" python3 -c '
import json, struct, subprocess, sys
o = open("s.tm2", "rb").read()
assert struct.unpack_from("<H", o, 30)[0] == 120 and o[41] == 200 and o[15 + 1] == 16 | 0x80, o
assert struct.unpack_from("<I", o, 49)[0] == 16000000 and struct.unpack_from("<f", o, 57)[0] == struct.unpack("<f", struct.pack("<f", 598.359985))[0]'
verifie "set saves the image with the project" \
    grep -qxF "$(partenaire s.hex 'identique (même bloc)')" <("$cli" show s.tm2)
"$cli" set s.tm2 FrequenceQuartz=14745600 --timer-line 8 > /dev/null
"$cli" search --quartz 14745600 --worm 598.359985 --steps 25600 | sed -n 8p > ligne8
verifie "--timer-line 8 applies the eighth line" python3 -c '
import struct
o = open("s.tm2", "rb").read(); P, E, p, _, l, _ = open("ligne8").read().split()
assert struct.unpack_from("<I", o, 2)[0] == int(P) and o[7] == int(l) and o[15] == int(l), (o[:16], P, l)'
# The focus pulse width keeps the milliseconds a window showed: 5 periods of 708279 ns show
# 3.54 ms, which line 1's 449490 ns make 8.
"$cli" new w > /dev/null && "$cli" set w.tm2 --timer-line 1 > /dev/null
verifie "--timer-line keeps the pulse width's milliseconds (5 -> 8)" \
    grep -qxF "$(printf '%-17s%s' MaintienFoc "$(mn '%d IT (%s ms)' 8 3.60)")" <("$cli" show w.tm2)
# A count of 1 is said in the singular where the language has one, 2 in the plural: show's
# pulse width, speeds, backlash and PEC slice, from the catalogue and, in English, as written.
"$cli" new un > /dev/null
for n in 1 2; do
    "$cli" set un.tm2 MaintienFoc=$n "VitessesAD[7]=$n" "VitessesDe[2]=$n/2" "VitessesFoc[7]=$n" \
        JeuDe=$n PasParTranche=$n > /dev/null
    "$cli" show un.tm2 > out
    ms=$(LC_ALL=C awk -v n=$n 'BEGIN { printf "%.2f", n * 708279 / 1e6 }')
    attendues=("$(printf '%-17s%s' MaintienFoc "$(mn '%d IT (%s ms)' $n "$ms")")"
               "$(printf '%-17s%s' 'VitessesAD[7]' "$(mn '%3d IT' $n)")"
               "$(printf '%-17s%s' 'VitessesDe[2]' "$(mn '%3d demi-pas IT' $n)")"
               "$(printf '%-17s%s' 'VitessesFoc[7]' "$(mn '%3d IT' $n)")"
               "$(printf '%-17s%s' JeuDe "$(mn '%d µpas' $n)")"
               "$(printf '%-17s%s' PasParTranche "$(mn '%d µpas' $n)")")
    case $LC_ALL:$n in
        en*:1) attendues+=("MaintienFoc      1 IRQ (0.71 ms)" "VitessesAD[7]      1 IRQ"
                           "VitessesDe[2]      1 IRQ, half step" "JeuDe            1 microstep") ;;
        en*:2) attendues+=("MaintienFoc      2 IRQs (1.42 ms)" "VitessesAD[7]      2 IRQs"
                           "VitessesDe[2]      2 IRQs, half step" "JeuDe            2 microsteps") ;;
    esac
    absentes=()
    for ligne in "${attendues[@]}"; do grep -qxF -- "$ligne" out || absentes+=("$ligne"); done
    verifie "show says counts of $n in their form" test ${#absentes[@]} -eq 0 ||
        printf '  missing: %s\n' "${absentes[@]}"
done
# An axis count above 127 sets the half step its box does not show: refused, saying what the
# controller would read and the N/2 form.
"$cli" set w.tm2 'VitessesDe[2]=162' > /dev/null 2> err
verifie "set refuses an axis count of 162, naming the half step it would set" grep -qxF \
    "configq7-cli: $(sd set "$(sd 'VitessesDe[2]=162' "$(mf '%s : le contrôleur lit %s' \
        "$(m 'un compte de 128 à 255 met le demi-pas')" "$(mf '%d avec le demi-pas' 34)")$(m ' ; un compte va de 0 à 127, N/2 met le demi-pas')")")" err
cp s.tm2 s.avant; cp s.hex s.hexavant
for mauvais in "JeuAD=65536" "JeuAD=-1" "Pwm[9]=1" "Foo=1" "VitessesAD[2]=128/2" "VitessesFoc[1]=1/2" \
               "VitessesAD[2]=128" "VitessesDe[7]=0xFF" "VitessesAD[1]=-1" \
               "DureeTour=1e39" "DureeTour=x" "JeuAD=12abc" "PeriodeTimer=4294967296" "JeuAD"; do
    "$cli" set s.tm2 "$mauvais" > /dev/null 2> err; rc=$?
    verifie "set refuses $mauvais in one line, files untouched" \
        sh -c "[ $rc -ne 0 ] && [ \$(wc -l < err) -eq 1 ] && cmp -s s.tm2 s.avant && cmp -s s.hex s.hexavant"
done
"$cli" set s.tm2 --timer-line 9999 > /dev/null 2> err
verifie "a line past the list is refused, files untouched" \
    sh -c 'grep -qF "$0" err && cmp -s s.tm2 s.avant' "$(mn 'la liste a %zu lignes' 293 | sed 's/ 293.*//')"
"$cli" show --json s.tm2 | "$cli" new r --from - > /dev/null
verifie "show --json | new --from -: the same project" cmp s.tm2 r.tm2
verifie "show --json | new --from -: the same image" cmp s.hex r.hex
"$cli" show --json s.hex | "$cli" new i --from - --quartz 14745600 --worm 598.359985 --steps 25600 > /dev/null
verifie "from an image's JSON with the settings as options" cmp s.tm2 i.tm2
"$cli" show --json s.tm2 > base.json
for cas in "j['bloc']['Pwm'][2] = 256|$(sd 'bloc.Pwm[2]' "$(mf 'hors de la plage 0 à %u' 255)")" \
           "j['bloc']['JeuAD'] = '12'|$(sd bloc.JeuAD "$(mf 'nombre entier attendu, trouvé %s' '"12"')")" \
           "j['bloc']['JeuAD'] = 1.5|$(sd bloc.JeuAD "$(mf 'nombre entier attendu, trouvé %s' 1.5)")" \
           "j['bloc']['Foo'] = 1|$(sd bloc.Foo "$(m 'clé inconnue')")" \
           "j['bloc']['JeuAD'] = 7|$(sd octets "$(m "ne s'accorde pas avec bloc (retirez-la si vous avez changé bloc)")")" \
           "j['reglages']['DureeTour'] = 1.0|$(sd reglages.DureeTour "$(mf "ne s'accorde pas avec %s (changez l'un et retirez l'autre)" DureeTourBits)")" \
           "del j['bloc']['Pwm']|$(sd bloc.Pwm "$(m 'absente')")" \
           "j['genre'] = 'autre'|$(sd genre "$(m '"projet" ou "image" attendu')")"; do
    code=${cas%%|*}; attendu=${cas#*|}
    python3 -c "import json; j = json.load(open('base.json')); $code; json.dump(j, open('mauvais.json', 'w'))"
    "$cli" new s --from mauvais.json > /dev/null 2> err; rc=$?
    verifie "new --from refuses: $attendu" sh -c '[ "$1" -ne 0 ] && grep -qF "$0" err && cmp -s s.tm2 s.avant && cmp -s s.hex s.hexavant' \
        "$(sd mauvais.json "$attendu")" "$rc"
done
printf '{"genre": "projet", "bloc": ' > coupe.json
"$cli" new s --from coupe.json > /dev/null 2> err
verifie "malformed JSON refused, files untouched" \
    sh -c 'grep -qF "$0" err && cmp -s s.tm2 s.avant' "$(sd coupe.json "$(m 'JSON malformé')")"
# A few hundred random projects, NaN and infinite settings included, through JSON and back.
python3 - <<'PY'
import os, random, struct
random.seed(20261216)
speciaux = [0x7FC00000, 0xFFC00000, 0x7F800000, 0xFF800000, 0x7F800001, 0x7FFFFFFF, 0x00000001, 0x80000000]
for i in range(300):
    bloc = bytes(random.randrange(256) for _ in range(49))
    bits = random.choice(speciaux) if i % 4 == 0 else random.getrandbits(32)
    open('rt%03d.tm2' % i, 'wb').write(bloc + struct.pack('<II', random.getrandbits(32), random.getrandbits(32)) + struct.pack('<I', bits))
PY
echecs_rt=0
for f in rt*.tm2; do
    "$cli" show --json "$f" | "$cli" new "x$f" --from - > /dev/null 2>&1 && cmp -s "$f" "x$f" || echecs_rt=$((echecs_rt + 1))
done
verifie "300 random projects: show --json, new --from, the same bytes" test "$echecs_rt" -eq 0
cd "$dir"

# The mechanics: real mounts against exact fractions computed here, and search given the
# mechanics equals search given the values printed.
mkdir "$dir/mecanique" && cd "$dir/mecanique"
# Real mounts, then each range's edges, with 9 decimals and with 15 digits or more.
for monture in "144 200 128 - -" "180 400 64 48:16 -" "135 200 32 3:1 -" "144 200 128 1 86400" \
               "180 200 16 2.5 86400" "130 200 16 120:127 -" "90 400 256 5:2 86164.0905" \
               "1 1 1 - 0.000000001" "100000 100000 1024 - 10000000" "000144 200 128 - -" \
               "144.0 200 128 - 1000000.000000001" "144 200 128 - 9999999.999999999" \
               "144 200 128 - 0086164.090500000000000000000" "144 200 16 9999.999999999999999 -" \
               "144 200 16 0.000000001 -" "144 100000 1024 10000 -" \
               "144 100000 1024 9999.99999999999999999999 -" "144 200 16 100000:1 -" \
               "144 200 16 1:100000 -"; do
    set -- $monture
    options=(--teeth "$1" --motor-steps "$2" --microsteps "$3")
    [ "$4" != - ] && options+=(--transfer "$4")
    [ "$5" != - ] && options+=(--day "$5")
    "$cli" mechanics --json "${options[@]}" > m.json 2> err; rc=$?
    attendu=$(python3 - "$@" <<'PY'
import decimal, struct, sys
from fractions import Fraction as F
dents, pas, micro, transfert, jour = sys.argv[1:]
r = F(1) if transfert == '-' else F(*map(int, transfert.split(':'))) if ':' in transfert else F(transfert)
produit = int(pas) * int(micro) * r
if produit.denominator != 1:
    decimal.getcontext().prec = 400
    v = (decimal.Decimal(produit.numerator) / decimal.Decimal(produit.denominator)).quantize(
        decimal.Decimal('0.000001'), rounding=decimal.ROUND_HALF_EVEN)
    bas = produit.numerator // produit.denominator
    print('refus', produit.numerator, produit.denominator, v, bas, bas + 1); sys.exit()
if produit > 4294967295:
    print('depasse', produit); sys.exit()
q = F('86164.0905' if jour == '-' else jour) / F(dents)
# The nearest float, ties to even, from the exact quotient.
d = float(q)
b = struct.unpack('<I', struct.pack('<f', d))[0]
meilleur = min((abs(F(struct.unpack('<f', struct.pack('<I', k))[0]) - q), k % 2, k) for k in (b - 1, b, b + 1))[2]
print('%d 0x%08X' % (produit, meilleur))
PY
)
    set -- $attendu
    case $1 in
    refus)
        verifie "mechanics $monture: refused, $2/$3 = $4 is not whole" sh -c '[ "$1" -eq 1 ] && grep -qxF "$0" err' \
            "configq7-cli: $(sd mechanics "$(mf "Nombre de µpas par tour : %s/%s = %s n'est pas entier ; les entiers les plus proches sont %s et %s" "$2" "$3" "$4" "$5" "$6")")" "$rc"
        continue ;;
    depasse)
        verifie "mechanics $monture: refused, $2 too many" sh -c '[ "$1" -eq 1 ] && grep -qxF "$0" err' \
            "configq7-cli: $(sd mechanics "$(mf 'Nombre de µpas par tour : %s dépasse 4294967295' "$2")")" "$rc"
        continue ;;
    esac
    obtenu=$(python3 -c 'import json; m = json.load(open("m.json")); print(m["PasParTour"], m["DureeTourBits"])')
    verifie "mechanics $monture: $attendu" test "$obtenu" = "$attendu"
    "$cli" mechanics "${options[@]}" > m.txt
    worm=$(sed -n 's/^DureeTour *\([^ ]*\) s$/\1/p' m.txt); steps=$(sed -n 's/^PasParTour *\([0-9]*\) .*/\1/p' m.txt)
    "$cli" search --quartz 14745600 "${options[@]}" > par-mecanique
    "$cli" search --quartz 14745600 --worm "$worm" --steps "$steps" > par-valeurs
    verifie "search with the mechanics = search with --worm $worm --steps $steps" cmp -s par-mecanique par-valeurs
done
verifie "mechanics refuses a zero in one line" sh -c '! "$0" mechanics --teeth 0 --motor-steps 200 --microsteps 16 2> err && [ $(wc -l < err) -eq 1 ] && grep -q -- "--teeth" err' "$cli"
verifie "mechanics refuses letters" sh -c '! "$0" mechanics --teeth 144 --motor-steps abc --microsteps 16 2> /dev/null' "$cli"
verifie "search: mechanics or --worm, not both" sh -c '! "$0" search --quartz 1 --worm 1 --steps 1 --teeth 144 --motor-steps 200 --microsteps 16 2> /dev/null' "$cli"
cd "$dir"

# Names in any bytes: never a crash, JSON always valid, one escaped line on errors.
mkdir "$dir/noms" && cd "$dir/noms"
"$cli" new a > /dev/null
python3 - "$cli" <<'PY' > noms.out 2>&1
import json, os, subprocess, sys
cli = sys.argv[1]
echecs = []
for o in list(range(0x01, 0x20)) + [0x7F] + list(range(0x80, 0x100)):
    if o == 0x2F:
        continue
    nom = b'g' + bytes([o]) + b'.tm2'
    with open('a.tm2', 'rb') as f, open(nom, 'wb') as g:
        g.write(f.read())
    for commande in (['show', '--json', nom], ['diff', '--json', b'a.tm2', nom], ['show', nom],
                     ['show', b'absent' + bytes([o]) + b'.tm2']):
        p = subprocess.run([cli.encode()] + [c if isinstance(c, bytes) else c.encode() for c in commande],
                           capture_output=True)
        attendu = 1 if commande[-1].startswith(b'absent') else 0
        try:
            if p.returncode != attendu:
                raise ValueError('exit %d' % p.returncode)
            p.stdout.decode('utf-8'), p.stderr.decode('utf-8')
            if '--json' in commande:
                json.loads(p.stdout)
            if attendu and (p.stderr.count(b'\n') != 1 or bytes([o]) in p.stderr[:-1]):
                raise ValueError('message %r' % p.stderr)
            if not attendu and (p.stderr or any(b < 0x20 and b != 10 for b in p.stdout)):
                raise ValueError('output %r %r' % (p.stdout[-80:], p.stderr))
        except Exception as e:
            echecs.append('%02X %s: %s' % (o, commande[0], e))
    os.remove(nom)
print('\n'.join(echecs[:10]) if echecs else 'noms ok')
PY
verifie "file names in any byte: no crash, valid JSON, escaped messages" grep -qx 'noms ok' noms.out || head noms.out
"$cli" new "$(printf 'g\xe9')" > /dev/null
verifie "a non-UTF-8 name is escaped in show's JSON" grep -qF '"fichier": "g\\xE9.tm2"' \
    <("$cli" show --json "$(printf 'g\351').tm2")
verifie "and on show's partner line" \
    grep -qF "$(partenaire 'g\xE9.hex' 'identique (même bloc)')" <("$cli" show "$(printf 'g\xe9').tm2")
cd "$dir"

# Conflicting or empty requests: refused in one line naming both sides, nothing written.
mkdir "$dir/conflits" && cd "$dir/conflits"
"$cli" new c > /dev/null; cp c.tm2 c.avant; cp c.hex c.hexavant
while IFS='|' read -r attendu arguments; do
    # shellcheck disable=SC2086
    eval "set -- $arguments"
    "$@" > /dev/null 2> err; rc=$?
    verifie "refused: $arguments" sh -c '[ "$1" -eq 1 ] && [ "$(wc -l < err)" -eq 1 ] && grep -qF -- "$0" err &&
        cmp -s c.tm2 c.avant && cmp -s c.hex c.hexavant' "$attendu" "$rc"
done <<EOF_CAS
$(mf '%s et %s changent le même champ' JeuAD=1 JeuAD=2)|"$cli" set c.tm2 JeuAD=1 JeuAD=2
$(mf '%s et %s changent le même champ' DureeTour=1 DureeTourBits=0x3F800000)|"$cli" set c.tm2 DureeTour=1 DureeTourBits=0x3F800000
$(mf '%s et %s changent tous deux %s' PeriodeTimer=5 '--timer-line 1' PeriodeTimer)|"$cli" set c.tm2 --timer-line 1 PeriodeTimer=5
$(mf '%s et %s changent tous deux %s' 'VitessesAD[1]=3/2' '--timer-line 1' 'VitessesAD[1]')|"$cli" set c.tm2 'VitessesAD[1]=3/2' --timer-line 1
$(mf '%s et %s : option donnée deux fois' '--timer-line 1' '--timer-line 2')|"$cli" set c.tm2 --timer-line 1 --timer-line 2
$(sd JeuAD= "$(m 'valeur vide')")|"$cli" set c.tm2 JeuAD=
$(mf '%s et %s : option donnée deux fois' '--quartz 1' '--quartz 2')|"$cli" new c --from x.json --quartz 1 --quartz 2
$(mf '%s et %s : option donnée deux fois' '--teeth 144' '--teeth 180')|"$cli" mechanics --teeth 144 --teeth 180 --motor-steps 200 --microsteps 16
$(sd --day "$(m 'valeur vide')")|"$cli" mechanics --teeth 144 --motor-steps 200 --microsteps 16 --day ''
$(mf '%s et %s : option donnée deux fois' --json --json)|"$cli" show --json --json c.tm2
$(mf 'argument inattendu « %s »' extra)|"$cli" search --quartz 14745600 extra
$(m 'commande manquante (voir --help)')|"$cli"
EOF_CAS
"$cli" show --json c.tm2 | python3 -c 'import sys; print(sys.stdin.read().replace("\"JeuAD\": 100,", "\"JeuAD\": 100, \"JeuAD\": 120,", 1))' > double.json
"$cli" new c --from double.json > /dev/null 2> err
verifie "a key given twice in the JSON is refused" sh -c 'grep -qF "$0" err && cmp -s c.tm2 c.avant' \
    "$(sd double.json "$(sd bloc.JeuAD "$(m 'clé donnée deux fois')")")"
"$cli" search --quartz 14745600 --worm 598.361816 --steps 0 > /dev/null 2> err
verifie "a search that faults names its options" test "$(cat err)" = \
    "configq7-cli: $(sd search "$(sd '--quartz 14745600 --worm 598.361816 --steps 0' "$(m 'Division par zéro en virgule flottante').")")"
# set writes only what the window opens and holds.
for cas in 'VitessesDe[7]=0/2' 'VitessesDe[7]=0' 'VitessesAD[2]=0/2' 'VitessesAD[4]=0' 'PeriodeTimer=0' \
           'PeriodeTimer=5000' 'DureeTour=1.0000001' 'MarqueDebut=0x1234' 'VitessesFoc[0]=1' \
           'DureeTourBits=0x7F61B1E6'; do
    "$cli" set c.tm2 "$cas" > /dev/null 2> err; rc=$?
    champ=${cas%%=*}; [ "$cas" = PeriodeTimer=5000 ] && champ=MaintienFoc
    verifie "set refuses $cas, naming $champ" sh -c '[ "$1" -eq 1 ] && grep -qF "$0" err && cmp -s c.tm2 c.avant' \
        "$(sd set "$champ")" "$rc"
done
for cas in 'VitessesAD[1]=0' 'VitessesAD[1]=0/2' 'VitessesFoc[3]=0' 'VitessesDe[3]=0' \
           'DureeTour=nan' 'DureeTour=inf' 'DureeTour=-inf' 'DureeTourBits=0x7FC00001'; do
    cp c.avant c.tm2
    "$cli" set c.tm2 "$cas" > /dev/null 2> err
    verifie "set accepts $cas, which the window holds" test $? -eq 0 -a ! -s err
done

# The project in the sky's units, against the same sums made here: one worm turn is
# DureeTour seconds of the sidereal day, a half-step pulse is worth 8 microsteps.
"$cli" new ciel > /dev/null && "$cli" set ciel.tm2 'VitessesAD[7]=2/2' 'VitessesFoc[2]=0' > /dev/null
verifie "show --json's summary: the defaults' speeds in the sky's units" python3 -c '
import json, subprocess, sys
r = json.loads(subprocess.run([sys.argv[1], "show", "--json", "ciel.tm2"], capture_output=True).stdout)["resume"]
jour, duree, pas, periode = 86164.0905, 598.36181640625, 25600, 708279e-9
micropas = 1296000 * duree / jour / pas
v1 = micropas / (33 * periode)
assert abs(r["arcsec_par_micropas"] - micropas) < 1e-12, r
assert abs(r["AD"][0]["arcsec_s"] - v1) < 1e-9 and round(v1, 2) == 15.04, r["AD"][0]
assert abs(r["AD"][0]["facteur"] - v1 / (1296000 / jour)) < 1e-12
assert abs(r["De"][6]["arcsec_s"] - 33 * v1) < 1e-9, r["De"][6]          # count 1
assert abs(r["AD"][6]["arcsec_s"] - 8 * 33 / 2 * v1) < 1e-9, r["AD"][6]  # count 2, half step
assert abs(r["AD"][6]["deg_s"] - r["AD"][6]["arcsec_s"] / 3600) < 1e-12
assert r["De"][2] is None                                                # the acceleration time
assert r["Foc"][1] == {"ms": 0, "impulsions_s": None}, r["Foc"][1]
assert abs(r["Foc"][0]["ms"] - 33 * 0.708279) < 1e-9 and abs(r["Foc"][0]["impulsions_s"] * r["Foc"][0]["ms"] - 1000) < 1e-9
assert r["pec"] == {"micropas": 45, "unTour": False}, r["pec"]
' "$cli"
verifie "show prints the summary after the fields" grep -qxF \
    "$(printf '%-17s' 'CielDe[1]')$(mf '%.2f x sidéral, %.2f"/s, %.4f °/s' 1.00 15.04 0.0042)" <("$cli" show ciel.tm2)

# Targets turned into counts: 0.5 x sidereal is count 66, 264 x is count 1 with the half
# step, 30 arc-seconds of backlash are 85 microsteps of 0.3516".
"$cli" set ciel.tm2 'VitessesDe[2]=0.5x' 'VitessesAD[6]=264x' JeuDe=30arcsec > /dev/null 2> err
verifie "set from targets: the nearest counts, said on standard error" python3 -c '
o = open("ciel.tm2", "rb").read()
assert o[6 + 2] == 66 and o[14 + 6] == 1 | 0x80 and o[32] + 256 * o[33] == 85, o[:34]
e = open("err").read()
assert "66" in e and "264.00" in e and "85" in e, e'
"$cli" set ciel.tm2 'VitessesDe[2]=-1x' > /dev/null 2>&1
verifie "set refuses a target that is no number of 0 or more" test $? -eq 1

# search's heading: on a terminal only; a pipe gets the lines alone.
verifie "search names its columns on a terminal" sh -c \
    'script -qc "$0 search --quartz 14745600 --worm 598.361816 --steps 25600" /dev/null | head -n1 | grep -qF "$1"' \
    "$cli" "$(m '  période    erreur  comptes   IT/µpas  vitesse max
    (ns)  relative  de timer            (x V1)
' | head -n1)"
verifie "... and not into a pipe" sh -c '"$0" search --quartz 14745600 --worm 598.361816 --steps 25600 | head -n1 | grep -q "^  449490 "' "$cli"

# Hostile input: refused in one short line that names the command, or read as it is.
cp c.avant c.tm2
# (An endless read would never end, nor fit in memory: a time limit shows it, where a memory
# limit would stop a sanitizer build before it starts.)
timeout 20 "$cli" new b --from - < /dev/zero > /dev/null 2> err; rc=$?
verifie "an endless standard input is refused by its size" sh -c '[ "$1" -eq 1 ] && grep -qF "$0" err' \
    "$(sd "$(m 'entrée standard')" "$(mf 'trop grande (plus de %zu octets)' 1048576)")" "$rc"
python3 -c 'print("[" * 100000)' | "$cli" new b --from - > /dev/null 2> err; rc=$?
verifie "JSON nested 100000 deep is refused, no crash" sh -c '[ "$1" -eq 1 ] && grep -qF "$0" err' \
    "$(mf 'JSON imbriqué sur plus de %d niveaux (position %zu)' 32 32)" "$rc"
{ "$cli" show --json c.tm2; printf '\0junk'; } | "$cli" new b --from - > /dev/null 2> err; rc=$?
verifie "a NUL byte does not end the JSON" sh -c '[ "$1" -eq 1 ] && grep -qF "$0" err' \
    "$(mf 'JSON malformé : octet nul à la position %zu' "$("$cli" show --json c.tm2 | wc -c)")" "$rc"
cp c.tm2 'gain=2.tm2'
"$cli" set 'gain=2.tm2' JeuAD=7 > /dev/null && "$cli" set -- 'gain=2.tm2' JeuDe=8 > /dev/null
verifie "set edits a file whose name holds =, with or without --" \
    grep -qxF "$(printf '%-17s%s' JeuDe "$(mn '%d µpas' 8)")" <("$cli" show 'gain=2.tm2')
verifie "show reads a pipe as a file" cmp <("$cli" show c.tm2 | sed '/^Partenaire/d') \
    <("$cli" show <(cat c.tm2) | sed '/^Partenaire/d')
cp c.tm2 'g\xE9.tm2'; cp c.tm2 "$(printf 'g\xe9.tm2')"
verifie "a backslash in a name is shown doubled, apart from an escaped byte" sh -c \
    '[ "$("$0" show --json "g\\xE9.tm2" | grep "\"fichier\"" | head -1)" != "$("$0" show --json "$(printf "g\\xe9.tm2")" | grep "\"fichier\"" | head -1)" ]' "$cli"
"$cli" mechanics --teeth "$(printf '1%.0s' $(seq 10000))" --motor-steps 200 --microsteps 16 2> err
verifie "a 10000-digit entry gives a message cut and said so" sh -c \
    '[ "$(wc -c < err)" -lt 1200 ] && grep -qF "$(gettext -- "... (message coupé : %zu octets de plus)" | sed "s/%zu.*//")" err'
"$cli" show '' 2> err
verifie "show '' names its command" grep -qxF "configq7-cli: $(sd show "$(m 'nom de fichier vide')")" err
cd "$dir"

# The guide: every name show prints, for a project and for an image, explained in this run's
# language (the English run's texts all differ from the French ones), with its title first.
"$cli" new g > /dev/null
sans_texte=() pas_traduits=() titres_faux=()
for nom in $( { "$cli" show g.tm2; "$cli" show g.hex; } | awk '{print $1}' | sort -u); do
    texte=$("$cli" explain "$nom" 2> /dev/null) || { sans_texte+=("$nom"); continue; }
    [ "$(echo "$texte" | head -n1)" = "$(sd "$nom" "$("$cli" explain --json "$nom" |
        python3 -c 'import json,sys; print(json.load(sys.stdin)["titre"])')")" ] || titres_faux+=("$nom")
    case $LC_ALL in
        C) ;;
        *) [ "$texte" != "$(LC_ALL=C "$cli" explain "$nom")" ] || pas_traduits+=("$nom") ;;
    esac
done
verifie "explain has a text for every name show prints" test ${#sans_texte[@]} -eq 0
verifie "each text opens with its name and title" test ${#titres_faux[@]} -eq 0
verifie "each text is in the run's language" test ${#pas_traduits[@]} -eq 0
[ ${#sans_texte[@]}${#titres_faux[@]}${#pas_traduits[@]} = 000 ] ||
    echo "  ${sans_texte[*]} | ${titres_faux[*]} | ${pas_traduits[*]}"
"$cli" explain 'VitessesAD[9]' 2> err; rc=$?
verifie "an unknown name is refused" sh -c '[ "$1" -eq 1 ] && grep -qxF "$0" err' \
    "configq7-cli: $(sd explain "$(sd 'VitessesAD[9]' "$(m 'champ inconnu (explain sans NOM les montre tous)')")")" "$rc"
verifie "explain alone gives every text, as JSON too" sh -c \
    '[ "$("$0" explain --json | python3 -c "import json,sys; print(len(json.load(sys.stdin)[\"fiches\"]))")" -eq "$("$0" explain | grep -c "^\$")" ]' "$cli"
verifie "no line of the guide is wider than 78 characters" sh -c \
    '"$0" explain | python3 -c "import sys; sys.exit(any(len(l.rstrip(\"\n\")) > 78 for l in sys.stdin))"' "$cli"

# Two axes: Dec geared unlike RA, from its mechanics, kept after the 61 bytes and carried by
# every command; every figure checked against this test's own arithmetic.
mkdir "$dir/axes" && cd "$dir/axes"
"$cli" new a > /dev/null
cp a.tm2 origine.tm2
"$cli" set a.tm2 JeuAD=100 > /dev/null 2>&1
verifie "a 61-byte project saved again is byte-identical" cmp -s a.tm2 origine.tm2
"$cli" show --json a.tm2 | "$cli" new b --from - > /dev/null 2>&1
verifie "and through show --json and new --from" cmp -s b.tm2 origine.tm2
"$cli" set a.tm2 --axis De --teeth 100 --motor-steps 200 --microsteps 16 > /dev/null 2> err
verifie "set --axis De takes the mechanics" test $? -eq 0
"$cli" show a.tm2 > show 2>&1
"$cli" show --json a.tm2 > show.json
python3 - a.tm2 show.json <<'PY' > axes.out 2>&1
import json, struct, sys, zlib
o = open(sys.argv[1], 'rb').read()
assert len(o) == 79, len(o)
assert o[61:67] == b'Q7De\x08\x00', o[61:67]
pas, bits = struct.unpack('<II', o[67:75])
duree = struct.unpack('<f', struct.pack('<f', 86164.0905 / 100))[0]
assert pas == 200 * 16 and struct.unpack('<f', o[71:75])[0] == duree, (pas, bits)
assert struct.unpack('<I', o[75:79])[0] == zlib.crc32(o[61:75]), 'crc'
assert o[:61] == open('origine.tm2', 'rb').read(), 'the 61 bytes stay'
r = json.load(open(sys.argv[2]))
assert r['reglages']['PasParTourDe'] == 3200 and r['reglages']['DureeTourDe'] == duree, r['reglages']
assert r['reglages']['DureeTourDeBits'] == '0x%08X' % bits, r['reglages']
# Dec's microstep on the sky: 1296000" / (100 teeth x 3200 microsteps), the float aside.
assert abs(r['resume']['arcsec_par_micropas_De'] - 1296000 / 100 / 3200) < 1e-5, r['resume']
assert abs(r['resume']['arcsec_par_micropas'] - 1296000 / 25600 * 598.36181640625 / 86164.0905) < 1e-9
print('axes ok')
PY
verifie "Dec's record: magic, length, values, CRC-32; show --json has them" grep -qx 'axes ok' axes.out || cat axes.out
verifie "show prints PasParTourDe and DureeTourDe" grep -qE '^PasParTourDe +3200 ' show
"$cli" show --json a.tm2 | "$cli" new c --from - > /dev/null 2>&1
verifie "Dec's record survives show --json and new --from" cmp -s c.tm2 a.tm2
"$cli" diff origine.tm2 a.tm2 > diff; rc=$?
verifie "diff names Dec's two values" sh -c '[ "$0" -eq 1 ] && [ "$(cut -d" " -f1 diff | sort | tr "\n" " ")" = "DureeTourDe PasParTourDe " ]' "$rc"
# RA's gearing changed: Dec keeps its own; Dec given RA's again: 61 bytes.
"$cli" set a.tm2 PasParTour=12800 > /dev/null 2>&1
verifie "RA's change leaves Dec's own gearing" test "$(entier a.tm2 67 4)" = 3200
"$cli" set a.tm2 PasParTourDe=12800 DureeTourDe=598.36181640625 > /dev/null 2>&1
verifie "Dec given RA's values is geared like RA, 61 bytes again" test "$(stat -c %s a.tm2)" -eq 61
"$cli" set a.tm2 PasParTour=25600 > /dev/null 2>&1
verifie "and follows RA" cmp -s a.tm2 origine.tm2
# Targets on Dec rows with Dec's microstep; a line gives Dec its own count, or is refused.
"$cli" set a.tm2 --axis De --teeth 100 --motor-steps 200 --microsteps 16 PeriodeTimer=4985329 \
    'JeuDe=90arcsec' > /dev/null 2>&1
verifie "JeuDe=90arcsec from Dec's microstep: 90 / 4.05 = 22" test "$(entier a.tm2 32 2)" = 22
"$cli" set a.tm2 'VitessesDe[2]=0.5x' > /dev/null 2>&1
verifie "VitessesDe[2]=0.5x from Dec's microstep: 2 x 54.01 = 108" test "$(entier a.tm2 8 1)" = 108
cp a.tm2 avant.tm2
"$cli" set a.tm2 --timer-line 1 > /dev/null 2> err; rc=$?
verifie "a line Dec cannot track is refused, nothing written" sh -c \
    '[ "$0" -eq 1 ] && cmp -s a.tm2 avant.tm2 && grep -q "VitessesDe\[1\]" err' "$rc"
# Trailing bytes that are no record: opened as RA's gearing, and said.
cp origine.tm2 queue.tm2
printf 'Q7De\010\000garbage!' >> queue.tm2
"$cli" show queue.tm2 > show 2> err
verifie "foreign trailing bytes are ignored, and said" sh -c \
    'grep -qF "$0" err && grep -qE "^PasParTourDe +25600 " show' "$(m "les octets qui suivent les 61 premiers ne sont pas un enregistrement de la mécanique De : ils sont ignorés, De est réglée comme AD")"
head -c 70 c.tm2 > tronque.tm2
"$cli" show tronque.tm2 > show 2> err
verifie "a truncated record too" sh -c '[ -s err ] && grep -qE "^PasParTourDe +25600 " show'
cd "$dir"

# The pulse width and the timer period, as the window keeps them.
mkdir "$dir/maintien" && cd "$dir/maintien"
"$cli" new m > /dev/null
"$cli" set m.tm2 PeriodeTimer=354000 > /dev/null 2> err
verifie "PeriodeTimer= keeps the pulse width in ms: 3.54 ms is 10 periods of 354000 ns" sh -c \
    '[ "$0" = 10 ] && grep -q MaintienFoc err' "$(entier m.tm2 34 1)"
"$cli" new p > /dev/null
"$cli" set p.tm2 MaintienFoc=255 > /dev/null
cp p.tm2 avant.tm2
"$cli" set p.tm2 --timer-line 1 > /dev/null 2> err; rc=$?
verifie "a line that would wrap the pulse width past 255 is refused, naming it and the limit" sh -c \
    '[ "$0" -eq 1 ] && cmp -s p.tm2 avant.tm2 && grep -q "MaintienFoc" err && grep -q "<256" err' "$rc"
for cas in 'MaintienFoc=10|--timer-line|1' 'JeuAD=1|--timer-line|0x1' 'JeuAD=1|--timer-line|+1'; do
    IFS='|' read -r champ option valeur <<< "$cas"
    "$cli" set m.tm2 "$champ" "$option" "$valeur" > /dev/null 2>&1
    verifie "set refuses $champ $option $valeur" test $? -eq 1
done
cd "$dir"

# Targets in, feasibility out: plan, and set --timer-line auto, on the guide's 144-tooth mount.
mkdir "$dir/plan" && cd "$dir/plan"
"$cli" new g > /dev/null
"$cli" set g.tm2 FrequenceQuartz=16000000 DureeTour=598.361755 PasParTour=19200 > /dev/null 2>&1
"$cli" plan g.tm2 'VitessesDe[2]=0.5x' 'VitessesAD[7]>=1.5deg/s' > plan.txt; rc=$?
verifie "plan: lines that meet every target, exit 0" sh -c '[ "$0" -eq 0 ] && grep -q "VitessesDe\[2\]=0.5x" plan.txt' "$rc"
"$cli" plan --json g.tm2 'VitessesDe[2]=0.5x' 'VitessesAD[7]>=3deg/s' > conflit.json; rc=$?
verifie "plan: no line for 0.5x and 3 deg/s, exit 1" test "$rc" -eq 1
verifie "plan --json: each target's limit, and compromises that miss one" python3 -c '
import json
j = json.load(open("conflit.json"))
assert j["lignes"] == [], j["lignes"]
c = {x["cible"]: x for x in j["conflits"]}
assert "periode_min_ns" in c["VitessesDe[2]=0.5x"] and "periode_max_ns" in c["VitessesAD[7]>=3deg/s"], c
assert c["VitessesDe[2]=0.5x"]["periode_min_ns"] > c["VitessesAD[7]>=3deg/s"]["periode_max_ns"], c
assert j["compromis"] and all(x["manque"] in c for x in j["compromis"]), j["compromis"]
for x in j["compromis"]:
    assert set(x) >= {"ligne", "P", "E", "p", "l", "champs", "valeurs", "manque"}, x'
"$cli" plan g.tm2 'VitessesDe[2]=0,5x' > /dev/null 2>&1
verifie "plan: a comma is no decimal point, exit 2" test $? -eq 2
"$cli" plan g.tm2 'VitessesAD[1]=1x' > /dev/null 2>&1
verifie "plan: V1 is the line's, exit 2" test $? -eq 2
cp g.tm2 avant.tm2
"$cli" set g.tm2 --timer-line auto 'VitessesDe[2]=0.5x' 'VitessesAD[7]>=3deg/s' > /dev/null 2> err; rc=$?
verifie "set --timer-line auto with no line: exit 1, plan's explanation, nothing written" sh -c \
    '[ "$0" -eq 1 ] && cmp -s g.tm2 avant.tm2 && grep -q "VitessesAD\[7\]>=3deg/s" err' "$rc"
"$cli" set g.tm2 --timer-line auto 'VitessesDe[2]=0.5x' 'VitessesAD[7]>=1.5deg/s' 'JeuDe=90arcsec' > /dev/null 2> err
verifie "set --timer-line auto applies plan's first line and the targets' bytes" python3 - g.tm2 "$(
    "$cli" plan --json avant.tm2 'VitessesDe[2]=0.5x' 'VitessesAD[7]>=1.5deg/s' 'JeuDe=90arcsec')" <<'PY'
import json, struct, sys
o = open(sys.argv[1], 'rb').read()
l = json.loads(sys.argv[2])['lignes'][0]
assert struct.unpack('<I', o[2:6])[0] == l['P'], (o[2:6], l)
assert o[15] == l['l'] and o[8] == l['champs']['VitessesDe[2]'] and o[21] == l['champs']['VitessesAD[7]'], l
assert struct.unpack('<H', o[32:34])[0] == l['champs']['JeuDe'] == 192, l
# 0.5x: twice the line's count, from the microstep (598.361755 s / 19200) over the period.
micropas = struct.unpack('<f', struct.pack('<f', 86164.0905 / 144))[0] * 1e9 / 19200
assert abs(micropas / (o[8] * l['P']) / 0.5 - 1) <= 0.01, o[8]
PY
# Units as inputs: the pulse width in ms, focus speeds in ms or Hz, axis speeds in deg/s.
"$cli" new u > /dev/null
"$cli" set u.tm2 MaintienFoc=2ms 'VitessesFoc[7]=0.71ms' 'VitessesDe[7]=0.138°/s' > /dev/null 2> err
verifie "MaintienFoc=2ms is read as its box reads it: 3 periods of 708279 ns" \
    test "$(entier u.tm2 34 1)" = 3
verifie "VitessesFoc[7]=0.71ms is count 1, VitessesDe[7]=0.138°/s count 1 (0.1379 °/s)" \
    test "$(entier u.tm2 29 1)/$(entier u.tm2 13 1)" = 1/1
verifie "show reads the pulse width back in ms" grep -qE "^MaintienFoc +3 .*\(2\.12 ms\)" <("$cli" show u.tm2)
cp u.tm2 avant.tm2
for cible in 'VitessesAD[2]=1e-300x' 'VitessesFoc[7]=1ms' 'VitessesAD[2]=4.9e-324x' 'VitessesAD[7]>=3deg/s'; do
    "$cli" set u.tm2 "$cible" > /dev/null 2> err; rc=$?
    verifie "set refuses $cible in one short line, nothing written" sh -c \
        '[ "$0" -eq 1 ] && cmp -s u.tm2 avant.tm2 && [ "$(wc -l < err)" -eq 1 ] && [ "$(wc -c < err)" -lt 240 ]' "$rc"
done
cd "$dir"

# Standard input that cannot be read is said as a read error, not as malformed JSON.
mkdir "$dir/lecture" && cd "$dir/lecture"
mkdir dossier
"$cli" new q --from - < dossier > /dev/null 2> err; rc=$?
verifie "new --from - reading a folder: the read error, not bad JSON" sh -c \
    '[ "$0" -eq 1 ] && grep -qF "$1" err && ! grep -qF "$2" err && [ ! -e q.tm2 ]' "$rc" \
    "$(m 'lecture impossible')" "$(m 'JSON malformé')"
"$cli" new 'x.a\b' > /dev/null
verifie "only / separates: new 'x.a\\b' writes x.tm2" test -f x.tm2
cd "$dir"

bilan
