#!/usr/bin/python3
"""The running window as a screen reader meets it, through the AT-SPI bus: every shown
control named, no two alike, displays read-only with a readable value, their changes
announced, and the timer list reached, walked and applied from the keyboard."""
import gettext
import json
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.dont_write_bytecode = True  # nothing written into the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from verifie import verifie, termine  # noqa: E402

INTERACTIFS = {pyatspi.ROLE_TEXT, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PUSH_BUTTON,
               pyatspi.ROLE_LIST, pyatspi.ROLE_PASSWORD_TEXT}
# The window's texts in the run's language, from the build's catalogues (French: the texts
# themselves).
_langue = os.environ.get('LC_ALL', 'C').split('.')[0]
_catalogue = gettext.translation('configq7', os.environ['CONFIGQ7_CATALOGUES'], languages=[_langue],
                                 fallback=True)


def N(texte):
    return _catalogue.pgettext('Disposition|', texte)


def T(contexte, texte, *valeurs):
    """A text of the window's code in the run's language, its %1, %2... filled in."""
    t = _catalogue.pgettext(contexte + '|', texte)
    for i, v in enumerate(valeurs):
        t = t.replace('%%%d' % (i + 1), str(v))
    return t


def TN(contexte, texte, n):
    """A text of the window's code with a count, in the form the run's language gives n."""
    return _catalogue.npgettext(contexte + '|', texte, texte, n).replace('%n', str(n))


def attends(condition, delai=10.0):
    fin = time.time() + delai
    while time.time() < fin:
        GLib.MainContext.default().iteration(False)
        r = condition()
        if r:
            return r
        time.sleep(0.02)
    return None


def application():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == 'configQ7' and a.childCount > 0:
            return a
    return None


def parcours(objet):
    yield objet
    for enfant in objet:
        if enfant is not None:
            yield from parcours(enfant)


def etats(objet):
    return objet.getState()


def texte(objet):
    t = objet.queryText()
    return t.getText(0, t.characterCount)


def touches(*noms):
    for n in noms:
        subprocess.run(['xdotool', 'key', '--delay', '40', n], check=True)


app = attends(application, 20)
verifie('the application is on the accessibility bus', app is not None)
if app is None:
    sys.exit(1)

montres = [o for o in parcours(app)
           if o.getRole() in INTERACTIFS and etats(o).contains(pyatspi.STATE_SHOWING)]
par_nom = {}
for o in montres:
    par_nom.setdefault(o.name, []).append(o.getRoleName())
verifie('49 interactive controls are shown', len(montres) == 49, len(montres))
sans_nom = [o.getRoleName() + ' ' + repr(texte(o) if o.getRole() == pyatspi.ROLE_TEXT else '')
            for o in montres if not o.name]
verifie('every shown interactive control has a name', not sans_nom, sans_nom)
doubles = {n: r for n, r in par_nom.items() if len(r) > 1}
verifie('no two shown controls share a name', not doubles, doubles)
decrits = [o for o in montres if o.description]
# The 30 hints, and the 8 shown speed displays' values in the sky's units.
verifie('the hints and the speeds in the sky\'s units are the descriptions (38 of them)',
        len(decrits) == 38, len(decrits))

affichages = [o for o in montres if o.getRole() == pyatspi.ROLE_TEXT
              and not etats(o).contains(pyatspi.STATE_SENSITIVE)]
verifie('12 displays are shown', len(affichages) == 12, len(affichages))
mal = [o.name for o in affichages if not etats(o).contains(pyatspi.STATE_READ_ONLY)
       or etats(o).contains(pyatspi.STATE_EDITABLE) or etats(o).contains(pyatspi.STATE_FOCUSABLE)]
verifie('displays are read-only, neither editable nor focusable', not mal, mal)
par = {o.name: o for o in montres}
verifie('a display reads its value', texte(par[N("Période d'un µpas (ms)")]) == '23.374',
        texte(par[N("Période d'un µpas (ms)")]))
logo = [o for o in parcours(app) if o.getRole() == pyatspi.ROLE_IMAGE]
verifie('the logo is named', len(logo) == 1 and logo[0].name == N('Logo de configQ7'),
        [o.name for o in logo])

