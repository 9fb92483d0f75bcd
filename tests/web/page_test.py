#!/usr/bin/python3
"""The page alone, copied into an empty folder and opened from file:// in headless Chromium
with no network: configq7.run against the native companion on a table of cases (standard
output, standard error, exit status and every file byte for byte, in French and English),
the console driven through the DOM as a person would, the page's texts in both languages,
and no request other than the page itself and its own data.

Usage: page_test.py PAGE.html NATIVE-CONFIGQ7-CLI"""
import json
import os
import shutil
import sys
import tempfile
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from cas_page import (ETATS, MARQUES, MECANIQUE_AD, MECANIQUE_DE, ORDRE, Compagnon, cas_run, champ_show,
                      ecrivain, paire_de, sauve_etat, verifie_marques, ecart, lance_page, paire_mecanique, paire_native, termine, verifie)

page, natif = sys.argv[1], os.path.abspath(sys.argv[2])


lance_natif = Compagnon(natif)
base, cas = cas_run(lance_natif)


def textes_fenetre(contexte, anglais=False):
    """The window's texts of a Qt context in po/en.po: French -> English (French alone as a set)."""
    po = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "po", "en.po"),
              encoding="utf-8").read()
    textes = {}
    for entree in po.split("\n\n"):
        champs = {}
        cle = None
        for ligne in entree.splitlines():
            if ligne.startswith(("msgctxt ", "msgid ", "msgstr ")):
                cle, reste = ligne.split(" ", 1)
                champs[cle] = json.loads(reste)
            elif ligne.startswith('"') and cle:
                champs[cle] += json.loads(ligne)
        if champs.get("msgctxt") == contexte + "|":
            textes[champs["msgid"]] = champs.get("msgstr", "")
    return textes if anglais else set(textes)


