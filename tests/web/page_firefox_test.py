#!/usr/bin/python3
"""The page alone, copied into an empty folder and opened from file:// in headless Firefox
(Debian's firefox-esr, driven over its own Marionette protocol) with no network: the same
configq7.run cases as in Chromium against the native companion, the window's controls by
their names and in their Tab order, the marks as typed, a list line applied with Enter and with
a double click, Save's pair from the browser's download folder against the companion's, Open,
both languages; no request from the page and no error in its console.

Usage: page_firefox_test.py PAGE.html NATIVE-CONFIGQ7-CLI"""
import json
import os
import shutil
import sys
import tempfile
import time
import urllib.parse

from cas_page import (ETATS, MARQUES, MECANIQUE_AD, MECANIQUE_DE, ORDRE, Compagnon, cas_run, champ_show,
                      ecrivain, paire_de, sauve_etat, verifie_marques, ecart, lance_page, paire_mecanique, paire_native, termine, verifie)
from marionette import ALT, BAS, CTRL, ECHAP, ENTREE, F1, F10, MAJ, SUPPR, TAB, ErreurMarionette, Firefox

page, natif = sys.argv[1], os.path.abspath(sys.argv[2])


def attend(condition, delai=30):
    fin = time.monotonic() + delai
    while True:
        try:
            if condition():
                return True
        except ErreurMarionette:
            pass
        if time.monotonic() > fin:
            return False
        time.sleep(0.05)


executable = shutil.which("firefox-esr")
if not executable:
    # Never a skip: the test kit (scripts/setup.sh) installs it.
    print("FAIL firefox-esr is installed (scripts/setup.sh installs the test kit)")
    sys.exit(1)

lance_natif = Compagnon(natif)
base, cas = cas_run(lance_natif)

# Every http, https and ws channel the browser opens, with whether the browser itself or a
# page asked for it; and every error its console service hears.
ECOUTE = """
window.configq7Requetes = [];
window.configq7Fautes = [];
Services.obs.addObserver({observe(sujet) {
  const canal = sujet.QueryInterface(Ci.nsIHttpChannel);
  const p = canal.loadInfo.triggeringPrincipal;
  window.configq7Requetes.push({url: canal.URI.asciiSpec, navigateur: p.isSystemPrincipal});
}}, "http-on-opening-request");
Services.console.registerListener({observe(m) {
  if (m instanceof Ci.nsIScriptError && !(m.flags & (Ci.nsIScriptError.warningFlag | Ci.nsIScriptError.infoFlag))
      && !m.isFromChromeContext)
    window.configq7Fautes.push(m.sourceName + ": " + m.errorMessage);
}});
"""
# What the page says in its console after it has started, beside what the service hears.
CONSOLE = """
window.configq7Console = [];
for (const niveau of ["error", "warn"]) {
  const avant = console[niveau];
  console[niveau] = (...a) => { window.configq7Console.push(niveau + ": " + a.join(" ")); avant.apply(console, a); };
}
"""

