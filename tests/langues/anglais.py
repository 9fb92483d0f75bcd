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
    """(context, msgid) -> msgstr, for every entry of a .po file, and (context, msgid) ->
    [msgstr[0], msgstr[1]...] for those with plural forms (msgstr is then the last form)."""
    resultat, formes, courante, cle = {}, {}, {}, None
    for ligne in open(chemin, encoding='utf-8').read().split('\n') + ['']:
        if not ligne.strip():
            if 'msgid' in courante:
                nom = (courante.get('msgctxt', ''), courante['msgid'])
                liste = [courante[k] for k in sorted(courante) if k.startswith('msgstr[')]
                resultat[nom] = liste[-1] if liste else courante.get('msgstr', '')
                if liste:
                    formes[nom] = liste
            courante, cle = {}, None
            continue
        if ligne.startswith('#'):
            continue
        m = re.match(r'(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?)\s+(".*")$', ligne)
        if m:
            cle = m.group(1)
            courante[cle] = eval(m.group(2))
        elif ligne.startswith('"') and cle:
            courante[cle] += eval(ligne)
    return resultat, formes


e, formes = entrees(sys.argv[1])
# Every text a reader may see with more than one of a thing; the singulars are checked apart.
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
# A count of one is one IRQ, one microstep: the singular form says so, and the plural's other
# words unchanged ("2 IRQs (%s ms)", "1 IRQ (%s ms)").
compte = r'(%[0-9]*(?:ll|z)?[du]|%n) '
for (contexte, msgid), f in formes.items():
    verifie('"%s" has a singular and a plural' % msgid[:30], len(f) == 2)
    un, plusieurs = f[0], f[-1]
    attendu = re.sub(compte + r'((?:more |data )?(?:IRQ|microstep|byte|line|timer tick))s\b',
                     r'\1 \2', plusieurs, count=1)
    if 'IRQs per microstep' in plusieurs:
        attendu = attendu.replace(' are off', ' is off')
    verifie('"%s" in the singular: "%s"' % (msgid[:30], attendu), un == attendu, un)
verifie('the counted texts have their forms',
        all(len(formes.get(('', t), [])) == 2 for t in ('%3d IT', '%d µpas', '%u µpas', '%d IT (%s ms)')))
# The heading's other columns stack as they read: "timer ticks", "IRQs per microstep".
for dessus, dessous in (('timer', 'ticks'), ('IRQs per', 'microstep')):
    verifie('search\'s heading reads "%s %s" down its column' % (dessus, dessous),
            dessus in haut and dessous in bas and haut.index(dessus) == bas.index(dessous))

# Wordings that once misled, each with the entry it lived in and what it must no longer say.
for contexte, msgid, mauvais, raison in (
        ('', '%d IT par µpas suivent la mécanique %s à %+.3f%% du sidéral, au-delà de 0.05%%',
         'of sidereal', 'a drift read as a fraction of the sidereal rate'),
        ('main|', 'Affichages en jaune sur noir plutôt que sur gris, quel que soit le thème du '
         'bureau.', 'Displays in', '--high-contrast read as a verb, as "Displays this help."'),
        ('Disposition|', 'Double click sur la ligne choisie', 'use it',
         'the list\'s hint says apply, as Enter and the guide do'),
        ('q7::DialogueCible|', 'Saisissez un nombre (le point sépare les décimales).',
         'the decimals', 'the decimal point said as set\'s message says it')):
    verifie('%s: no "%s"' % (raison, mauvais), mauvais not in e[(contexte, msgid)])
for mauvais in ('timer counts', 'per cent', 'IRQ per microstep', '"MaintienFoc" (IRQ)'):
    verifie('no "%s" left' % mauvais, mauvais not in tous)

# One French text gives one English text, whichever part of the program says it (the Dec
# mechanics boxes were named "Worm turn" and "Microsteps/turn" where explain said otherwise).
anglais = {}
for (contexte, msgid), msgstr in e.items():
    anglais.setdefault(msgid, set()).add(msgstr)
verifie('a French text reads the same in English wherever it is said',
        all(len(v) == 1 for v in anglais.values()))

# The companion's long texts keep the French columns: no English line wider than the
# French's widest (the --from paragraph ran to 92).
for (contexte, msgid), msgstr in e.items():
    if msgid.count('\n') > 2:
        verifie('"%s..." fits the French width' % msgid[:20],
                max(map(len, msgstr.split('\n'))) <= max(map(len, msgid.split('\n'))))
# A value a message quotes between « » is quoted “ ” in English, as the others are (one said
# "%s" in straight quotes).
for (contexte, msgid), msgstr in e.items():
    if re.search(r'« [^»]* »', msgid) and len(msgid) < 200:
        verifie('"%s" quotes with “ ”' % msgid[:30], '“' in msgstr and '"' not in msgstr)
# The manual's name line says what the menu entry and AppStream say.
resume = e[('', 'Préparer le bloc de paramètres du contrôleur de monture TALMIVO Q7')]
verifie('the manual pages name the program as the menu entry does',
        e[('', "préparer le bloc de paramètres d'un contrôleur de monture TALMIVO Q7")] ==
        resume[0].lower() + resume[1:])
verifie('an axis named in a sentence is RA or Dec, as the window names it',
        e.get(('', 'AD')) == 'RA' and e.get(('', 'De')) == 'Dec' and 'the De mechanics' not in tous)
termine()