dossier = tempfile.mkdtemp()
try:
    seule = os.path.join(dossier, "configq7.html")
    shutil.copy(page, seule)
    verifie("the page is one file, alone in its folder", os.listdir(dossier) == ["configq7.html"])
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
              # No network: every host unresolvable, every proxied request sent nowhere.
              "--host-resolver-rules=MAP * ~NOTFOUND", "--proxy-server=http://127.0.0.1:9",
              "--proxy-bypass-list=<-loopback>", "--disable-background-networking",
              "--disable-component-update", "--no-first-run", "--disable-sync",
              "--disable-default-apps", "--disable-extensions", "--lang=fr"):
        options.add_argument(a)
    # The browser's language, which the page follows without ?lang=.
    options.add_experimental_option("prefs", {"intl.accept_languages": "fr-FR,fr"})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    # The test's own reloads leave the page whatever it holds, as a user answering Leave.
    options.set_capability("unhandledPromptBehavior", "accept")
    pilote = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    try:
        pilote.set_script_timeout(120)
        url = "file://" + urllib.parse.quote(seule)
        pilote.get(url)
        WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
        verifie("the page opens from file:// and its program starts", True)

        identiques = 0
        total = 0
        lignes = 0
        for langue in ("fr", "en"):
            for args, fichiers, entree in cas:
                total += 1
                attendu = lance_natif(args, fichiers, langue, entree)
                obtenu = lance_page(pilote, args, fichiers, langue, entree)
                d = ecart(attendu, obtenu) if "erreur" not in obtenu else obtenu["erreur"]
                identiques += d == ""
                lignes += attendu["stdout"].count(b"\n") + attendu["stderr"].count(b"\n")
                verifie("run %s %s" % (langue, " ".join(args) or "(no argument)"), d == "", d)
        print("%d of %d runs identical to the native companion (%d lines of output)" % (identiques, total, lignes))

        # The window's first controls, by its names, driven as a person drives them.
        def case(id):
            return pilote.find_element(By.ID, id)

        def valeur(id):
            return case(id).get_attribute("value")

        def tape(id, texte):
            c = case(id)
            c.click()
            c.send_keys(Keys.CONTROL, "a")
            c.send_keys(Keys.DELETE)
            if texte:
                c.send_keys(texte)


        defaut = lance_natif(["show", "base.tm2"], base, "fr")["stdout"]
        ids = ["EditFrequenceQuartz", "EditDureeTour", "EditPasParTour", "EditPerPas",
               "EditPeriodeTimer", "EditErreur", "EditVmax", "EditPeriodeMax"]
        etiquettes = [pilote.execute_script(
            "return document.querySelector('label[for=' + arguments[0] + ']').textContent", i) for i in ids]
        verifie("the window's controls are there by its names, each with its caption",
                all(etiquettes) and pilote.find_elements(By.ID, "ListBoxValeurTimer") != [], str(etiquettes))
        depart = {n: valeur("Edit" + n) for n in ("FrequenceQuartz", "DureeTour", "PasParTour", "PeriodeTimer")}
        verifie("it starts with the default project's values",
                depart == {n: champ_show(defaut, n) for n in depart}, str(depart))
        tape("EditDureeTour", "598,5")
        raison = case("EditDureeTour-raison").text
        marquee = case("EditDureeTour").get_attribute("aria-invalid")
        decrite = pilote.execute_script("return document.getElementById(arguments[0]).getAttribute('aria-describedby')",
                                        "EditDureeTour")
        verifie("a worm period read in part is marked, its reason beside it and read with it",
                marquee == "true" and raison != "" and "EditDureeTour-raison" in decrite, "%r %r" % (marquee, raison))
        tape("EditDureeTour", "598.361816")
        verifie("and no longer once it is whole", case("EditDureeTour").get_attribute("aria-invalid") == "false"
                and case("EditDureeTour-raison").text == "")
        tape("EditPeriodeTimer", "")
        verifie("an empty period box is marked (the image keeps the former period)",
                case("EditPeriodeTimer").get_attribute("aria-invalid") == "true")
        tape("EditPasParTour", "11520")
        attendues = lance_natif(["search", "--quartz", "14745600", "--worm", "598.361816", "--steps", "11520"], {},
                                "fr")["stdout"].decode().splitlines()
        case("EditPeriodeTimer").click()
        liste = case("ListBoxValeurTimer")
        lignes = [li.get_attribute("textContent") for li in liste.find_elements(By.CSS_SELECTOR, "li[role=option]")]
        verifie("a click in the period box lists the native search's lines for the typed mechanics",
                liste.is_displayed() and lignes == attendues, "%d against %d lines" % (len(lignes), len(attendues)))
        actif = pilote.switch_to.active_element
        actif.send_keys(Keys.ARROW_DOWN, Keys.ENTER)
        periode2 = attendues[1].split()[0]
        verifie("the arrows and Enter apply the second line: its period, the list closed, the focus back",
                valeur("EditPeriodeTimer") == periode2 and not liste.is_displayed()
                and pilote.switch_to.active_element.get_attribute("id") == "EditPeriodeTimer"
                and case("EditPeriodeTimer").get_attribute("aria-invalid") == "false"
                and valeur("EditErreur") != "" and valeur("EditVmax") != "" and valeur("EditPeriodeMax") != "",
                valeur("EditPeriodeTimer"))
        par_cli = lance_natif(["set", "base.tm2", "PasParTour=11520", "--timer-line", "2"], base, "fr")
        verifie("the period the companion's --timer-line 2 saves",
                champ_show(lance_natif(["show", "base.tm2"], par_cli["files"], "fr")["stdout"], "PeriodeTimer")
                == valeur("EditPeriodeTimer"), par_cli["stderr"].decode())
        case("EditPeriodeTimer").send_keys(Keys.ALT, Keys.ARROW_DOWN)
        premiere = liste.find_elements(By.CSS_SELECTOR, "li[role=option]")[0]
        webdriver.ActionChains(pilote).double_click(premiere).perform()
        verifie("Alt+Down opens the list, a double click applies a line",
                valeur("EditPeriodeTimer") == attendues[0].split()[0] and not liste.is_displayed())
        dit = "Période %s ns, suivi %s, erreur %s" % (
            valeur("EditPeriodeTimer"), valeur("EditV1AD"), valeur("EditErreur").strip())
        try:
            WebDriverWait(pilote, 5).until(lambda p: case("Annonce").text == dit)
        except Exception:
            pass
        verifie("a line applied is told in one short line, as the window tells it",
                case("Annonce").text == dit, "%r against %r" % (case("Annonce").text, dit))

        # What's This: Shift+F1 shows the guide's text for the control, as explain says it.
        case("EditPeriodeTimer").send_keys(Keys.SHIFT, Keys.F1)
        guide = json.loads(lance_natif(["explain", "--json", "PeriodeTimer"], {}, "fr")["stdout"])
        verifie("Shift+F1 in the period box shows its guide text, and the focus goes there",
                case("aide").is_displayed() and case("aide-titre").text == guide["titre"]
                and case("aide-texte").get_attribute("textContent") == guide["texte"]
                and pilote.switch_to.active_element.get_attribute("id") == "aide")
        pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
        verifie("Escape takes the focus back to the box",
                not case("aide").is_displayed()
                and pilote.switch_to.active_element.get_attribute("id") == "EditPeriodeTimer")

        # The console as a person uses it: type the arguments, press Enter, read the output.
        champ = pilote.find_element(By.ID, "arguments")
        champ.clear()
        champ.send_keys("new 'mon essai.tm2'", Keys.ENTER)
        WebDriverWait(pilote, 30).until(lambda p: "0" in p.find_element(By.ID, "etat").text and
                                        p.find_element(By.ID, "sortie").text != "")
        attendu = lance_natif(["new", "mon essai.tm2"], {}, "fr")
        verifie("the console runs what is typed, quotes as a shell reads them",
                pilote.find_element(By.ID, "sortie").get_attribute("textContent").encode() == attendu["stdout"])
        noms = [e.text for e in pilote.find_elements(By.CSS_SELECTOR, "#fichiers .nom")]
        verifie("the written files are listed in the page's folder", noms == ["mon essai.hex", "mon essai.tm2"], str(noms))
        # Its download, clicked, lands in the browser's download folder.
        telechargements = os.path.join(dossier, "telechargements")
        os.mkdir(telechargements)
        pilote.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": telechargements})
        lien = pilote.find_element(By.CSS_SELECTOR, "#fichiers a")
        lien.click()
        chemin = os.path.join(telechargements, "mon essai.hex")
        WebDriverWait(pilote, 30).until(lambda p: os.path.exists(chemin) and os.path.getsize(chemin) > 0)
        with open(chemin, "rb") as f:
            verifie("a file's download holds the native companion's bytes",
                    f.read() == attendu["files"]["mon essai.hex"])
        champ.clear()
        champ.send_keys("show 'mon essai.tm2'", Keys.ENTER)
        WebDriverWait(pilote, 30).until(lambda p: "PeriodeTimer" in p.find_element(By.ID, "sortie").text)
        attendu = lance_natif(["show", "mon essai.tm2"], attendu["files"], "fr")
        montre = pilote.find_element(By.ID, "sortie").get_attribute("textContent").encode()
        verifie("the next command reads what the previous one wrote", montre == attendu["stdout"],
                "%r\n%r" % (montre[-300:], attendu["stdout"][-300:]))

        def recharge(suffixe=""):
            pilote.get(url + suffixe)
            WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))

        def paire_telechargee(nom):
            chemins = [os.path.join(telechargements, nom + e) for e in (".tm2", ".hex")]
            WebDriverWait(pilote, 30).until(
                lambda p: all(os.path.exists(c) for c in chemins)
                and not any(n.endswith(".crdownload") for n in os.listdir(telechargements)))
            octets = []
            for c in chemins:
                with open(c, "rb") as f:
                    octets.append(f.read())
            return octets


        def annonce(attendue, delai=5):
            """The live region's text once it says `attendue`, else what it says after `delai` s:
            an earlier notice (a mark said once the typing pauses) may still be there, and the
            region is emptied a moment before each new text."""
            try:
                WebDriverWait(pilote, delai).until(lambda p: case("Annonce").text == attendue)
            except TimeoutException:
                pass
            return case("Annonce").text

        def question_ouverte():
            return case("question").is_displayed()

        # Every control of the window by its name, labelled, in the window's Tab order.
        pilote.get(url)
        WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
        pilote.execute_script("document.getElementById('CheckBoxAD1').focus()")
        visites = []
        for _ in ORDRE:
            visites.append(pilote.switch_to.active_element.get_attribute("id"))
            webdriver.ActionChains(pilote).send_keys(Keys.TAB).perform()
        verifie("Tab goes through the window's controls in the window's order", visites == ORDRE, str(visites))
        # (A button is named by its own text.)
        sans = [i for i in ORDRE + ["EditXAD1", "EditXDe7", "EditMsFoc1", "EditMsFoc7"]
                if not pilote.execute_script(
                    "const l = document.querySelector('label[for=' + arguments[0] + ']');"
                    "return l ? l.textContent : document.getElementById(arguments[0]).textContent", i)]
        verifie("each with its label", sans == [], str(sans))

        # Marks from the core's verdicts, as typed, and gone once the box holds what it shows.
        verifie_marques(tape, case, MARQUES)
        # What the window tells a screen reader, in a live region once the typing pauses; and
        # the marks said again in the language the menu chooses.
        tape("EditPwm3", "300")
        raison_fr = case("EditPwm3-raison").text
        WebDriverWait(pilote, 5).until(lambda p: "PWM3" in case("Annonce").text)
        verifie("a mark is told in the live region with the box's name",
                case("Annonce").get_attribute("role") == "status"
                and case("Annonce").text == "PWM3 : " + raison_fr, case("Annonce").text)
        from selenium.webdriver.support.ui import Select
        Select(case("langue")).select_by_value("en")
        raison_en = case("EditPwm3-raison").text
        verifie("the menu's English says the mark again in English",
                case("EditPwm3").get_attribute("aria-invalid") == "true" and raison_en != raison_fr
                and raison_en != "" and raison_en.isascii(), "%r %r" % (raison_fr, raison_en))
        Select(case("langue")).select_by_value("fr")
        verifie("and French again", case("EditPwm3-raison").text == raison_fr, case("EditPwm3-raison").text)
        tape("EditPwm3", "100")

        # Dec geared like RA follows RA's boxes.
        pilote.get(url)
        WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
        tape("EditPasParTour", "11520")
        verifie("Dec's steps follow RA's while Dec is geared like RA", valeur("EditPasParTourDe") == "11520",
                valeur("EditPasParTourDe"))
        # A new period rewrites the focus periods; a half step changes a row's factor.
        avant = (valeur("EditMsFoc1"), valeur("EditXAD2"))
        tape("EditPeriodeTimer", "1403809")
        apres_periode = valeur("EditMsFoc1")
        case("CheckBoxAD2").click()
        verifie("a new period rewrites the focus periods, a half step the row's factor",
                apres_periode != avant[0] and valeur("EditXAD2") != avant[1], "%r %r %r" % (avant, apres_periode, valeur("EditXAD2")))
        case("CheckBoxAD2").click()

        # The summary: a table in the window's words, whose values are the companion's show's.
        pilote.get(url)
        WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
        tape("EditJeuAD", "300")
        case("EditJeuAD").send_keys(Keys.CONTROL, "r")
        lignes_resume = pilote.execute_script(
            "return Array.from(document.querySelectorAll('#TableResume tbody tr'))"
            ".map(tr => [tr.cells[0].textContent, tr.cells[1].textContent])")
        montre_cli = lance_natif(["show", "base.tm2"], lance_natif(["set", "base.tm2", "JeuAD=300"], base, "fr")["files"],
                                 "fr")["stdout"].decode().splitlines()
        # (Each says a hidden row in its own words, after the values.)
        ciel = [l.split(None, 1)[1].split(" (")[0] for l in montre_cli
                if l.startswith(("CielAD", "CielDe", "CielFoc", "Micropas", "TranchePec"))]
        valeurs = [v.split(" (")[0] for _, v in lignes_resume]
        verifie("Ctrl+R shows the summary as a table, the companion's values in the window's words",
                case("DialogueResume").is_displayed() and case("TableResume-titre").text == "Résumé de la monture"
                and [v for v in valeurs if v in ciel] == ciel
                and all(n and "[" not in n for n, _ in lignes_resume),
                "%r\n%r" % (valeurs[:6], ciel[:6]))
        # « Copier le résumé » puts the summary's text on the clipboard, a line a row, as the
        # window's button does; read back as a paste would.
        pilote.execute_cdp_cmd("Browser.grantPermissions",
                               {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        case("CopierResume").click()
        copie = pilote.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('refused: ' + e))")
        verifie("« Copier le résumé » copies the summary's text, a line a row",
                case("CopierResume").text == "Copier le résumé"
                and copie == "".join("%s : %s\n" % (n, v) for n, v in lignes_resume), repr(copie[:400]))
        case("DialogueResume-fermer").click()

        # The window's shortcuts wherever the focus is in the page, the console's box included:
        # Ctrl+R the summary (and no reload), Shift+F1 What's This, Ctrl+S Save, Ctrl+O Open.
        recharge()
        pilote.execute_script("window.q7Temoin = 1")
        tape("EditJeuDe", "90")
        tape("EditNomFichier", "raccourci")
        case("Resume").click()
        par_bouton = pilote.execute_script("return document.getElementById('TableResume').tBodies[0].textContent")
        case("DialogueResume-fermer").click()
        case("arguments").click()
        case("arguments").send_keys(Keys.CONTROL, "r")
        verifie("Ctrl+R in the console's box shows the summary, the page not reloaded",
                case("DialogueResume").is_displayed() and pilote.execute_script("return window.q7Temoin") == 1
                and pilote.execute_script("return document.getElementById('TableResume').tBodies[0].textContent")
                == par_bouton)
        pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
        verifie("Escape closes it, the focus back in the console's box",
                not case("DialogueResume").is_displayed()
                and pilote.switch_to.active_element.get_attribute("id") == "arguments")
        case("CheckBoxAD2").send_keys(Keys.SHIFT, Keys.F1)
        guide = json.loads(lance_natif(["explain", "--json", "VitessesAD[2]"], {}, "fr")["stdout"])
        verifie("Shift+F1 in a half-step box shows its guide text",
                case("aide").is_displayed() and case("aide-texte").get_attribute("textContent") == guide["texte"]
                and pilote.switch_to.active_element.get_attribute("id") == "aide")
        pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
        case("arguments").send_keys(Keys.CONTROL, "s")
        verifie("Ctrl+S in the console's box saves what the boxes hold: the companion's set",
                paire_telechargee("raccourci") == paire_native(lance_natif, ["JeuDe=90"]))
        pilote.execute_script("document.getElementById('ButtonOuvrir').addEventListener('click', (e) => {"
                              " window.q7Ouvrir = (window.q7Ouvrir || 0) + 1; e.preventDefault(); })")
        case("EditV2AD").send_keys(Keys.CONTROL, "o")
        verifie("Ctrl+O in a speed box is Open's click, once",
                pilote.execute_script("return window.q7Ouvrir") == 1
                and pilote.execute_script("return window.q7Temoin") == 1)

        # The context menus: the window's entries for each control, in its words (its own
        # catalogue entries), opened by a right click, Shift+F10 or the Menu key.
        def menu_clavier(id, touche):
            if id.startswith("Button"):
                # (A click would save, or open the file chooser.)
                pilote.execute_script("arguments[0].focus()", case(id))
            else:
                case(id).click()
            if touche == "menu":
                for t in ("rawKeyDown", "keyUp"):
                    pilote.execute_cdp_cmd("Input.dispatchKeyEvent", {
                        "type": t, "key": "ContextMenu", "code": "ContextMenu", "windowsVirtualKeyCode": 93})
            else:
                webdriver.ActionChains(pilote).key_down(Keys.SHIFT).send_keys(Keys.F10).key_up(Keys.SHIFT).perform()

        def ouvre_menu(id, facon):
            if facon == "souris":
                webdriver.ActionChains(pilote).context_click(case(id)).perform()
            else:
                menu_clavier(id, facon)
            return [(li.get_attribute("id"), li.find_element(By.TAG_NAME, "span").text)
                    for li in case("MenuContextuel").find_elements(By.CSS_SELECTOR, "[role=menuitem]")]

        fenetre_fr = textes_fenetre("TForm1")
        cible_dite = {"EditV2De": "Calculer depuis un facteur…", "EditV7Foc": "Calculer depuis une durée ou une fréquence…",
                      "EditJeuAD": "Calculer depuis des secondes d'arc…"}
        menus = [
            # (control, how, its entries)
            ("EditV2De", "souris", ["ActionCible", "ActionResume", "ActionQuEstCe"]),
            ("EditV7Foc", "maj-f10", ["ActionCible", "ActionResume", "ActionQuEstCe"]),
            ("EditJeuAD", "menu", ["ActionCible", "ActionResume", "ActionQuEstCe"]),
            ("EditPasParTourDe", "maj-f10", ["ActionMecanique-menu", "ActionQuEstCe"]),
            ("EditPeriodeTimer", "souris", ["ActionObjectifs", "ActionQuEstCe"]),
            ("EditV3De", "maj-f10", ["ActionQuEstCe"]),
            ("CheckBoxAD2", "menu", ["ActionQuEstCe"]),
            ("ButtonSauvegarder", "maj-f10", ["ActionQuEstCe"]),
        ]
        textes_action = {"ActionResume": "Résumé de la monture…", "ActionQuEstCe": "Qu'est-ce que c'est ?",
                         "ActionMecanique-menu": "Calculer depuis la mécanique…", "ActionObjectifs": "Objectifs…"}
        recharge()
        for id, facon, attendues in menus:
            entrees = ouvre_menu(id, facon)
            textes = [textes_action.get(a) or cible_dite[id] for a in attendues]
            actif = pilote.switch_to.active_element.get_attribute("id")
            verifie("%s's menu (%s): the window's entries in its words, the focus %s" % (
                id, facon, "in the menu" if facon == "souris" else "on its first entry"),
                    case("MenuContextuel").get_attribute("role") == "menu" and case("MenuContextuel").is_displayed()
                    and [e[0] for e in entrees] == attendues and [e[1] for e in entrees] == textes
                    and all(t in fenetre_fr for t in textes)
                    and actif == ("MenuContextuel" if facon == "souris" else attendues[0]), "%r %r" % (entrees, actif))
            pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
            verifie("Escape closes it, the focus back in %s" % id,
                    not case("MenuContextuel").is_displayed() and pilote.switch_to.active_element.get_attribute("id") == id)
        ouvre_menu("EditV2AD", "maj-f10")
        pilote.switch_to.active_element.send_keys(Keys.ARROW_UP)
        bas = pilote.switch_to.active_element.get_attribute("id")
        pilote.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
        verifie("the arrows go round the entries; the shortcuts are named",
                bas == "ActionQuEstCe" and pilote.switch_to.active_element.get_attribute("id") == "ActionCible"
                and case("ActionResume").get_attribute("aria-keyshortcuts") == "Control+R"
                and case("ActionQuEstCe").get_attribute("aria-keyshortcuts") == "Shift+F1", bas)
        pilote.switch_to.active_element.send_keys(Keys.ARROW_DOWN, Keys.ENTER)
        verifie("Résumé de la monture… shows the summary", case("DialogueResume").is_displayed())
        pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
        ouvre_menu("EditV2AD", "maj-f10")
        pilote.switch_to.active_element.send_keys(Keys.END, Keys.ENTER)
        guide = json.loads(lance_natif(["explain", "--json", "VitessesAD[2]"], {}, "fr")["stdout"])
        verifie("Qu'est-ce que c'est ? shows the box's guide text, Escape back in the box",
                case("aide").is_displayed() and case("aide-texte").get_attribute("textContent") == guide["texte"])
        pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
        for bouton, fiche in (("ButtonSauvegarder", "Sauvegarder"), ("ButtonOuvrir", "Ouvrir")):
            pilote.execute_script("arguments[0].focus()", case(bouton))
            webdriver.ActionChains(pilote).key_down(Keys.SHIFT).send_keys(Keys.F1).key_up(Keys.SHIFT).perform()
            guide = json.loads(lance_natif(["explain", "--json", fiche], {}, "fr")["stdout"])
            verifie("Shift+F1 on %s shows the guide's %s" % (bouton, fiche),
                    case("aide").is_displayed() and case("aide-titre").text == guide["titre"]
                    and case("aide-texte").get_attribute("textContent") == guide["texte"])
            pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
            verifie("and Escape goes back to it", pilote.switch_to.active_element.get_attribute("id") == bouton)
        ouvre_menu("EditPasParTourDe", "maj-f10")
        pilote.switch_to.active_element.send_keys(Keys.ENTER)
        ouverte = case("DialogueMecanique").is_displayed()
        pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
        verifie("the mechanics entry opens the mechanics dialog, the focus back in the box as it closes",
                ouverte and pilote.switch_to.active_element.get_attribute("id") == "EditPasParTourDe")

        # The target dialogs: the window's texts and units, its refusals, and what OK writes
        # is the companion's set of the same targets, its choice said as set says it.
        cible_fr = textes_fenetre("q7::DialogueCible")
        saisir = "Saisissez un nombre (le point sépare les décimales)."
        cibles = [
            # (box, typed, set's target, the dialog's title)
            ("EditV2De", "0.5", "VitessesDe[2]=0.5x", "Calculer depuis un facteur"),
            ("EditV7AD", "1.1deg/s", "VitessesAD[7]=1.1deg/s", "Calculer depuis un facteur"),
            ("EditV7Foc", "2.12", "VitessesFoc[7]=2.12ms", "Calculer depuis une durée ou une fréquence"),
            ("EditJeuAD", "90", "JeuAD=90arcsec", "Calculer depuis des secondes d'arc"),
        ]
        recharge()
        tape("EditNomFichier", "cibles")
        for id, tape_, par_set, titre in cibles:
            ouvre_menu(id, "maj-f10")
            pilote.switch_to.active_element.send_keys(Keys.ENTER)
            vide = case("LabelCible").text
            for refuse in ("0,5", "abc"):
                case("EditCible").send_keys(Keys.CONTROL, "a", Keys.NULL, Keys.DELETE, refuse)
                vide_refuse = case("LabelCible").text == saisir and not case("DialogueCible-ok").is_enabled()
                if not vide_refuse:
                    break
            case("EditCible").send_keys(Keys.CONTROL, "a", Keys.NULL, Keys.DELETE, tape_)
            donne = case("LabelCible").text
            choix = lance_natif(["set", "base.tm2", par_set], base, "fr")["stderr"].decode()
            verifie("%s's target dialog: the window's title and texts, « %s » refused, %s gives set's choice" % (
                id, refuse, tape_),
                    case("DialogueCible").is_displayed() and case("DialogueCible-titre").text == titre
                    and titre in fenetre_fr and vide == saisir and saisir in cible_fr and vide_refuse
                    and donne and (" : " + donne + "\n") in choix and case("DialogueCible-ok").is_enabled(),
                    "%r %r %r" % (vide, donne, choix))
            try:
                WebDriverWait(pilote, 5).until(lambda p: case("DialogueCible-annonce").get_attribute("textContent") == donne)
            except Exception:
                pass
            verifie("and says it once the typing pauses (%s)" % id,
                    case("DialogueCible-annonce").get_attribute("textContent") == donne,
                    case("DialogueCible-annonce").get_attribute("textContent"))
            case("EditCible").send_keys(Keys.ENTER)
            verifie("OK writes the box, the focus back in it (%s)" % id,
                    not case("DialogueCible").is_displayed() and pilote.switch_to.active_element.get_attribute("id") == id)
            if case("DialogueCible").is_displayed():
                case("DialogueCible-annuler").click()
        case("EditV2AD").send_keys(Keys.SHIFT, Keys.F10)
        pilote.switch_to.active_element.send_keys(Keys.ENTER)
        case("EditCible").send_keys("1e-300")
        verifie("a target no byte comes near is said, and OK refused",
                case("LabelCible").text.startswith("127") and not case("DialogueCible-ok").is_enabled(), case("LabelCible").text)
        case("DialogueCible-annuler").click()
        case("ButtonSauvegarder").click()
        if case("question").is_displayed():
            case("question-enregistrer").click()
        verifie("the pair saved after the four targets is the companion's set of the same targets",
                paire_telechargee("cibles") == paire_native(lance_natif, [c[2] for c in cibles]))

        # The targets dialog, from Ctrl+J and from the list's menu: the window's rows, the
        # plan's lines, and OK is set --timer-line auto of the same targets.
        objectifs_fr = textes_fenetre("q7::DialogueObjectifs")
        recharge()
        tape("EditNomFichier", "objectifs")
        case("EditPeriodeTimer").send_keys(Keys.CONTROL, "j")
        noms = [pilote.execute_script("return document.querySelector('label[for=\"' + arguments[0].id + '\"]').textContent", b)
                for b in case("EntreesObjectifs").find_elements(By.TAG_NAME, "input")]
        verifie("Ctrl+J opens the targets dialog, a box per shown row named as the window names it",
                case("DialogueObjectifs").is_displayed() and case("DialogueObjectifs-titre").text == "Objectifs"
                and len(noms) == 9 and all(n[:-2] in objectifs_fr for n in noms)
                and case("ObjectifVitessesDe[2]").get_attribute("aria-label") == "Autoguidage, De, objectif"
                and pilote.switch_to.active_element.get_attribute("id") == "ObjectifVitessesAD[2]", str(noms))
        case("ObjectifVitessesDe[2]").send_keys("0.5x")
        case("ObjectifVitessesAD[7]").send_keys(">=1.5deg/s")
        plan = lance_natif(["plan", "base.tm2", "VitessesDe[2]=0.5x", "VitessesAD[7]>=1.5deg/s"], base, "fr")["stdout"].decode()
        lignes_plan = [l for l in plan.splitlines() if l.startswith("ligne ")]
        lignes_page = [li.text for li in case("ListeObjectifs").find_elements(By.TAG_NAME, "li")]
        resultat = case("LabelObjectifs").text
        verifie("its lines are plan's, its result names the best one's bytes",
                lignes_page == lignes_plan and resultat.startswith("Lignes qui tiennent tout : %d ; la meilleure, ligne 1 : "
                                                                    % len(lignes_plan))
                and "VitessesDe[2] : 104 : 0.50x" in resultat, "%r\n%r" % (resultat, lignes_page[:3]))
        try:
            WebDriverWait(pilote, 5).until(
                lambda p: case("DialogueObjectifs-annonce").get_attribute("textContent") == case("LabelObjectifs").get_attribute("textContent"))
        except Exception:
            pass
        verifie("and says it once the typing pauses", case("DialogueObjectifs-annonce").get_attribute("textContent")
                == case("LabelObjectifs").get_attribute("textContent") != "")
        case("ListeObjectifs").find_elements(By.TAG_NAME, "li")[1].click()
        pilote.switch_to.active_element.send_keys(Keys.ARROW_UP, Keys.ENTER)
        verifie("Enter on a line applies it, the focus back in the period box",
                not case("DialogueObjectifs").is_displayed()
                and pilote.switch_to.active_element.get_attribute("id") == "EditPeriodeTimer")
        ligne1 = lignes_plan[0].split()
        dit = "Période %s ns, suivi %s, erreur %s" % (ligne1[3], valeur("EditV1AD"), ligne1[4])
        try:
            WebDriverWait(pilote, 5).until(lambda p: case("Annonce").text.startswith(dit))
        except Exception:
            pass
        verifie("what it changed is told, the line first", case("Annonce").text.startswith(dit), case("Annonce").text)
        case("ButtonSauvegarder").click()
        if case("question").is_displayed():
            case("question-enregistrer").click()
        auto = lance_natif(["set", "p.tm2", "--timer-line", "auto", "VitessesDe[2]=0.5x", "VitessesAD[7]>=1.5deg/s"],
                           lance_natif(["new", "p.tm2"], {}, "fr")["files"], "fr")["files"]
        verifie("the pair saved is set --timer-line auto of the same targets",
                paire_telechargee("objectifs") == [auto["p.tm2"], auto["p.hex"]])
        case("EditPeriodeTimer").click()
        case("ListBoxValeurTimer").send_keys(Keys.SHIFT, Keys.F10)
        entrees = [li.get_attribute("id") for li in case("MenuContextuel").find_elements(By.CSS_SELECTOR, "[role=menuitem]")]
        pilote.switch_to.active_element.send_keys(Keys.ENTER)
        ouverte = case("DialogueObjectifs").is_displayed()
        pilote.switch_to.active_element.send_keys(Keys.ESCAPE)
        verifie("the list's menu has Objectifs…, and Escape from the dialog goes back to the list",
                entrees == ["ActionObjectifs", "ActionQuEstCe"] and ouverte and case("ListBoxValeurTimer").is_displayed()
                and pilote.switch_to.active_element.get_attribute("id") == "ListBoxValeurTimer", str(entrees))

        # In English: the window's entries from en.po.
        recharge("?lang=en")
        fenetre_en = textes_fenetre("TForm1", anglais=True)
        entrees = ouvre_menu("EditV2De", "maj-f10")
        verifie("the menu in English, the window's own English",
                [e[1] for e in entrees] == [fenetre_en[t] for t in ("Calculer depuis un facteur…", "Résumé de la monture…",
                                                                      "Qu'est-ce que c'est ?")], str(entrees))
        pilote.switch_to.active_element.send_keys(Keys.ENTER)
        verifie("and its target dialog", case("DialogueCible-titre").text == fenetre_en["Calculer depuis un facteur"]
                and case("LabelCible").text == textes_fenetre("q7::DialogueCible", anglais=True)[saisir])
        pilote.switch_to.active_element.send_keys(Keys.ESCAPE)

        # What the window tells a screen reader besides: the error box names its box, the
        # list's lines are read with their place and columns' meaning, a dismissed Open is said.
        recharge()
        tape("EditV2AD", "0")
        sujet = pilote.execute_script(
            "const d = document.getElementById('avertissement').getAttribute('aria-describedby');"
            "return d ? document.getElementById(d).textContent : null")
        nom_v2 = pilote.execute_script("return document.querySelector('label[for=EditV2AD]').textContent")
        verifie("a fault in a box: the window's error box text, with its full stop, naming the box",
                case("avertissement").is_displayed()
                and case("avertissement-texte").get_attribute("textContent") == "Division par zéro en virgule flottante."
                and "Case concernée : %1" in fenetre_fr and sujet == "Case concernée : " + nom_v2, str(sujet))
        case("avertissement-ok").click()
        verifie("OK gives the focus back to the box", pilote.switch_to.active_element.get_attribute("id") == "EditV2AD")
        # (Typed over the selection: an empty box would keep the count of 0.)
        case("EditV2AD").send_keys(Keys.CONTROL, "a")
        case("EditV2AD").send_keys("8")
        case("EditPeriodeTimer").click()
        recherche = lance_natif(["search", "--quartz", valeur("EditFrequenceQuartz"), "--worm", valeur("EditDureeTour"),
                                 "--steps", valeur("EditPasParTour")], {}, "fr")["stdout"].decode().splitlines()
        modele = [t for t in fenetre_fr if t.startswith("%1 sur %2 : période")]
        # Its two counts are texts of their own, each in the form its number takes.
        comptes = [t for t in ("%n comptes de timer", "%n IT par µpas") if t in fenetre_fr]
        noms_lignes = [li.get_attribute("aria-label") for li in case("ListBoxValeurTimer").find_elements(By.TAG_NAME, "li")]

        def nom_ligne(i, ligne):
            P, E, p_, _, l_, vmax = ligne.split()
            t = modele[0] if modele else ""
            for k, v in enumerate([str(i + 1), str(len(recherche)), P, E, "%n comptes de timer".replace("%n", p_),
                                   "%n IT par µpas".replace("%n", l_), vmax[:-1]]):
                t = t.replace("%%%d" % (k + 1), v)
            return t
        colonnes = pilote.execute_script(
            "return document.getElementById(document.getElementById('ListBoxValeurTimer')"
            ".getAttribute('aria-describedby')).textContent")
        verifie("each line of the list is read as the window reads it: its place, its columns' meaning",
                len(modele) == 1 and len(comptes) == 2 and noms_lignes == [nom_ligne(i, l) for i, l in enumerate(recherche)]
                and colonnes in fenetre_fr, "%r\n%r" % (noms_lignes[:2], recherche[:2]))
        case("ListBoxValeurTimer").send_keys(Keys.ESCAPE)
        # (A dismissed file chooser cannot be driven headless: the event the browser sends then.)
        pilote.execute_script("document.getElementById('ButtonOuvrir').dispatchEvent(new Event('cancel'))")
        dite = annonce("Ouverture annulée.")
        verifie("a dismissed Open is said, in the window's words",
                dite == "Ouverture annulée." and "Ouverture annulée." in fenetre_fr, dite)

        # The mechanics dialog: both axes' gearing, as the companion's set --axis gives it.
        pilote.get(url)
        WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
        case("ActionMecanique").click()
        verifie("the mechanics dialog opens, OK refused while the entries are empty",
                case("DialogueMecanique").is_displayed() and not case("DialogueMecanique-ok").is_enabled()
                and pilote.switch_to.active_element.get_attribute("id") == "EditDents")
        for id, texte in MECANIQUE_AD:
            case(id).send_keys(texte)
        case("CheckBoxDeCommeAD").click()
        for id, texte in MECANIQUE_DE:
            case(id).send_keys(texte)
        ad = lance_natif(["mechanics", "--teeth", "130", "--motor-steps", "200", "--microsteps", "16",
                          "--transfer", "3"], {}, "fr")["stdout"].decode()
        resultat = case("LabelResultat").text

        def annonce_mecanique():
            return case("DialogueMecanique-annonce").get_attribute("textContent")
        try:
            WebDriverWait(pilote, 5).until(lambda p: annonce_mecanique() == case("LabelResultat").get_attribute("textContent"))
        except Exception:
            pass
        verifie("its result is shown as it is typed, both axes, and said once the typing pauses",
                case("LabelResultat").get_attribute("role") is None and case("LabelResultat").get_attribute("tabindex") == "0"
                and case("DialogueMecanique-annonce").get_attribute("role") == "status"
                and annonce_mecanique() == case("LabelResultat").get_attribute("textContent")
                and resultat.startswith("AD : durée d'un tour de vis")
                and "\nDe : durée d'un tour de vis" in resultat and case("DialogueMecanique-ok").is_enabled(),
                resultat + "\n" + ad)
        case("DialogueMecanique-ok").click()
        tape("EditNomFichier", "mecanique-dialogue")
        case("ButtonSauvegarder").click()
        if case("question").is_displayed():
            case("question-enregistrer").click()
        attendue = paire_mecanique(lance_natif)
        verifie("OK writes both axes' boxes: the pair saved is the companion's set --axis AD then De",
                paire_telechargee("mecanique-dialogue") == attendue
                and len(attendue[0]) == 79)

        # Every kind of box typed, then Save: the companion's set of the same fields.
        pilote.get(url)
        WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
        saisies = [("EditJeuAD", "300"), ("EditJeuDe", "90"), ("EditTranchePec", "3"),
                   ("EditPasParTranche", "6400"), ("EditPwm3", "100"), ("EditPwm0", "12"),
                   ("EditV2AD", "8"), ("EditV7De", "3"), ("EditV7Foc", "3"), ("EditV3De", "12"),
                   ("EditDureeTourDe", "478.689392"), ("EditPasParTourDe", "12800")]
        for id, texte in saisies:
            tape(id, texte)
        case("CheckBoxAD2").click()
        controles_saisis = pilote.execute_script(
            "return Array.from(document.querySelectorAll('#cases [aria-invalid=true]')).map(b => b.id)")
        tape("EditNomFichier", "controles")
        case("ButtonSauvegarder").click()
        if case("question").is_displayed():
            case("question-enregistrer").click()
        par_set = ["JeuAD=300", "JeuDe=90", "TranchesPec=3", "PasParTranche=6400", "Pwm[3]=100", "Pwm[0]=12",
                   "VitessesAD[2]=8/2", "VitessesDe[7]=3", "VitessesFoc[7]=3", "VitessesDe[3]=12",
                   "DureeTourDe=478.689392", "PasParTourDe=12800"]
        recu = None
        try:
            recu = paire_telechargee("controles")
        except Exception as e:
            recu = str(e)
        attendue = paire_native(lance_natif, par_set)
        verifie("every kind of box typed, saved: the companion's set of the same fields, byte for byte",
                recu == attendue, "marked: %s\n%r\n%r" % (controles_saisis, recu, attendue))

        # Save and Open, as the window's buttons: the pair downloaded, byte for byte the
        # companion's for the same fields; the question before saving marked boxes.
        for nom, saisies, reglages, marquees in ETATS:
            sauve_etat(recharge, tape, case, nom, saisies)
            if marquees:
                texte = case("question-texte").get_attribute("textContent")
                noms = [pilote.execute_script("return document.getElementById(arguments[0] + '-etiquette').textContent", m)
                        for m in marquees]
                verifie("Save asks first when a box is marked (%s), naming it with its reason" % nom,
                        question_ouverte()
                        and texte.startswith("Ces cases ne montrent pas ce que le contrôleur lira dans l'image :\n\n")
                        and all(n + " : " + case(m + "-raison").text in texte for n, m in zip(noms, marquees))
                        and pilote.switch_to.active_element.get_attribute("id") == "question-annuler", texte)
                case("question-enregistrer").click()
            obtenue = paire_telechargee(nom)
            attendue = paire_native(lance_natif, reglages)
            verifie("Save downloads %s.tm2 and %s.hex, the companion's bytes for the same fields" % (nom, nom),
                    obtenue == attendue, "%r\n%r" % (obtenue[0], attendue[0]))
            dite = annonce("%s.tm2 et %s.hex enregistrés" % (nom, nom))
            verifie("and says so (%s)" % nom, dite == "%s.tm2 et %s.hex enregistrés" % (nom, nom), dite)

        # Cancel saves nothing, and says so.
        recharge()
        tape("EditPeriodeTimer", "")
        tape("EditNomFichier", "annule")
        case("ButtonSauvegarder").click()
        ouverte = question_ouverte()
        case("question-annuler").click()
        dite = annonce("Rien n'a été enregistré.")
        verifie("Cancel writes nothing and says « Rien n'a été enregistré. »",
                ouverte and not question_ouverte() and dite == "Rien n'a été enregistré."
                and not any(n.startswith("annule") for n in os.listdir(telechargements)), dite)

        # Open: a companion-made pair with Dec's own gearing, then Save gives the same bytes.
        ecrit = ecrivain(os.path.join(dossier, "a-ouvrir"))
        de = paire_de(lance_natif, base)
        verifie("the companion gave Dec its own gearing (79 bytes)", len(de["base.tm2"]) == 79, str(len(de["base.tm2"])))
        recharge()
        case("ButtonOuvrir").send_keys(ecrit("dec.tm2", de["base.tm2"]) + "\n" + ecrit("dec.hex", de["base.hex"]))
        WebDriverWait(pilote, 10).until(lambda p: valeur("EditNomFichier") == "dec")
        verifie("Open shows the project's values and warns of nothing",
                valeur("EditPeriodeTimer") == champ_show(lance_natif(["show", "base.tm2"], de, "fr")["stdout"], "PeriodeTimer")
                and not case("avertissement").is_displayed())
        tape("EditNomFichier", "dec-resauve")
        case("ButtonSauvegarder").click()
        verifie("Open of a companion's pair, then Save: the same bytes",
                paire_telechargee("dec-resauve") == [de["base.tm2"], de["base.hex"]])

        # Foreign bytes after the 61st: ignored and said, as the window says it; Save then
        # writes the 61 bytes of the companion's.
        recharge()
        case("ButtonOuvrir").send_keys(ecrit("queue.tm2", base["base.tm2"] + b"\x01\x02\x03"))
        WebDriverWait(pilote, 10).until(lambda p: case("avertissement").is_displayed())
        avertissement = case("avertissement-texte").get_attribute("textContent")
        verifie("a foreign tail is warned of, naming the file",
                avertissement.startswith("queue.tm2 : les octets qui suivent les 61 premiers"), avertissement)
        case("avertissement-ok").click()
        tape("EditNomFichier", "queue-resauve")
        case("ButtonSauvegarder").click()
        verifie("and Save writes the project without it", paire_telechargee("queue-resauve") == [base["base.tm2"], base["base.hex"]])
        # An image beside from another save.
        jeu = lance_natif(["set", "base.tm2", "JeuAD=300"], base, "fr")["files"]
        verifie("the companion changed the block", jeu["base.hex"] != base["base.hex"])
        recharge()
        case("ButtonOuvrir").send_keys(ecrit("melange.tm2", base["base.tm2"]) + "\n" + ecrit("melange.hex", jeu["base.hex"]))
        WebDriverWait(pilote, 10).until(lambda p: case("avertissement").is_displayed())
        avertissement = case("avertissement-texte").get_attribute("textContent")
        verifie("an image beside from another save is warned of",
                avertissement.startswith("L'image melange.hex, à côté de ce projet, ne contient pas le même bloc"), avertissement)
        case("avertissement-ok").click()
        # An image alone gives the block.
        recharge()
        case("ButtonOuvrir").send_keys(ecrit("seule.hex", jeu["base.hex"]))
        WebDriverWait(pilote, 10).until(lambda p: valeur("EditNomFichier") == "seule")
        tape("EditNomFichier", "seule-resauve")
        case("ButtonSauvegarder").click()
        verifie("an image opened alone gives its block to the next Save",
                paire_telechargee("seule-resauve") == [jeu["base.tm2"], jeu["base.hex"]])

        # A count of 0 in a speed row: its factor divides by zero. As in the window, a shown
        # row's error box names it and the refresh goes on, so every later box shows the
        # file's value and Save gives the file's bytes back; a hidden row's fault ends the
        # refresh there, and is said once.
        division = "Division par zéro en virgule flottante."
        apres = lance_natif(["set", "base.tm2", "Pwm[3]=200", "VitessesFoc[7]=9", "MaintienFoc=7"],
                            base, "fr")["files"]
        for nom, octet, attendues, ensuite in [
                # The row's own handler, then V1's, whose cascade recomputes the row: two boxes.
                ("zero", 16, [(division, "Case concernée : Vitesse Autoguidage, AD, nombre d'IT, moins de 128"),
                              (division, "Case concernée : Vitesse Suivi (1X), AD, nombre d'IT, moins de 128")],
                 ["200", "9"]),
                ("cache", 18, [(division, "")], ["167", "1"])]:  # VitessesAD[2], VitessesAD[4]
            zero = bytearray(apres["base.tm2"])
            zero[octet] = 0
            zero = lance_natif(["set", "base.tm2", "Pwm[3]=200"], {"base.tm2": bytes(zero)}, "fr")["files"]
            recharge()
            case("ButtonOuvrir").send_keys(ecrit(nom + ".tm2", zero["base.tm2"]))
            boites = []
            while len(boites) < 5:
                try:
                    WebDriverWait(pilote, 2).until(lambda p: case("avertissement").is_displayed())
                except TimeoutException:
                    break
                boites.append((case("avertissement-texte").get_attribute("textContent"),
                               case("avertissement-sujet").get_attribute("textContent")))
                case("avertissement-ok").click()
            verifie("a count of 0 opened (%s): the window's error boxes, one after the other" % nom,
                    boites == attendues, str(boites))
            lues = [valeur("EditPwm3"), valeur("EditV7Foc"), valeur("EditNomFichier")]
            verifie("and the refresh went on as far as the window's (%s)" % nom, lues == ensuite + [nom], str(lues))
            if nom == "zero":
                tape("EditNomFichier", "zero-resauve")
                case("ButtonSauvegarder").click()
                if question_ouverte():
                    case("question-enregistrer").click()
                verifie("Save gives the opened file's bytes back",
                        paire_telechargee("zero-resauve") == [zero["base.tm2"], zero["base.hex"]])

        # The title names the project and marks changes not saved, as the window's; leaving
        # the page then asks.
        def quitter_demande():
            return pilote.execute_script("const e = new Event('beforeunload', {cancelable: true});"
                                         "window.dispatchEvent(e); return e.defaultPrevented;")
        titre_fenetre = "Programme de configuration de TALMIVO Q7"
        recharge()
        verifie("a new page has the window's title, and leaving asks nothing",
                pilote.title == titre_fenetre and not quitter_demande(), pilote.title)
        case("ButtonOuvrir").send_keys(ecrit("titre.tm2", de["base.tm2"]) + "\n" + ecrit("titre.hex", de["base.hex"]))
        WebDriverWait(pilote, 10).until(lambda p: valeur("EditNomFichier") == "titre")
        verifie("opened: the title names the project, with no change",
                pilote.title == "titre.tm2 - " + titre_fenetre and not quitter_demande(), pilote.title)
        tape("EditJeuAD", "301")
        verifie("a change: marked with *, and leaving asks",
                pilote.title == "titre.tm2* - " + titre_fenetre and quitter_demande(), pilote.title)
        tape("EditJeuAD", "300")
        verifie("typed back as it was: no change", pilote.title == "titre.tm2 - " + titre_fenetre and not quitter_demande(),
                pilote.title)
        tape("EditJeuAD", "301")
        tape("EditNomFichier", "titre-sauve")
        case("ButtonSauvegarder").click()
        paire_telechargee("titre-sauve")
        verifie("saved: the title names the saved project, with no change",
                pilote.title == "titre-sauve.tm2 - " + titre_fenetre and not quitter_demande(), pilote.title)
        # An image alone is not the project a save writes: a change from the start.
        recharge()
        case("ButtonOuvrir").send_keys(ecrit("seule-titre.hex", jeu["base.hex"]))
        WebDriverWait(pilote, 10).until(lambda p: valeur("EditNomFichier") == "seule-titre")
        verifie("an image opened alone is marked at once", pilote.title == "seule-titre.hex* - " + titre_fenetre
                and quitter_demande(), pilote.title)

        # In English: the question and the announcement from en.po.
        recharge("?lang=en")
        tape("EditPeriodeTimer", "")
        tape("EditNomFichier", "anglais")
        case("ButtonSauvegarder").click()
        texte = case("question-texte").get_attribute("textContent")
        verifie("the question in English",
                texte.startswith("These boxes do not show what the controller will read in the image:\n\n")
                and case("question-enregistrer").text == "Save anyway", texte)
        case("question-enregistrer").click()
        verifie("and the pair saved anyway keeps the former period, as the companion's new",
                paire_telechargee("anglais") == paire_native(lance_natif, []))
        dite = annonce("anglais.tm2 and anglais.hex saved")
        verifie("said in English", dite == "anglais.tm2 and anglais.hex saved", dite)
        verifie("the title in English", pilote.title.startswith("anglais.tm2 - ") and "TALMIVO Q7" in pilote.title
                and pilote.title != "anglais.tm2 - " + titre_fenetre, pilote.title)
        tape("EditPwm3", "300")
        verifie("the window's controls and their marks in English",
                pilote.execute_script("return document.querySelector('label[for=EditV2AD]').textContent")
                == "Guiding speed, RA, IRQ count, under 128"
                and case("GroupBox2-etiquette").text == "Backlash take-up RA/Dec"
                and case("EditPwm3").get_attribute("aria-invalid") == "true"
                and case("EditPwm3-raison").text.isascii(), case("EditPwm3-raison").text)
        recharge()

        # The page's language: the browser's (French here), ?lang=en, and the menu.
        titre_fr = pilote.find_element(By.ID, "titre").text
        pilote.get(url + "?lang=en")
        WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
        titre_en = pilote.find_element(By.ID, "titre").text
        legende = pilote.execute_script("return document.querySelector('label[for=EditPeriodeTimer]').textContent")
        verifie("?lang=en speaks English, French otherwise",
                titre_fr == "configQ7 dans le navigateur" and titre_en == "configQ7 in the browser"
                and legende == "Timer period (ns)"
                and pilote.execute_script("return document.documentElement.lang") == "en",
                "%r %r" % (titre_fr, titre_en))
        champ = pilote.find_element(By.ID, "arguments")
        champ.clear()
        champ.send_keys("show absent.tm2", Keys.ENTER)
        WebDriverWait(pilote, 30).until(lambda p: p.find_element(By.ID, "erreurs").text != "")
        attendu = lance_natif(["show", "absent.tm2"], {}, "en")
        verifie("the console's commands speak the page's language",
                pilote.find_element(By.ID, "erreurs").get_attribute("textContent").encode() == attendu["stderr"]
                and "1" in pilote.find_element(By.ID, "etat").text)

        # Nothing but the page and its own data was asked for.
        adresses = []
        for entree in pilote.get_log("performance"):
            m = json.loads(entree["message"])["message"]
            if m["method"] == "Network.requestWillBeSent":
                adresses.append(m["params"]["request"]["url"])
        print("     requests: " + ", ".join(sorted({a.split(",")[0][:60] for a in adresses})))
        autres = [a for a in adresses if urllib.parse.urlparse(a).scheme not in ("file", "data", "blob")]
        verifie("the requests were seen, and the page's own was there", any(a.startswith("file://") for a in adresses))
        verifie("no request left the page (no http, https, ws)", autres == [], str(autres[:5]))
        # Chrome refuses the leave question to a page nobody has touched since it loaded (the
        # test's reloads after an Open), and says so: the question at work, not a fault.
        fautes = [e["message"] for e in pilote.get_log("browser") if e["level"] == "SEVERE"
                  and "Blocked attempt to show a 'beforeunload' confirmation panel" not in e["message"]]
        verifie("no error in the browser's console", fautes == [], "\n".join(fautes[:5]))
    finally:
        pilote.quit()
finally:
    shutil.rmtree(dossier)

termine()