dossier = tempfile.mkdtemp()
try:
    seule = os.path.join(dossier, "configq7.html")
    shutil.copy(page, seule)
    verifie("the page is one file, alone in its folder", os.listdir(dossier) == ["configq7.html"])
    telechargements = os.path.join(dossier, "telechargements")
    os.mkdir(telechargements)
    preferences = {
        # The browser's language, which the page follows without ?lang=.
        "intl.accept_languages": "fr-FR, fr",
        # No network: every protocol through a proxy on a closed local port, names resolved
        # there, nothing guessed or fetched ahead.
        "network.proxy.type": 1,
        **{"network.proxy." + p: "127.0.0.1" for p in ("http", "ssl", "socks")},
        **{"network.proxy.%s_port" % p: 9 for p in ("http", "ssl", "socks")},
        "network.proxy.socks_remote_dns": True, "network.proxy.no_proxies_on": "",
        "network.proxy.allow_hijacking_localhost": True, "network.trr.mode": 5,
        "network.dns.disablePrefetch": True, "network.prefetch-next": False,
        "network.http.speculative-parallel-limit": 0, "media.peerconnection.enabled": False,
        "network.captive-portal-service.enabled": False, "network.connectivity-service.enabled": False,
        # Downloads land in the folder, asked nothing.
        "browser.download.folderList": 2, "browser.download.dir": telechargements,
        "browser.download.useDownloadDir": True, "browser.download.always_ask_before_handling_new_types": False,
        "browser.download.start_downloads_in_tmp_dir": False,
    }
    debut = time.monotonic()
    pilote = Firefox(preferences, executable)
    try:
        pilote.set_script_timeout(120)
        pilote.contexte("chrome")
        pilote.execute_script(ECOUTE)
        pilote.contexte("content")
        url = "file://" + urllib.parse.quote(seule)

        dites = []

        def releve():
            dites.extend(pilote.execute_script("return window.configq7Console || []"))

        def recharge(suffixe=""):
            releve()
            pilote.get(url + suffixe)
            pret = attend(lambda: pilote.execute_script("return document.body.dataset.pret === '1'"), 60)
            pilote.execute_script(CONSOLE)
            return pret

        verifie("the page opens from file:// and its program starts (%s)" % pilote.accueil.get("applicationType"),
                recharge())
        titre_fr = pilote.find_element("#titre").text
        # The browser's language changed to English, then back.
        pilote.contexte("chrome")
        pilote.execute_script("Services.prefs.setCharPref('intl.accept_languages', arguments[0])", "en-US, en")
        pilote.contexte("content")
        recharge()
        titre_en = pilote.find_element("#titre").text
        pilote.contexte("chrome")
        pilote.execute_script("Services.prefs.setCharPref('intl.accept_languages', arguments[0])", "fr-FR, fr")
        pilote.contexte("content")
        recharge()
        verifie("the page follows Firefox's language, French then English",
                titre_fr == "configQ7 dans le navigateur" and titre_en == "configQ7 in the browser"
                and pilote.execute_script("return document.documentElement.lang") == "fr", "%r %r" % (titre_fr, titre_en))

        identiques = 0
        for langue in ("fr", "en"):
            for args, fichiers, entree in cas:
                attendu = lance_natif(args, fichiers, langue, entree)
                obtenu = lance_page(pilote, args, fichiers, langue, entree)
                d = ecart(attendu, obtenu) if "erreur" not in obtenu else obtenu["erreur"]
                identiques += d == ""
                verifie("run %s %s" % (langue, " ".join(args) or "(no argument)"), d == "", d)
        print("%d of %d runs identical to the native companion" % (identiques, 2 * len(cas)))

        def case(id):
            return pilote.find_element("#" + id)

        def valeur(id):
            return case(id).get_property("value")

        def tape(id, texte):
            c = case(id)
            c.click()
            c.send_keys(CTRL, "a")
            c.send_keys(SUPPR)
            if texte:
                c.send_keys(texte)


        def actif():
            return pilote.active_element().get_attribute("id")

        # The window's controls by its names, in its Tab order, each labelled.
        recharge()
        pilote.execute_script("document.getElementById('CheckBoxAD1').focus()")
        visites = []
        for _ in ORDRE:
            visites.append(actif())
            pilote.keys(TAB)
        verifie("Tab goes through the window's controls in the window's order", visites == ORDRE, str(visites))
        sans = [i for i in ORDRE + ["EditXAD1", "EditXDe7", "EditMsFoc1", "EditMsFoc7", "ListBoxValeurTimer"]
                if not pilote.execute_script(
                    "const l = document.querySelector('label[for=' + arguments[0] + ']');"
                    "const c = document.getElementById(arguments[0]);"
                    "return c && (l ? l.textContent : c.textContent || c.getAttribute('aria-label'))", i)]
        verifie("each there by its name, with its label", sans == [], str(sans))
        defaut = lance_natif(["show", "base.tm2"], base, "fr")["stdout"]
        depart = {n: valeur("Edit" + n) for n in ("FrequenceQuartz", "DureeTour", "PasParTour", "PeriodeTimer")}
        verifie("it starts with the default project's values",
                depart == {n: champ_show(defaut, n) for n in depart}, str(depart))

        # The marks as typed, the same as in Chromium.
        verifie_marques(tape, case, MARQUES + [("EditDureeTour", "598,5", "598.361816")])

        # The candidate list: the native search's lines, Enter and a double click apply one.
        tape("EditPasParTour", "11520")
        attendues = lance_natif(["search", "--quartz", "14745600", "--worm", "598.361816", "--steps", "11520"], {},
                                "fr")["stdout"].decode().splitlines()
        case("EditPeriodeTimer").click()
        liste = case("ListBoxValeurTimer")
        lignes = [li.get_property("textContent") for li in liste.find_elements("li[role=option]")]
        verifie("a click in the period box lists the native search's lines for the typed mechanics",
                liste.is_displayed() and lignes == attendues, "%d against %d lines" % (len(lignes), len(attendues)))
        pilote.active_element().send_keys(BAS, ENTREE)
        par_cli = lance_natif(["set", "base.tm2", "PasParTour=11520", "--timer-line", "2"], base, "fr")
        verifie("the arrows and Enter apply the second line, the companion's --timer-line 2, the focus back",
                valeur("EditPeriodeTimer") == attendues[1].split()[0] and not liste.is_displayed()
                and actif() == "EditPeriodeTimer"
                and champ_show(lance_natif(["show", "base.tm2"], par_cli["files"], "fr")["stdout"], "PeriodeTimer")
                == valeur("EditPeriodeTimer"), valeur("EditPeriodeTimer"))
        case("EditPeriodeTimer").send_keys(ALT, BAS)
        attend(liste.is_displayed, 5)
        pilote.double_click(liste.find_elements("li[role=option]")[0])
        verifie("Alt+Down opens the list, a double click applies a line",
                valeur("EditPeriodeTimer") == attendues[0].split()[0] and not liste.is_displayed(),
                valeur("EditPeriodeTimer"))

        # The window's keys. (Marionette's keys reach the page, never Firefox's own shortcuts:
        # these show the page's handlers at work, not that Firefox would leave a real Ctrl+R.)
        case("EditPeriodeTimer").send_keys(MAJ, F1)
        guide = json.loads(lance_natif(["explain", "--json", "PeriodeTimer"], {}, "fr")["stdout"])
        verifie("Shift+F1 in the period box shows its guide text, and the focus goes there",
                case("aide").is_displayed() and case("aide-titre").text == guide["titre"]
                and case("aide-texte").get_property("textContent") == guide["texte"] and actif() == "aide")
        pilote.active_element().send_keys(ECHAP)
        verifie("Escape takes the focus back to the box",
                not case("aide").is_displayed() and actif() == "EditPeriodeTimer")
        tape("EditJeuAD", "300")
        case("EditJeuAD").send_keys(CTRL, "r")
        lignes_resume = pilote.execute_script(
            "return Array.from(document.querySelectorAll('#TableResume tbody tr'))"
            ".map(tr => [tr.cells[0].textContent, tr.cells[1].textContent])")
        verifie("Ctrl+R shows the summary",
                case("DialogueResume").is_displayed() and case("TableResume-titre").text == "Résumé de la monture"
                and valeur("EditJeuAD") == "300" and len(lignes_resume) > 10, str(lignes_resume[:3]))
        case("DialogueResume-fermer").click()

        # The context menus: the page's, by a right click (its event's default, Firefox's own
        # menu, prevented) and by Shift+F10; Escape back to the control.
        pilote.execute_script("window.addEventListener('contextmenu', (e) => {"
                              " window.q7MenuNatif = !e.defaultPrevented; })")
        for id, facon, attendues in (("EditV2De", "souris", ["ActionCible", "ActionResume", "ActionQuEstCe"]),
                                     ("EditPasParTourDe", "maj-f10", ["ActionMecanique-menu", "ActionQuEstCe"])):
            pilote.execute_script("window.q7MenuNatif = null")
            if facon == "souris":
                pilote.context_click(case(id))
            else:
                case(id).click()
                case(id).send_keys(MAJ, F10)
            entrees = [li.get_attribute("id") for li in case("MenuContextuel").find_elements("[role=menuitem]")]
            # (A key may open the page's menu with no contextmenu event at all.)
            natif = pilote.execute_script("return window.q7MenuNatif")
            verifie("%s's menu (%s): the window's entries" % (id, facon),
                    case("MenuContextuel").is_displayed() and entrees == attendues
                    and (natif is False if facon == "souris" else natif is not True)
                    and actif() == ("MenuContextuel" if facon == "souris" else attendues[0]),
                    "%r %r" % (entrees, actif()))
            pilote.active_element().send_keys(ECHAP)
            verifie("Escape closes it, the focus back in %s" % id,
                    not case("MenuContextuel").is_displayed() and actif() == id)

        # The console: typed, Enter, the output; a file's download link.
        champ = case("arguments")
        champ.clear()
        champ.send_keys("new 'mon essai.tm2'", ENTREE)
        attend(lambda: "0" in case("etat").text and case("sortie").text != "")
        attendu = lance_natif(["new", "mon essai.tm2"], {}, "fr")
        verifie("the console runs what is typed",
                case("sortie").get_property("textContent").encode() == attendu["stdout"])
        pilote.find_element("#fichiers a").click()
        chemin = os.path.join(telechargements, "mon essai.hex")
        attend(lambda: os.path.exists(chemin) and os.path.getsize(chemin) > 0
               and not any(n.endswith(".part") for n in os.listdir(telechargements)))
        with open(chemin, "rb") if os.path.exists(chemin) else open(os.devnull, "rb") as f:
            verifie("a file's download holds the native companion's bytes",
                    f.read() == attendu["files"]["mon essai.hex"])

        # Save: the pair Firefox downloads, the companion's for the same fields.
        def paire_telechargee(nom):
            chemins = [os.path.join(telechargements, nom + e) for e in (".tm2", ".hex")]
            attend(lambda: all(os.path.exists(c) for c in chemins)
                   and not any(n.endswith(".part") for n in os.listdir(telechargements)))
            octets = []
            for c in chemins:
                with open(c, "rb") if os.path.exists(c) else open(os.devnull, "rb") as f:
                    octets.append(f.read())
            return octets


        for nom, saisies, reglages, marquees in ETATS:
            sauve_etat(recharge, tape, case, nom, saisies)
            if marquees:
                texte = case("question-texte").get_property("textContent")
                verifie("Save asks first when a box is marked (%s)" % nom,
                        case("question").is_displayed()
                        and texte.startswith("Ces cases ne montrent pas ce que le contrôleur lira dans l'image :\n\n")
                        and all(case(m + "-raison").text in texte for m in marquees)
                        and actif() == "question-annuler", texte)
                case("question-enregistrer").click()
            obtenue = paire_telechargee(nom)
            verifie("Save downloads %s.tm2 and %s.hex, the companion's bytes for the same fields" % (nom, nom),
                    obtenue == paire_native(lance_natif, reglages), "%r" % obtenue)

        # Ctrl+S and Ctrl+O from the console's box and a speed box.
        recharge()
        pilote.execute_script("window.q7Temoin = 1")
        tape("EditJeuDe", "90")
        tape("EditNomFichier", "raccourci")
        case("arguments").click()
        case("arguments").send_keys(CTRL, "s")
        verifie("Ctrl+S in the console's box saves what the boxes hold: the companion's set",
                paire_telechargee("raccourci") == paire_native(lance_natif, ["JeuDe=90"]))
        pilote.execute_script("document.getElementById('ButtonOuvrir').addEventListener('click', (e) => {"
                              " window.q7Ouvrir = (window.q7Ouvrir || 0) + 1; e.preventDefault(); })")
        case("EditV2AD").send_keys(CTRL, "o")
        verifie("Ctrl+O in a speed box is Open's click, once, the page kept",
                pilote.execute_script("return window.q7Ouvrir") == 1
                and pilote.execute_script("return window.q7Temoin") == 1)

        # The mechanics dialog (a modal dialog): OK writes both axes' boxes.
        recharge()
        case("ActionMecanique").click()
        verifie("the mechanics dialog opens, OK refused while the entries are empty",
                case("DialogueMecanique").is_displayed() and not case("DialogueMecanique-ok").is_enabled()
                and actif() == "EditDents")
        for id, texte in MECANIQUE_AD:
            case(id).send_keys(texte)
        case("CheckBoxDeCommeAD").click()
        for id, texte in MECANIQUE_DE:
            case(id).send_keys(texte)
        case("DialogueMecanique-ok").click()
        tape("EditNomFichier", "mecanique-dialogue")
        case("ButtonSauvegarder").click()
        if case("question").is_displayed():
            case("question-enregistrer").click()
        attendue = paire_mecanique(lance_natif)
        verifie("its OK, then Save: the companion's set --axis AD then De",
                paire_telechargee("mecanique-dialogue") == attendue
                and len(attendue[0]) == 79)

        # Open: a companion-made pair with Dec's own gearing, then Save gives the same bytes.
        ecrit = ecrivain(os.path.join(dossier, "a-ouvrir"))
        de = paire_de(lance_natif, base)
        recharge()
        case("ButtonOuvrir").send_keys(ecrit("dec.tm2", de["base.tm2"]) + "\n" + ecrit("dec.hex", de["base.hex"]))
        attend(lambda: valeur("EditNomFichier") == "dec", 10)
        verifie("Open of a .tm2 and its .hex shows the project's values and warns of nothing",
                valeur("EditPeriodeTimer") == champ_show(lance_natif(["show", "base.tm2"], de, "fr")["stdout"], "PeriodeTimer")
                and valeur("EditJeuAD") == "300" and not case("avertissement").is_displayed(), valeur("EditNomFichier"))
        tape("EditNomFichier", "dec-resauve")
        case("ButtonSauvegarder").click()
        verifie("then Save: the same bytes", paire_telechargee("dec-resauve") == [de["base.tm2"], de["base.hex"]])

        # In English.
        recharge("?lang=en")
        verifie("?lang=en speaks English",
                pilote.find_element("#titre").text == "configQ7 in the browser"
                and pilote.execute_script("return document.querySelector('label[for=EditPeriodeTimer]').textContent")
                == "Timer period (ns)" and pilote.execute_script("return document.documentElement.lang") == "en")
        tape("EditPwm3", "300")
        verifie("a mark in English", case("EditPwm3").get_attribute("aria-invalid") == "true"
                and case("EditPwm3-raison").text.isascii() and case("EditPwm3-raison").text != "",
                case("EditPwm3-raison").text)
        tape("EditPwm3", "100")
        tape("EditPeriodeTimer", "")
        tape("EditNomFichier", "anglais")
        case("ButtonSauvegarder").click()
        texte = case("question-texte").get_property("textContent")
        verifie("the question in English",
                texte.startswith("These boxes do not show what the controller will read in the image:\n\n")
                and case("question-enregistrer").text == "Save anyway", texte)
        case("question-enregistrer").click()
        verifie("and the pair saved anyway keeps the former period, as the companion's set of the PWM alone",
                paire_telechargee("anglais") == paire_native(lance_natif, ["Pwm[3]=100"]))

        # The console's errors: what its service heard from the start, what the page said since
        # it started.
        releve()
        pilote.contexte("chrome")
        fautes = pilote.execute_script("return window.configq7Fautes")
        requetes = pilote.execute_script("return window.configq7Requetes")
        pilote.contexte("content")
        verifie("no error in the browser's console", fautes == [] and dites == [], "\n".join((fautes + dites)[:5]))
        # A request from a page, to show that one would be seen.
        pilote.get("about:blank")
        pilote.execute_script("new Image().src = 'http://configq7.invalid/sonde.png'")
        pilote.contexte("chrome")
        attend(lambda: any(r["url"].startswith("http://configq7.invalid/")
                           for r in pilote.execute_script("return window.configq7Requetes")), 10)
        sonde = pilote.execute_script("return window.configq7Requetes")[len(requetes):]
        pilote.contexte("content")
        verifie("a page's request would be seen",
                any(r["url"] == "http://configq7.invalid/sonde.png" and not r["navigateur"] for r in sonde), str(sonde))
        de_page = [r["url"] for r in requetes if not r["navigateur"]]
        print("     the browser's own requests, sent nowhere: %d" % sum(r["navigateur"] for r in requetes))
        verifie("no request from the page (no http, https, ws)", de_page == [], str(de_page[:5]))
    finally:
        pilote.quit()
    print("     %.0f s in Firefox" % (time.monotonic() - debut))
finally:
    shutil.rmtree(dossier)

termine()
