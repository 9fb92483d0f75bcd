#!/usr/bin/env bash
# The folder's lock between two real users, through the companion: in a sticky folder open
# to all (1777) and in a group-shared one (2775); the leftovers of a folder that cannot be
# listed (0733). Another user's lock file, left or held, and
# things planted under its name. A reader who may not write in the folder, beside saves that
# follow one another. Needs root, to become the two users (setpriv).
# Usage: verrous_utilisateurs.sh CLI SAVE_LOOP
set -u
cli=$1
boucle=$2
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv > /dev/null || ! command -v flock > /dev/null; then
    echo "needs root, setpriv and flock"
    exit 77
fi
export LC_ALL=C
unset LANGUAGE
# Two users that exist only as numbers, sharing a group.
A=60101 B=60102 G=60100
racine=$(mktemp -d)
chmod 755 "$racine"
fils=()
trap 'for p in "${fils[@]}"; do case $p in umount:*) umount "${p#umount:}" 2> /dev/null ;; *) kill -9 -- "$p" 2> /dev/null ;; esac; done; rm -rf "$racine"' EXIT
. "$(dirname "$0")/../../scripts/verifie.sh"
# Runs a command as user $1, in the shared group, with a group-friendly umask.
en() {
    local u=$1; shift
    setpriv --reuid="$u" --regid="$u" --groups="$G" --inh-caps=-all -- \
        sh -c 'umask 002; exec "$@"' sh "$@"
}
# Holds the lock file $2 as user $1, in a process group of its own, until $3 appears, then
# removes it as a save of its owner does; returns once it holds it. The group's number is in
# $tenant.
tient() {
    setsid setpriv --reuid="$1" --regid="$1" --groups="$G" --inh-caps=-all -- \
        flock -x "$2" sh -c "touch '$3.pris'; while [ ! -e '$3' ]; do sleep 0.05; done; rm -f '$2'" &
    tenant=$!
    fils+=("-$tenant")
    for _ in $(seq 200); do [ -e "$3.pris" ] && return 0; sleep 0.05; done
    return 1
}
proprietaire() { stat -c %u "$1"; }