# A display's new value is announced: its text changes, and one notification per edit,
# which Orca speaks as it appears, says the display's name and value.
annonces = []
for evenement in ('object:text-changed', 'object:state-changed:focused',
                  'object:state-changed:showing', 'object:property-change:accessible-name'):
    pyatspi.Registry.registerEventListener(lambda e: annonces.append(e), evenement)


def notification(e):
    """The text of a notification shown, None for any other event (or one of an object gone)."""
    try:
        if e.type == 'object:state-changed:showing' and e.detail1 == 1 and \
                e.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            return e.source.name
    except GLib.GError:
        pass
    return None


def notifications():
    return [n for n in map(notification, annonces) if n is not None]


verifie('the speed boxes\' names carry their limits',
        all(N("Vitesse %s, %s, nombre d'IT, moins de %d" % (v, a, 256 if a == 'Foc' else 128)) in par
            for v in ('Suivi (1X)', 'Autoguidage', 'Maximale') for a in ('AD', 'De', 'Foc')
            if not (v == 'Autoguidage' and a == 'Foc')), sorted(par))
facteur = par[N('Facteur, Autoguidage, AD')]
avant = texte(facteur)
vitesse2 = par[N("Vitesse Autoguidage, AD, nombre d'IT, moins de 128")]
vitesse2.queryComponent().grabFocus()
attends(lambda: etats(vitesse2).contains(pyatspi.STATE_FOCUSED))
del annonces[:]
touches('ctrl+a', '7')
annonce = attends(lambda: [e for e in annonces if e.type.startswith('object:text-changed:insert')
                           and e.source == facteur])
verifie('a display whose value changes tells the screen reader', bool(annonce),
        [(e.type, e.source.name) for e in annonces])
verifie('the new value reads back (33 / 7)', texte(facteur) == '  4.71', (avant, texte(facteur)))
attends(lambda: notifications(), 5)
time.sleep(0.5)
verifie('one notification for the edit, with the display\'s name and value',
        notifications() == [T('TForm1', '%1 : %2', N('Facteur, Autoguidage, AD'), '4.71')], notifications())

# An edit made through the bus, as voice control makes it, is an edit like typing.
par[N("Vitesse Maximale, AD, nombre d'IT, moins de 128")].queryEditableText().setTextContents('3')
facteur7 = par[N('Facteur, Maximale, AD')]
verifie('an edit through the bus runs its handler (33 / 3)',
        attends(lambda: texte(facteur7) == ' 11.00', 5), texte(facteur7))

# The timer list from the keyboard, followed by what gets the focus.
periode = par[N('Période IT (ns)')]
periode.queryComponent().grabFocus()
attends(lambda: etats(periode).contains(pyatspi.STATE_FOCUSED))
verifie('the period box\'s description names its keys',
        N('Alt+Bas, F4 ou Entrée : calcule et ouvre la liste') in periode.description, periode.description)
del annonces[:]
touches('alt+Down')


def focalise(role):
    for e in annonces:
        if e.type == 'object:state-changed:focused' and e.detail1 == 1 and e.source.getRole() == role:
            return e.source
    return None


ligne = attends(lambda: focalise(pyatspi.ROLE_LIST_ITEM))
verifie('Alt+Down puts the focus on the first line', ligne is not None and ligne.getIndexInParent() == 0,
        ligne and ligne.name)
liste = ligne.parent if ligne is not None else None
verifie('the list is named', liste is not None and liste.name == N('Candidats pour la période IT'),
        liste and liste.name)
verifie('a line reads with its meaning and its place', ligne is not None and ligne.name == T(
    'TForm1', '%1 sur %2 : période %3 ns, erreur %4, %5, %6, vitesse maximale %7X',
    1, 293, 449490, '1.15e-06', TN('TForm1', '%n comptes de timer', 1657),
    TN('TForm1', '%n IT par µpas', 52), 416), ligne and ligne.name)
