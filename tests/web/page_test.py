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
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from cas_page import ETATS, MARQUES, ORDRE, Compagnon, cas_run, ecart, lance_page

page, natif = sys.argv[1], os.path.abspath(sys.argv[2])
echecs = 0


def verifie(nom, ok, detail=""):
    global echecs
    print(("ok   " if ok else "FAIL ") + nom)
    if not ok:
        echecs += 1
        if detail:
            print("     " + detail.replace("\n", "\n     ")[:3000])


lance_natif = Compagnon(natif)
base, cas = cas_run(lance_natif)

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

        def champ_show(sortie, nom):
            for ligne in sortie.decode().splitlines():
                if ligne.startswith(nom + " "):
                    return ligne.split()[1]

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

        def paire_native(reglages):
            f = lance_natif(["new", "p.tm2"], {}, "fr")["files"]
            if reglages:
                r = lance_natif(["set", "p.tm2"] + reglages, f, "fr")
                f = r["files"]
            return [f["p.tm2"], f["p.hex"]]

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
        for id, mauvais, bon in MARQUES:
            tape(id, mauvais)
            raison = case(id + "-raison").text
            marquee = case(id).get_attribute("aria-invalid") == "true" and raison != ""
            tape(id, bon)
            verifie("%s %r is marked with its reason, %r is not" % (id, mauvais, bon),
                    marquee and case(id).get_attribute("aria-invalid") == "false" and case(id + "-raison").text == "",
                    raison)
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
                paire_telechargee("raccourci") == paire_native(["JeuDe=90"]))
        pilote.execute_script("document.getElementById('ButtonOuvrir').addEventListener('click', (e) => {"
                              " window.q7Ouvrir = (window.q7Ouvrir || 0) + 1; e.preventDefault(); })")
        case("EditV2AD").send_keys(Keys.CONTROL, "o")
        verifie("Ctrl+O in a speed box is Open's click, once",
                pilote.execute_script("return window.q7Ouvrir") == 1
                and pilote.execute_script("return window.q7Temoin") == 1)

        # The mechanics dialog: both axes' gearing, as the companion's set --axis gives it.
        pilote.get(url)
        WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
        case("ActionMecanique").click()
        verifie("the mechanics dialog opens, OK refused while the entries are empty",
                case("DialogueMecanique").is_displayed() and not case("DialogueMecanique-ok").is_enabled()
                and pilote.switch_to.active_element.get_attribute("id") == "EditDents")
        for id, texte in (("EditDents", "130"), ("EditPasMoteur", "200"), ("EditMicroPas", "16"),
                          ("EditTransfert", "3")):
            case(id).send_keys(texte)
        case("CheckBoxDeCommeAD").click()
        for id, texte in (("EditDentsDe", "144"), ("EditPasMoteurDe", "200"), ("EditMicroPasDe", "128")):
            case(id).send_keys(texte)
        ad = lance_natif(["mechanics", "--teeth", "130", "--motor-steps", "200", "--microsteps", "16",
                          "--transfer", "3"], {}, "fr")["stdout"].decode()
        resultat = case("LabelResultat").text
        verifie("its result is said as it is typed, both axes",
                case("LabelResultat").get_attribute("role") == "status" and resultat.startswith("AD : durée d'un tour de vis")
                and "\nDe : durée d'un tour de vis" in resultat and case("DialogueMecanique-ok").is_enabled(),
                resultat + "\n" + ad)
        case("DialogueMecanique-ok").click()
        tape("EditNomFichier", "mecanique-dialogue")
        case("ButtonSauvegarder").click()
        if case("question").is_displayed():
            case("question-enregistrer").click()
        f = lance_natif(["set", "p.tm2", "--axis", "AD", "--teeth", "130", "--motor-steps", "200", "--microsteps", "16",
                         "--transfer", "3"], lance_natif(["new", "p.tm2"], {}, "fr")["files"], "fr")["files"]
        f = lance_natif(["set", "p.tm2", "--axis", "De", "--teeth", "144", "--motor-steps", "200", "--microsteps", "128"],
                        f, "fr")["files"]
        verifie("OK writes both axes' boxes: the pair saved is the companion's set --axis AD then De",
                paire_telechargee("mecanique-dialogue") == [f["p.tm2"], f["p.hex"]] and len(f["p.tm2"]) == 79)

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
        attendue = paire_native(par_set)
        verifie("every kind of box typed, saved: the companion's set of the same fields, byte for byte",
                recu == attendue, "marked: %s\n%r\n%r" % (controles_saisis, recu, attendue))

        # Save and Open, as the window's buttons: the pair downloaded, byte for byte the
        # companion's for the same fields; the question before saving marked boxes.
        for nom, saisies, reglages, marquees in ETATS:
            recharge()
            for id, texte in saisies:
                tape(id, texte)
            tape("EditNomFichier", nom)
            case("ButtonSauvegarder").click()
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
            attendue = paire_native(reglages)
            verifie("Save downloads %s.tm2 and %s.hex, the companion's bytes for the same fields" % (nom, nom),
                    obtenue == attendue, "%r\n%r" % (obtenue[0], attendue[0]))
            WebDriverWait(pilote, 5).until(lambda p: case("Annonce").text != "")
            verifie("and says so (%s)" % nom, case("Annonce").text == "%s.tm2 et %s.hex enregistrés" % (nom, nom),
                    case("Annonce").text)

        # Cancel saves nothing, and says so.
        recharge()
        tape("EditPeriodeTimer", "")
        tape("EditNomFichier", "annule")
        case("ButtonSauvegarder").click()
        ouverte = question_ouverte()
        case("question-annuler").click()
        WebDriverWait(pilote, 5).until(lambda p: case("Annonce").text != "")
        verifie("Cancel writes nothing and says « Rien n'a été enregistré. »",
                ouverte and not question_ouverte() and case("Annonce").text == "Rien n'a été enregistré."
                and not any(n.startswith("annule") for n in os.listdir(telechargements)), case("Annonce").text)

        # Open: a companion-made pair with Dec's own gearing, then Save gives the same bytes.
        a_ouvrir = os.path.join(dossier, "a-ouvrir")
        os.mkdir(a_ouvrir)

        def ecrit(nom, octets):
            chemin = os.path.join(a_ouvrir, nom)
            with open(chemin, "wb") as f:
                f.write(octets)
            return chemin

        de = lance_natif(["set", "base.tm2", "JeuAD=300", "--axis", "De", "--teeth", "130",
                          "--motor-steps", "200", "--microsteps", "16"], base, "fr")["files"]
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
                paire_telechargee("anglais") == paire_native([]))
        WebDriverWait(pilote, 5).until(lambda p: case("Annonce").text != "")
        verifie("said in English", case("Annonce").text == "anglais.tm2 and anglais.hex saved", case("Annonce").text)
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
        fautes = [e["message"] for e in pilote.get_log("browser") if e["level"] == "SEVERE"]
        verifie("no error in the browser's console", fautes == [], "\n".join(fautes[:5]))
    finally:
        pilote.quit()
finally:
    shutil.rmtree(dossier)

print("%d failed" % echecs)
sys.exit(1 if echecs else 0)
