#!/usr/bin/env bash
# The toolkit-free core and the companion cross-built for 32-bit (armhf) and 64-bit (arm64)
# ARM and run under qemu-user: a table of searches and mechanics must print exactly what the
# native build prints. Usage: scripts/portabilite.sh NATIVE-CONFIGQ7-CLI
set -u
natif=$1
racine=$(cd "$(dirname "$0")/.." && pwd)
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
. "$racine/scripts/verifie.sh"

# Searches: the defaults, a fast quartz, the README's mount, a long worm period; mechanics:
# real mounts, range edges and many digits, refusals included.
commandes=(
    "search --quartz 14745600 --worm 598.361816 --steps 25600"
    "search --quartz 14745600 --worm 598.361816 --steps 11520"
    "search --json --quartz 16000000 --worm 478.689392 --steps 76800"
    "search --quartz 20000000 --worm 598.0 --steps 11520"
    "search --quartz 3686400 --worm 86164.0905 --steps 1600"
    "search --quartz 14745600 --teeth 144 --motor-steps 200 --microsteps 128"
    "search --quartz 14745600 --worm 598.361816 --steps 0"
    "mechanics --teeth 180 --motor-steps 400 --microsteps 64 --transfer 48:16"
    "mechanics --json --teeth 144 --motor-steps 200 --microsteps 128 --day 1000000.000000001"
    "mechanics --teeth 1 --motor-steps 1 --microsteps 1 --day 0.000000001"
    "mechanics --teeth 100000 --motor-steps 100000 --microsteps 1024 --day 10000000"
    "mechanics --teeth 144 --motor-steps 100000 --microsteps 1024 --transfer 9999.99999999999999999999"
    "mechanics --teeth 130 --motor-steps 200 --microsteps 16 --transfer 120:127"
)
for cible in "armhf arm-linux-gnueabihf qemu-arm-static" "arm64 aarch64-linux-gnu qemu-aarch64-static"; do
    set -- $cible
    nom=$1 triplet=$2 qemu=$3
    construit=$travail/$nom
    if ! { cmake -S "$racine" -B "$construit" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="${triplet%%-*}" \
            -DCMAKE_CXX_COMPILER="$triplet-g++" -DCONFIGQ7_UI=OFF -DCONFIGQ7_TESTS=OFF \
            -DCONFIGQ7_BENCH=OFF -DCONFIGQ7_FMT_EN_TETES=ON \
            > "$travail/$nom.log" 2>&1 &&
          cmake --build "$construit" --target configq7-cli >> "$travail/$nom.log" 2>&1; }; then
        verifie "$nom: the core and the companion build" false
        tail -n 20 "$travail/$nom.log"
        continue
    fi
    verifie "$nom: the core and the companion build" true
    verifie "$nom: the companion is an ARM program" sh -c "file '$construit/configq7-cli' | grep -q ARM"
    for c in "${commandes[@]}"; do
        # shellcheck disable=SC2086
        attendu=$("$natif" $c 2>&1; echo "exit $?")
        # shellcheck disable=SC2086
        obtenu=$(LC_ALL=C "$qemu" -L "/usr/$triplet" "$construit/configq7-cli" $c 2>&1; echo "exit $?")
        verifie "$nom: $c" test "$obtenu" = "$attendu"
    done
done
bilan