time.sleep(0.5)
dernier = [e.source for e in annonces if e.type == 'object:state-changed:focused' and e.detail1 == 1]
verifie('the line keeps the focus', dernier and dernier[-1].getRole() == pyatspi.ROLE_LIST_ITEM,
        [(o.getRoleName(), o.name) for o in dernier])
del annonces[:]
touches('Down', 'Down', 'Down')
quatrieme = attends(lambda: [e.source for e in annonces if e.type == 'object:state-changed:focused'
                             and e.detail1 == 1 and e.source.getRole() == pyatspi.ROLE_LIST_ITEM
                             and e.source.getIndexInParent() == 3])
verifie('the arrows move the focus along the lines', bool(quatrieme))
choisie = ['5843370', '1.15e-06']  # the fourth line with the defaults
del annonces[:]
touches('Return')
retour = attends(lambda: focalise(pyatspi.ROLE_TEXT))
verifie('Enter applies the line and the focus returns to the period box',
        retour is not None and retour.name == N('Période IT (ns)'), retour and retour.name)
verifie('the period box holds the chosen period', texte(periode) == choisie[0], (texte(periode), choisie))
verifie('the error display reads the chosen error', texte(par[N('Erreur')]) == choisie[1],
        (texte(par[N('Erreur')]), choisie))
time.sleep(0.5)
# Read with the focus as it comes back, the new period is not sent again as a change.
verifie('the period box\'s new text is no change to tell',
        not [e for e in annonces if e.type.startswith('object:text-changed') and e.source == periode],
        [(e.type, e.any_data) for e in annonces if e.source == periode])

# F4 opens the list; Tab to another control closes it, unapplied: it would cover that one.
periode.queryComponent().grabFocus()
attends(lambda: etats(periode).contains(pyatspi.STATE_FOCUSED))
touches('F4')
verifie('F4 shows the list', attends(lambda: etats(liste).contains(pyatspi.STATE_SHOWING), 5))
touches('Tab')
verifie('Tab out of the list closes it', attends(lambda: not etats(liste).contains(pyatspi.STATE_SHOWING), 5))
verifie('the period is unchanged', texte(periode) == choisie[0], texte(periode))

# An error box says which box it is about; once closed, the focus is back on that box, with
# no window manager to give it.
vitesse7 = par[N("Vitesse Maximale, AD, nombre d'IT, moins de 128")]
vitesse7.queryComponent().grabFocus()
attends(lambda: etats(vitesse7).contains(pyatspi.STATE_FOCUSED))
touches('ctrl+a', '0')


def boite():
    for o in app:
        if o is not None and o.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and \
                etats(o).contains(pyatspi.STATE_SHOWING):
            return o
    return None


alerte = attends(boite, 5)
verifie('the error box names the box it is about', alerte is not None and
        alerte.description == T('TForm1', 'Case concernée : %1', vitesse7.name), alerte and alerte.description)
touches('Escape')
verifie('after Escape the focus is back on the speed box',
        attends(lambda: etats(vitesse7).contains(pyatspi.STATE_FOCUSED), 5))
touches('ctrl+a', '1')

# The mechanics dialog: its result is text on the bus, and its changes are told.
duree = par[N("Durée d'un tour de vis AD (s)")]
duree.queryComponent().grabFocus()
attends(lambda: etats(duree).contains(pyatspi.STATE_FOCUSED))
touches('shift+F10', 'Up', 'Up', 'Return')
dialogue = attends(boite, 5)
resultat = None
if dialogue is not None:
    resultat = [o for o in parcours(dialogue) if o.getRole() == pyatspi.ROLE_LABEL
                and o.name == T('q7::DialogueMecanique', 'AD : %1\nDe : %2',
                                T('q7::DialogueMecanique',
                                  'Saisissez les dents de la roue, les pas du moteur et les micropas.'),
                                T('q7::DialogueMecanique', 'réglée comme AD'))]
verifie('the dialog\'s result is its label\'s name', bool(resultat),
        dialogue and [o.name for o in parcours(dialogue) if o.getRole() == pyatspi.ROLE_LABEL])
