#!/usr/bin/env python3
"""English that does not mislead: entries of po/en.po that once read wrong, checked as the
catalogue holds them. Usage: anglais.py PO"""
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written into the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from verifie import verifie, termine  # noqa: E402


def entrees(chemin):
    """(context, msgid) -> msgstr, for every entry of a .po file."""
    resultat, courante, cle = {}, {}, None
    for ligne in open(chemin, encoding='utf-8').read().split('\n') + ['']:
        if not ligne.strip():
            if 'msgid' in courante:
                resultat[(courante.get('msgctxt', ''), courante['msgid'])] = courante.get('msgstr', '')
            courante, cle = {}, None
            continue
        if ligne.startswith('#'):
            continue
        m = re.match(r'(msgctxt|msgid|msgstr)\s+(".*")$', ligne)
        if m:
            cle = m.group(1)
            courante[cle] = eval(m.group(2))
        elif ligne.startswith('"') and cle:
            courante[cle] += eval(ligne)
    return resultat


e = entrees(sys.argv[1])
tous = '\n'.join(e.values())


entete = e[('', '  période    erreur  comptes   IT/µpas  vitesse max\n    (ns)  relative  de timer            (x V1)\n')]
haut, bas = entete.split('\n')[:2]
verifie('search\'s heading reads "relative error" down its column',
        haut.index('relative') <= bas.index('error') <= haut.index('relative') + len('relative'))
verifie('one glyph that means "gives" between microsteps and their period',
        e[('Disposition|', 'à')] == '→')
verifie('the speed grid\'s focus column says "Focus", as every other text', e[('Disposition|', 'Foc')] == 'Focus')
verifie('the focus group is "Focus motor"', e[('Disposition|', 'Rattrapage de jeux Moteur Focus')] == 'Focus motor')
for mauvais in ('goes back to 255', 'a comma ends the number', 'µsteps', 'Day length', '(root)',
                "sky's units", 'With 0 the search is impossible', 'is said on standard error',
                'this JSON of show', 'the former', 'Factor of the sidereal rate (0.5 for half)',
                'stale network file', 'shared among PasParTour', 'timer counts of 4 crystal periods',
                '% off'):
    verifie('no "%s" left' % mauvais, mauvais not in tous and not tous.endswith(mauvais.rstrip()))
verifie('a count is said in IRQs', e[('', '%3d IT')] == '%3d IRQs' and
        not re.search(r'(%[0-9]*[du]|[0-9]) IRQ(?!s)', tous))
termine()
