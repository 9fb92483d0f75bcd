#!/usr/bin/env python3
"""The page reads its controls with the window's names: every name web/Fenetre.cpp gives a
control is the one ui/DispositionTable.cpp gives the same control, so a renamed control
cannot drift apart. Usage: noms_test.py SOURCES"""
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written into the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from verifie import verifie, termine  # noqa: E402

source = sys.argv[1]


def paires(chemin, marque):
    """(id, name) of each {"id", MARK("name")} of a file."""
    texte = open(os.path.join(source, chemin), encoding='utf-8').read()
    return re.findall(r'\{"(\w+)", ' + marque + r'"((?:[^"\\]|\\.)*)"\)\}', texte)


fenetre = {}
for ident, nom in paires('ui/DispositionTable.cpp', r'QT_TRANSLATE_NOOP\("Disposition", '):
    fenetre.setdefault(ident, set()).add(nom)
page = paires('web/Fenetre.cpp', r'N_\(')
verifie('the page names controls (%d)' % len(page), len(page) > 40)
ecarts = [(i, n, sorted(fenetre.get(i, ()))) for i, n in page if n not in fenetre.get(i, ())]
verifie('each is the window\'s name for that control', not ecarts, ecarts[:5])

# The targets dialog's rows: the page's table against the window's, field by field, in order.
objectifs_fenetre = re.findall(r'\{QStringLiteral\("([\w\[\]]+)"\), QT_TRANSLATE_NOOP\("q7::DialogueObjectifs", "([^"]*)"\)\}',
                               open(os.path.join(source, 'ui/DialogueObjectifs.cpp'), encoding='utf-8').read())
objectifs_page = re.findall(r'\{"([\w\[\]]+)", "([^"]*)"\}',
                            open(os.path.join(source, 'web/Fenetre.cpp'), encoding='utf-8').read()
                            .split('ChampsObjectifs[] = {')[1].split('};')[0])
verifie('the targets dialog\'s rows are the window\'s, in its order (%d)' % len(objectifs_page),
        len(objectifs_page) == 9 and objectifs_page == objectifs_fenetre, str((objectifs_page, objectifs_fenetre)))
# The boxes the window hides: a fault in their handlers stops what wrote them, in the window
# and the page alike.
table = open(os.path.join(source, 'ui/DispositionTable.cpp'), encoding='utf-8').read()
caches_fenetre = re.findall(r'\{"((?:Edit|CheckBox)\w+)", Genre::(?:Edit|Case), [^\n]*\bCache\b', table)
caches_page = re.findall(r'"(\w+)"', open(os.path.join(source, 'web/Fenetre.cpp'), encoding='utf-8').read()
                         .split('Caches[] = {')[1].split('};')[0])
verifie('the page hides the boxes the window hides (%d)' % len(caches_page),
        len(caches_page) == 20 and caches_page == caches_fenetre, str((caches_page, caches_fenetre)))
termine()