for genre in partage groupe; do
    d=$racine/$genre
    mkdir "$d"
    signaux=$racine/signaux-$genre
    mkdir "$signaux"
    chmod 777 "$signaux"
    if [ $genre = partage ]; then
        chmod 1777 "$d"
        pa=$d/a.tm2 pb=$d/b.tm2 # each user's own pair: the sticky bit keeps them apart
    else
        chown $A:$G "$d"
        chmod 2775 "$d"
        pa=$d/a.tm2 pb=$d/a.tm2 # B changes A's project
    fi
    verrou=$d/.cq7.verrou
    # Who may remove a planted lock: in the sticky folder, its owner and root only.
    if [ $genre = partage ]; then
        retrait="que seuls utilisateur $A et root peuvent retirer, le dossier étant partagé"
    else
        retrait="à retirer"
    fi

    en $A "$cli" new "$pa" > /dev/null
    verifie "$genre: A saves" test $? -eq 0
    [ "$pb" != "$pa" ] && en $B "$cli" new "$pb" > /dev/null

    # A's save killed while it held the lock: its lock file stays, B's save goes on.
    tient $A "$verrou" "$signaux/fin1"
    kill -9 -- "-$tenant"
    wait "$tenant" 2> /dev/null
    verifie "$genre: A's lock file is left ($(stat -c %a "$verrou"))" test "$(proprietaire "$verrou")" -eq $A
    timeout 20 setpriv --reuid=$B --regid=$B --groups=$G --inh-caps=-all -- \
        "$cli" set "$pb" JeuAD=11 > /dev/null 2> "$racine/err"
    verifie "$genre: B saves beside A's left lock file" test $? -eq 0
    verifie "$genre: ... with no message" test ! -s "$racine/err"
    verifie "$genre: ... and leaves A's file" test "$(proprietaire "$verrou")" -eq $A

    # A's save running: B's waits, names the holder, and succeeds once it ends.
    rm -f "$signaux/fin2"
    tient $A "$verrou" "$signaux/fin2"
    ( sleep 1; touch "$signaux/fin2" ) &
    en $B "$cli" set "$pb" JeuAD=22 > /dev/null 2> "$racine/err"
    r=$?
    verifie "$genre: B waits for A's running save, then saves" test $r -eq 0 -a -e "$signaux/fin2"
    verifie "$genre: ... saying who holds the lock" grep -q "flock, pid [0-9]*, utilisateur $A" "$racine/err"
    en $B "$cli" show "$pb" > "$racine/show"
    verifie "$genre: ... and the pair is B's, whole" \
        grep -q "^JeuAD *22 " "$racine/show"
    verifie "$genre: ... image identical" grep -q "^Partenaire.*identique" "$racine/show"
    wait

    # Planted under the lock's name by A: never followed, never removed, named to writers;
    # readers read without it.
    echo garde > "$racine/cible"
    chmod 666 "$racine/cible"
    for plante in lien fifo dossier prive ferme; do
        rm -rf "$verrou"
        case $plante in
        lien) en $A ln -s "$racine/cible" "$verrou"; attendu="un lien symbolique" ;;
        fifo) en $A mkfifo "$verrou"; attendu="un tube nommé (FIFO)" ;;
        dossier) en $A mkdir "$verrou"; attendu="un dossier" ;;
        prive) en $A sh -c "echo > '$verrou'; chmod 600 '$verrou'"; attendu="illisible pour vous" ;;
        ferme) en $A sh -c "echo > '$verrou'; chmod 000 '$verrou'"; attendu="illisible pour vous" ;;
        esac
        avant=$(stat -c %i:%F "$verrou")
        octets=$(octets "$pb")
        timeout 20 setpriv --reuid=$B --regid=$B --groups=$G --inh-caps=-all -- \
            "$cli" set "$pb" JeuAD=33 > /dev/null 2> "$racine/err"
        r=$?
        verifie "$genre, $plante: B's save refused" test $r -eq 1
        verifie "$genre, $plante: ... naming the lock, what it is and whose" \
            grep -qF "verrou $verrou inutilisable : $attendu, de utilisateur $A ($retrait)" "$racine/err"
        verifie "$genre, $plante: ... nothing written" test "$(octets "$pb")" = "$octets"
        verifie "$genre, $plante: ... the planted thing left as it was" \
            test "$(stat -c %i:%F "$verrou")" = "$avant"
        verifie "$genre, $plante: ... nothing written through it" test "$(cat "$racine/cible")" = garde
        timeout 20 setpriv --reuid=$B --regid=$B --groups=$G --inh-caps=-all -- \
            "$cli" show "$pb" > "$racine/show" 2> "$racine/err"
        verifie "$genre, $plante: B's show still reads" test $? -eq 0
        verifie "$genre, $plante: ... the whole pair" grep -q "^Partenaire.*identique" "$racine/show"
    done

    # A's unreadable lock file held by A's running save: B waits for it like for any other.
    rm -rf "$verrou"
    en $A sh -c "echo > '$verrou'; chmod 600 '$verrou'"
    tient $A "$verrou" "$signaux/fin3"
    ( sleep 1; touch "$signaux/fin3" ) &
    en $B "$cli" set "$pb" JeuAD=44 > /dev/null 2> "$racine/err"
    r=$?
    verifie "$genre: B waits for a save holding A's unreadable lock file, then saves" \
        test $r -eq 0 -a -e "$signaux/fin3"
    wait
    rm -rf "$verrou"
done

# The user's own folder after an interrupted run as root: root's lock file is no obstacle.
mkdir "$racine/propre"
chown $B:$B "$racine/propre"
touch "$racine/propre/.cq7.verrou"
en $B "$cli" new "$racine/propre/p.tm2" > /dev/null 2> "$racine/err"
verifie "own folder: B saves beside root's left lock file" test $? -eq 0
verifie "own folder: ... root's file stays" test "$(proprietaire "$racine/propre/.cq7.verrou")" -eq 0