del annonces[:]
touches('1', '4', '4', 'Tab', '2', '0', '0', 'Tab', '1', '6')
valeurs = T('q7::DialogueMecanique', 'durée d\'un tour de vis : %1 s ; µpas par tour : %2', '598.361755', 3200)
attendu = T('q7::DialogueMecanique', 'AD : %1\nDe : %2', valeurs,
            T('q7::DialogueMecanique', 'réglée comme AD, %1', valeurs))
verifie('the new result reads back', bool(resultat) and attends(lambda: resultat[0].name == attendu, 5),
        resultat and resultat[0].name)
verifie('and its change is told', any(e.type.startswith('object:property-change:accessible-name') and
                                      e.source.getRole() == pyatspi.ROLE_LABEL for e in annonces))
entendu = attends(lambda: attendu in notifications(), 5)
attends(lambda: False, 0.8)  # what else comes meanwhile
verifie('in one notification, once the typing pauses', entendu and notifications() == [attendu],
        notifications())


def fenetre_de(o):
    while o is not None and o.parent is not None and o.parent.getRole() != pyatspi.ROLE_APPLICATION:
        o = o.parent
    return o


sources = [e.source for e in annonces if notification(e) is not None]
verifie('the dialog\'s notification is the window\'s, not named with the dialog before it',
        sources and all(fenetre_de(o).getRole() != pyatspi.ROLE_DIALOG for o in sources),
        [fenetre_de(o).getRoleName() for o in sources])
touches('Escape')

# New mechanics: each V1 that no longer tracks is marked, in its description, until a line
# is applied; Dec geared like RA follows RA's boxes.
suivi = par[N("Vitesse Suivi (1X), AD, nombre d'IT, moins de 128")]
suiviDe = par[N("Vitesse Suivi (1X), De, nombre d'IT, moins de 128")]
descriptions = (suivi.description, suiviDe.description)
pas = par[N('Nombre de µpas par tour')]
pas.queryComponent().grabFocus()
attends(lambda: etats(pas).contains(pyatspi.STATE_FOCUSED))
touches('ctrl+a', '1', '2', '8', '0', '0')
verifie('new mechanics mark V1 through the bus',
        attends(lambda: suivi.description != descriptions[0] and suiviDe.description != descriptions[1], 5),
        (suivi.description, suiviDe.description))
verifie('Dec geared like RA follows RA\'s box',
        texte(par[N('Mécanique De, µpas par tour')]) == '12800', texte(par[N('Mécanique De, µpas par tour')]))
periode.queryComponent().grabFocus()
attends(lambda: etats(periode).contains(pyatspi.STATE_FOCUSED))
touches('alt+Down')
attends(lambda: etats(liste).contains(pyatspi.STATE_SHOWING), 5)
touches('Return')
verifie('a line applied clears the marks',
        attends(lambda: (suivi.description, suiviDe.description) == descriptions, 5),
        (suivi.description, suiviDe.description))

# The targets dialog (Ctrl+J): each row named, its result a label on the bus, told as it changes.
periode.queryComponent().grabFocus()
attends(lambda: etats(periode).contains(pyatspi.STATE_FOCUSED))
touches('ctrl+j')
objectifs = attends(boite, 5)
nom_guidage = T('q7::DialogueObjectifs', '%1, objectif', T('q7::DialogueObjectifs', 'Autoguidage, De'))
guidage = None
if objectifs is not None:
    guidage = [o for o in parcours(objectifs) if o.getRole() == pyatspi.ROLE_TEXT and o.name == nom_guidage]
verifie('the targets dialog names each row', bool(guidage),
        objectifs and [o.name for o in parcours(objectifs) if o.getRole() == pyatspi.ROLE_TEXT])
