#!/usr/bin/env bash
# Installs on Debian 12, only when missing, what the build, the tool and its tests need: the
# whole test kit, which stays installed. With --outil, only what building and running the
# tool needs. (scripts/package.sh installs only what the package's build needs, and removes
# it afterwards.)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/dependances.sh

if [ "${1:-}" = --outil ]; then
  quoi="what building and running the tool needs"
  mapfile -t a_installer < <(manquants "${paquets_construction[@]}" "${paquets_execution[@]}")
else
  quoi="the build and test kit"
  mapfile -t a_installer < <(manquants "${paquets_construction[@]}" "${paquets_execution[@]}" \
    "${paquets_essais[@]}")
fi
if [ ${#a_installer[@]} -gt 0 ]; then
  echo "Installing $quoi, ${#a_installer[@]} packages and what they need (they stay installed): ${a_installer[*]}"
  apt_root update
  apt_root install -y --no-install-recommends "${a_installer[@]}"
fi
[ "${1:-}" = --outil ] && exit 0
# The number tests run once under a French locale, and the tests of the texts under an
# English one.
for l in fr_FR en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$"; then
    echo "Generating the $l.UTF-8 locale for the tests"
    if [ "$(id -u)" -eq 0 ]; then localedef -i "$l" -f UTF-8 "$l.UTF-8"; else sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"; fi
  fi
done