# A folder B may write in but not list (0733): what a killed save left there is found by its
# name, named by show, and kept by the next save.
d=$racine/aveugle
mkdir "$d"
chmod 733 "$d"
en $B "$cli" new "$d/p" > /dev/null
cp "$d/p.tm2" "$racine/ancien.tm2"
chmod 644 "$racine/ancien.tm2"
en $B cp "$racine/ancien.tm2" "$d/.cq7-p.0000000000" # as a save killed after its exchange
en $B "$cli" show "$d/p.tm2" > "$racine/show"
verifie "unlistable folder: show names what a killed save left" \
    grep -q "^Conserve .*\.cq7-p\.0000000000" "$racine/show"
en $B "$cli" set "$d/p.tm2" JeuAD=5 > /dev/null 2> "$racine/err"
verifie "unlistable folder: the next save keeps it as p.tm2.precedent" \
    cmp -s "$racine/ancien.tm2" "$d/p.tm2.precedent"
verifie "unlistable folder: ... says so" grep -qF "$d/p.tm2.precedent" "$racine/err"
verifie "unlistable folder: ... and leaves no temporary" test ! -e "$d/.cq7-p.0000000000"

# A folder only A may write in (0755), where A saves back to back: B, who cannot create the
# lock file there, reads a whole pair every time, as A and the group's members do (never a
# running save's temporaries taken for what a killed one left), and is told of a wait once
# at most.
d=$racine/lecteur
mkdir "$d"
chown $A:$G "$d"
chmod 755 "$d"
en $A "$cli" new "$d/p" > /dev/null
premier=$(octets "$d/p.tm2")
en $A "$boucle" "$d/p.tm2" "$d/fin" > "$racine/sauvegardes" 2>&1 &
ecrivain=$!
fils+=("$ecrivain")
for _ in $(seq 100); do [ "$(octets "$d/p.tm2")" != "$premier" ] && break; sleep 0.01; done
entiers=0 dites=0
for _ in $(seq 100); do
    timeout 20 setpriv --reuid=$B --regid=$B --clear-groups --inh-caps=-all -- \
        "$cli" show "$d/p.tm2" > "$racine/show" 2> "$racine/err" &&
        grep -q "^Partenaire.*identique" "$racine/show" && ! grep -q "^Conserve" "$racine/show" &&
        entiers=$((entiers + 1))
    [ "$(grep -c . "$racine/err")" -gt 1 ] && dites=$((dites + 1))
done
touch "$d/fin"
wait "$ecrivain"
verifie "reader who may not write: the writer saved back to back ($(cat "$racine/sauvegardes") saves)" \
    test "$(cat "$racine/sauvegardes")" -gt 100
verifie "reader who may not write: 100 of 100 shows read a whole pair ($entiers)" test $entiers -eq 100
verifie "reader who may not write: ... none told its wait more than once ($dites)" test $dites -eq 0

# A file system with no free inode left: readers read without the lock they cannot create.
d=$racine/plein
mkdir "$d"
if mount -t tmpfs -o size=1m,nr_inodes=4 tmpfs "$d" 2> /dev/null; then
    fils+=("umount:$d")
    "$cli" new "$d/p" > /dev/null
    i=0
    while touch "$d/remplit$i" 2> /dev/null; do i=$((i + 1)); done
    verifie "no free inode: show still reads the pair" \
        sh -c '"$0" show "$1" | grep -q "^Partenaire.*identique"' "$cli" "$d/p.tm2"
    verifie "no free inode: ... and diff" sh -c '"$0" diff "$1" "$2"' "$cli" "$d/p.tm2" "$d/p.hex"
    umount "$d"
else
    echo "skipped: no tmpfs could be mounted here (the no-free-inode case)"
fi

bilan