if guidage:
    guidage[0].queryComponent().grabFocus()
    attends(lambda: etats(guidage[0]).contains(pyatspi.STATE_FOCUSED))
    del annonces[:]
    touches('0', 'period', '5', 'x')
    debut = T('q7::DialogueObjectifs', 'Lignes qui tiennent tout : %1 ; la meilleure, ligne %2 : %3').split('%1')[0]
    resultat = [o for o in parcours(objectifs) if o.getRole() == pyatspi.ROLE_LABEL and o.name.startswith(debut)]
    verifie('its result reads on the bus', attends(lambda: [o for o in parcours(objectifs)
                                                            if o.getRole() == pyatspi.ROLE_LABEL
                                                            and o.name.startswith(debut)], 5),
            [o.name for o in parcours(objectifs) if o.getRole() == pyatspi.ROLE_LABEL])
    verifie('and is told, once the typing pauses',
            attends(lambda: any(n.startswith(debut) for n in notifications()), 5), notifications())
touches('Escape')

# What's This: Shift+F1 in a box shows its guide, the same text as configq7-cli explain's, in a
# read-only text the focus goes to, which a screen reader reviews line by line; no
# notification says it whole.
guide = json.loads(subprocess.run([os.environ['CONFIGQ7_CLI'], 'explain', '--json', 'VitessesAD[2]'],
                                  capture_output=True, check=True, text=True).stdout)
attendu = '\n'.join([guide['titre'], guide['texte'], guide['table']['texte']])
vitesse2.queryComponent().grabFocus()
attends(lambda: etats(vitesse2).contains(pyatspi.STATE_FOCUSED))
del annonces[:]
touches('shift+F1')
fiche = attends(lambda: focalise(pyatspi.ROLE_TEXT), 5)
verifie('Shift+F1 puts the focus on the box\'s guide, as explain has it',
        fiche is not None and texte(fiche).strip() == attendu, fiche and texte(fiche))
verifie('read-only text to review, with a caret', fiche is not None and etats(fiche).contains(pyatspi.STATE_READ_ONLY)
        and not etats(fiche).contains(pyatspi.STATE_EDITABLE) and fiche.queryText().caretOffset == 0,
        fiche and (fiche.getState().getStates(), fiche.queryText().caretOffset))
verifie('in a window of its own, named by the guide\'s title',
        fiche is not None and fiche.parent.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILLER)
        and any(o is not None and o.name == guide['titre'] and o.getRole() == pyatspi.ROLE_DIALOG for o in app))
verifie('and no notification says it', not [n for n in notifications() if guide['titre'] in n], notifications())
touches('Escape')
verifie('Escape: the focus is back in the box', attends(lambda: etats(vitesse2).contains(pyatspi.STATE_FOCUSED), 5))

# The summary (Ctrl+R): a table, a row a line in the window's words, the hidden rows said to
# be hidden, the focus on its first row.
G = _catalogue.gettext
del annonces[:]
touches('ctrl+r')
resume = attends(boite, 5)
tables = [o for o in parcours(resume) if o.getRole() == pyatspi.ROLE_TABLE] if resume else []
verifie('the summary is a table named as its dialog', len(tables) == 1 and
        tables[0].name == T('TForm1', 'Résumé de la monture'), [o.name for o in tables])
if tables:
    t = tables[0].queryTable()
    cellules = [[t.getAccessibleAt(i, j).name for j in range(t.nColumns)] for i in range(t.nRows)]
    noms = []
    for axe in ('AD', 'De'):
        for n, ligne in enumerate(('Suivi (1X)', 'Autoguidage', 'V3', 'V4 (Find)', 'V5 (Slew/Backslash)',
                                   'V6', 'Maximale'), 1):
            if not (axe == 'De' and n == 3):
                noms.append((G('%s, %s') % (G(ligne), G(axe)), 3 <= n <= 6))
    for n, ligne in enumerate(('Suivi (1X)', 'Autoguidage', 'V3', 'V4 (Find)', 'V5 (Slew/Backslash)',
                               'V6', 'Maximale'), 1):
        noms.append((G('%s, Foc') % G(ligne), 2 <= n <= 6))
    noms += [(G(n), False) for n in ("Taille d'un µpas, AD", "Taille d'un µpas, De", 'Découpage PEC',
                                     'Une tranche PEC')]
    verifie('its columns are headed by what they hold',
            [t.getColumnHeader(j).name for j in range(t.nColumns)] == [T('TForm1', 'Nom'), T('TForm1', 'Valeur')],
            [t.getColumnHeader(j).name for j in range(t.nColumns)])
    verifie('a row a value, named in the window\'s words', [c[0] for c in cellules] == [n for n, _ in noms],
            [c[0] for c in cellules])
    cachees = [c[0] for c, (_, cachee) in zip(cellules, noms) if c[1].endswith(G(' (ligne cachée)')) != cachee]
    verifie('the hidden rows, and only they, are said to be hidden', not cachees, cachees)
    verifie('no value names a field', not [c for c in cellules if 'Tranche' in c[1] or 'PasPar' in c[1]], cellules)
    verifie('the focus is on the first row', attends(lambda: [e for e in annonces if e.type == 'object:state-changed:focused'
                                                            and e.detail1 == 1 and e.source.getRole() == pyatspi.ROLE_TABLE_CELL
                                                            and e.source.name == noms[0][0]], 5),
            [(e.source.getRoleName(), e.source.name) for e in annonces if e.type == 'object:state-changed:focused'])
