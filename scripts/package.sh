#!/usr/bin/env bash
# Builds the Debian package of this tree: build-paquet/configq7_VERSION_ARCH.deb, with only
# what the package holds (no tests, no benchmarks). With --install, installs it too, through
# apt (and sudo when not root).
# What the build needs and the system lacks is installed for the build through an empty
# package that depends on it (configq7-build-deps), then removed with it: the system is left
# as it was found, but for configq7 and what it needs to run.
set -euo pipefail
cd "$(dirname "$0")/.."
installe=false
case "${1:-}" in
    "") ;;
    --install) installe=true ;;
    *) echo "usage: scripts/package.sh [--install]" >&2; exit 2 ;;
esac
. scripts/dependances.sh

installes() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ { print $2 }' | sort; }
travail=$(mktemp -d)
retire=false
# The build's packages go, with those they pulled in that nothing else needs now; what was
# there before stays, even when nothing needs it.
retire_construction() {
    $retire || return 0
    retire=false
    echo "== Removing what only the build needed"
    apt_root purge -y configq7-build-deps
    installes > "$travail/apres"
    # Orphans even when some installed package suggests them (apt would keep those).
    apt_root -s -o APT::AutoRemove::SuggestsImportant=false autoremove |
        awk '/^Remv / { print $2 }' | sort > "$travail/orphelins"
    mapfile -t a_retirer < <(comm -12 "$travail/orphelins" <(comm -13 "$travail/avant" "$travail/apres"))
    if [ ${#a_retirer[@]} -gt 0 ]; then
        echo "${#a_retirer[@]} packages: ${a_retirer[*]}"
        apt_root purge -y "${a_retirer[@]}"
    fi
}
trap 'retire_construction; rm -rf "$travail"' EXIT

mapfile -t a_installer < <(manquants "${paquets_construction[@]}")
if [ ${#a_installer[@]} -gt 0 ]; then
    echo "== Installing what the build needs, ${#a_installer[@]} packages and what they need (removed after the build): ${a_installer[*]}"
    installes > "$travail/avant"
    mkdir -p "$travail/meta/DEBIAN"
    depend=$(printf '%s, ' "${a_installer[@]}")
    cat > "$travail/meta/DEBIAN/control" <<EOF
Package: configq7-build-deps
Version: 1
Architecture: all
Maintainer: configQ7 scripts/package.sh <root@localhost>
Depends: ${depend%, }
Description: what building the configq7 package needs
 Installed by scripts/package.sh for the build and removed after it.
EOF
    dpkg-deb --root-owner-group --build "$travail/meta" "$travail/configq7-build-deps.deb" > /dev/null
    # apt reads the file as the _apt user.
    chmod 755 "$travail"
    chmod 644 "$travail/configq7-build-deps.deb"
    apt_root update
    retire=true
    apt_root install -y --no-install-recommends "$travail/configq7-build-deps.deb"
fi

echo "== Building the package"
cmake -S . -B build-paquet -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONFIGQ7_TESTS=OFF \
    -DCONFIGQ7_BENCH=OFF
cmake --build build-paquet --target package
paquet=$(ls build-paquet/configq7_*.deb)
echo "$paquet"
if $installe; then
    echo "== Installing $paquet"
    apt_root install -y "./$paquet"
fi
retire_construction
