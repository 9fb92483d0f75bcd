#!/usr/bin/env bash
# Brings docs/guide.md (French) and docs/guide.en.md (English) up to date with the build:
# every block between "<!-- exemple: COMMAND -->" and "<!-- fin -->" becomes that command
# and what it prints, run in order in a scratch folder, and the part between "<!-- champs -->"
# and "<!-- fin des champs -->" becomes the guide's text for every field, as
# configq7-cli explain gives it in the page's language. Run it after changing a text.
# Usage: scripts/guide.sh [--verifie] [CONFIGQ7-CLI]; with --verifie it changes nothing and
# fails when a page is not current or does not name every field show prints.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
verifie=false
[ "${1:-}" = --verifie ] && { verifie=true; shift; }
cli=${1:-}
if [ -z "$cli" ]; then
    cd "$racine"
    scripts/setup.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build build --target configq7-cli q7-catalogues
    cli=$racine/build/configq7-cli
fi
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
echecs=0
for page in guide.md:C guide.en.md:en_US.UTF-8; do
    fichier=$racine/docs/${page%%:*}
    mkdir "$travail/${page%%:*}.d"
    LC_ALL=${page#*:} LANGUAGE= CLI=$cli DOSSIER=$travail/${page%%:*}.d \
        python3 - "$fichier" > "$travail/${page%%:*}" <<'PY'
import json, os, re, subprocess, sys

page = open(sys.argv[1], encoding='utf-8').read()
cli = os.environ['CLI']
env = dict(os.environ, PATH=os.path.dirname(cli) + ':' + os.environ['PATH'])


def exemple(m):
    commande = m.group(1)
    sortie = subprocess.run(['bash', '-c', commande + ' 2>&1'], cwd=os.environ['DOSSIER'], env=env,
                            capture_output=True, text=True).stdout
    return '<!-- exemple: %s -->\n```console\n$ %s\n%s```\n<!-- fin -->' % (commande, commande, sortie)


page = re.sub(r'<!-- exemple: (.*?) -->\n.*?<!-- fin -->', exemple, page, flags=re.S)
fiches = json.loads(subprocess.run([cli, 'explain', '--json'], env=env, capture_output=True,
                                   check=True, text=True).stdout)['fiches']
champs = ''.join('### %s\n\n**%s**\n\n%s\n\n' % (', '.join('`%s`' % n for n in f['noms']), f['titre'], f['texte'])
                 for f in fiches)
page = re.sub(r'<!-- champs -->\n.*?<!-- fin des champs -->',
              lambda m: '<!-- champs -->\n' + champs + '<!-- fin des champs -->', page, flags=re.S)
sys.stdout.write(page)
PY
    if $verifie; then
        if ! diff -u "$fichier" "$travail/${page%%:*}" > "$travail/ecart"; then
            echo "docs/${page%%:*} is not current (run scripts/guide.sh):"
            head -n 30 "$travail/ecart"
            echecs=1
        fi
        # Every name show prints, for a project and an image, in the page.
        (cd "$travail" && "$cli" new nommes > /dev/null)
        manquants=$( { "$cli" show "$travail/nommes.tm2"; "$cli" show "$travail/nommes.hex"; } |
            awk '{print $1}' | sort -u | while read -r nom; do
                grep -qF "\`$nom\`" "$fichier" || echo "$nom"
            done)
        if [ -n "$manquants" ]; then
            echo "docs/${page%%:*} does not name:" $manquants
            echecs=1
        fi
    else
        cp "$travail/${page%%:*}" "$fichier"
    fi
done
$verifie && [ "$echecs" -eq 0 ] && echo "docs/guide.md and docs/guide.en.md are current and name every field"
exit "$echecs"