touches('Escape')
verifie('closed, the focus is back in the box', attends(lambda: etats(vitesse2).contains(pyatspi.STATE_FOCUSED), 5))

# Tab into a box selects its text; the first key replaces it: the new text is sent, not the
# removal of a selection the user never made (Orca: "Selection deleted" at every edit).
vitesse2.queryComponent().grabFocus()
attends(lambda: etats(vitesse2).contains(pyatspi.STATE_FOCUSED))
touches('shift+Tab', 'Tab')
attends(lambda: etats(vitesse2).contains(pyatspi.STATE_FOCUSED))
time.sleep(0.3)
ancien = texte(vitesse2)
del annonces[:]
touches('5')
attends(lambda: texte(vitesse2) == '5', 5)
time.sleep(0.3)
changes = [(e.type, e.any_data) for e in annonces if e.type.startswith('object:text-changed') and e.source == vitesse2]
verifie('the first key after Tab sends its text, not the removal of the selection',
        ancien and ('object:text-changed:insert', '5') in changes and
        not [c for c in changes if c[0].startswith('object:text-changed:delete')], (ancien, changes))
del annonces[:]
touches('BackSpace')
attends(lambda: texte(vitesse2) == '', 5)
time.sleep(0.3)
verifie('later removals are sent as they are', ('object:text-changed:delete', '5') in
        [(e.type, e.any_data) for e in annonces if e.source == vitesse2],
        [(e.type, e.any_data) for e in annonces if e.source == vitesse2])
touches('7')

# The mechanics dialog again, OK: every box it rewrote is told (both axes, Dec geared like
# RA), none said twice.
duree.queryComponent().grabFocus()
attends(lambda: etats(duree).contains(pyatspi.STATE_FOCUSED))
touches('shift+F10', 'Up', 'Up', 'Return')
attends(boite, 5)
touches('1', '4', '4', 'Tab', '2', '0', '0', 'Tab', '1', '6')
time.sleep(0.5)
mecaniques = [par[N(n)] for n in ("Durée d'un tour de vis AD (s)", 'Nombre de µpas par tour',
                                  'Mécanique De, durée d\'un tour (s)', 'Mécanique De, µpas par tour')
              if N(n) in par]
del annonces[:]
touches('Return')
attends(lambda: etats(duree).contains(pyatspi.STATE_FOCUSED), 5)
ditOK = attends(lambda: [n for n in notifications() if T('TForm1', '%1 : %2', duree.name, '598.361755') in n], 5)
verifie('after OK, the focus is back in the box, its new value no change to tell',
        etats(duree).contains(pyatspi.STATE_FOCUSED) and texte(duree) == '598.361755' and
        not [e for e in annonces if e.type.startswith('object:text-changed') and e.source == duree],
        [(e.type, e.any_data) for e in annonces if e.source == duree])
verifie('one notification tells every box OK rewrote', ditOK and all(
    T('TForm1', '%1 : %2', b.name, texte(b)) in ditOK[0] for b in mecaniques) and len(mecaniques) == 4,
        (ditOK, [(b.name, texte(b)) for b in mecaniques]))

termine()
