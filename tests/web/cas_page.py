"""What the page's tests in both browsers share: the native companion run in a folder, the
page's configq7.run called through a driver's asynchronous script, how two runs are compared,
and the table of cases they are compared on."""
import base64
import os
import subprocess
import sys
import tempfile

LANGUES = {
    "fr": {"LC_ALL": "C"},
    "en": {"LANGUAGE": "en", "LC_ALL": "en_US.UTF-8"},
}


echecs = 0


def verifie(nom, ok, detail=""):
    """One line a check; the detail, indented, when it fails."""
    global echecs
    print(("ok   " if ok else "FAIL ") + nom)
    if not ok:
        echecs += 1
        if detail:
            print("     " + detail.replace("\n", "\n     ")[:3000])


def termine():
    print("%d failed" % echecs)
    sys.exit(1 if echecs else 0)


def champ_show(sortie, nom):
    """The value `show` prints for field `nom`."""
    for ligne in sortie.decode().splitlines():
        if ligne.startswith(nom + " "):
            return ligne.split()[1]


def paire_native(lance_natif, reglages):
    """The pair the companion's new, then set of `reglages`, writes."""
    f = lance_natif(["new", "p.tm2"], {}, "fr")["files"]
    if reglages:
        f = lance_natif(["set", "p.tm2"] + reglages, f, "fr")["files"]
    return [f["p.tm2"], f["p.hex"]]


# What both tests type into the mechanics dialog: RA's entries, then Dec's once « De réglée
# comme AD » is unchecked.
MECANIQUE_AD = (("EditDents", "130"), ("EditPasMoteur", "200"), ("EditMicroPas", "16"), ("EditTransfert", "3"))
MECANIQUE_DE = (("EditDentsDe", "144"), ("EditPasMoteurDe", "200"), ("EditMicroPasDe", "128"))


def paire_mecanique(lance_natif):
    """The pair the companion writes for the same mechanics: set --axis AD, then De."""
    f = lance_natif(["set", "p.tm2", "--axis", "AD", "--teeth", "130", "--motor-steps", "200", "--microsteps", "16",
                     "--transfer", "3"], lance_natif(["new", "p.tm2"], {}, "fr")["files"], "fr")["files"]
    f = lance_natif(["set", "p.tm2", "--axis", "De", "--teeth", "144", "--motor-steps", "200", "--microsteps", "128"],
                    f, "fr")["files"]
    return [f["p.tm2"], f["p.hex"]]


def verifie_marques(tape, case, cas):
    """Each (box, wrong text, right text) of `cas` typed: marked with its reason, then not."""
    for id, mauvais, bon in cas:
        tape(id, mauvais)
        raison = case(id + "-raison").text
        marquee = case(id).get_attribute("aria-invalid") == "true" and raison != ""
        tape(id, bon)
        verifie("%s %r is marked with its reason, %r is not" % (id, mauvais, bon),
                marquee and case(id).get_attribute("aria-invalid") == "false" and case(id + "-raison").text == "",
                raison)


def sauve_etat(recharge, tape, case, nom, saisies):
    """A fresh page, `saisies` typed into it, saved as `nom`."""
    recharge()
    for id, texte in saisies:
        tape(id, texte)
    tape("EditNomFichier", nom)
    case("ButtonSauvegarder").click()


def ecrivain(dossier):
    """The files a test opens, in a folder of its own: ecrit(nom, octets) gives the path."""
    os.mkdir(dossier)

    def ecrit(nom, octets):
        chemin = os.path.join(dossier, nom)
        with open(chemin, "wb") as f:
            f.write(octets)
        return chemin
    return ecrit


def paire_de(lance_natif, base):
    """The companion's pair from `base` with Dec's own gearing (79 bytes) and RA's backlash."""
    return lance_natif(["set", "base.tm2", "JeuAD=300", "--axis", "De", "--teeth", "130",
                        "--motor-steps", "200", "--microsteps", "16"], base, "fr")["files"]


class Compagnon:
    """The native companion, called as lance_natif(args, fichiers, langue, entree)."""

    def __init__(self, chemin):
        self.chemin = os.path.abspath(chemin)

    def __call__(self, args, fichiers, langue, entree=b""):
        return lance_natif(self.chemin, args, fichiers, langue, entree)


def lance_natif(natif, args, fichiers, langue, entree=b""):
    """The native companion in a folder holding `fichiers`: its outputs and the folder after."""
    with tempfile.TemporaryDirectory() as d:
        for nom, contenu in fichiers.items():
            os.makedirs(os.path.dirname(os.path.join(d, nom)), exist_ok=True)
            with open(os.path.join(d, nom), "wb") as f:
                f.write(contenu)
        env = {"PATH": os.environ["PATH"], **LANGUES[langue]}
        p = subprocess.run([natif] + args, cwd=d, env=env, input=entree, capture_output=True)
        apres = {}
        for racine, _, noms in os.walk(d):
            for n in noms:
                chemin = os.path.join(racine, n)
                with open(chemin, "rb") as f:
                    apres[os.path.relpath(chemin, d)] = f.read()
        return {"status": p.returncode, "stdout": p.stdout, "stderr": p.stderr, "files": apres}


RUN = """
const [args, fichiers, langue, entree, fin] = arguments;
const files = {};
for (const [n, b] of Object.entries(fichiers)) files[n] = Uint8Array.from(atob(b), c => c.charCodeAt(0));
const b64 = (u) => { let s = ""; for (const o of u) s += String.fromCharCode(o); return btoa(s); };
configq7.run(args, {files, lang: langue, stdin: atob(entree)}).then((r) => {
  const f = {};
  for (const [n, u] of Object.entries(r.files)) f[n] = b64(u);
  fin({status: r.status, stdout: r.stdout, stderr: r.stderr, files: f});
}, (e) => fin({erreur: String(e)}));
"""


def lance_page(pilote, args, fichiers, langue, entree=b""):
    r = pilote.execute_async_script(
        RUN, args, {n: base64.b64encode(c).decode() for n, c in fichiers.items()}, langue,
        base64.b64encode(entree).decode())
    if "erreur" in r:
        return r
    r["stdout"] = r["stdout"].encode()
    r["stderr"] = r["stderr"].encode()
    r["files"] = {n: base64.b64decode(c) for n, c in r["files"].items()}
    return r


def ecart(a, b):
    for cle in ("status", "stdout", "stderr"):
        if a[cle] != b[cle]:
            return "%s: native %r\n page %r" % (cle, a[cle][:800], b.get(cle, b)[:800] if isinstance(b.get(cle), (bytes, str)) else b.get(cle, b))
    if sorted(a["files"]) != sorted(b["files"]):
        return "files: native %s, page %s" % (sorted(a["files"]), sorted(b["files"]))
    for n in a["files"]:
        if a["files"][n] != b["files"][n]:
            return "file %s differs" % n
    return ""


def cas_run(lance_natif):
    """The default project (its files) and the table of (args, files, stdin) to run both ways."""
    # The inputs: a default project and its image, a changed one, a damaged image, and show's
    # JSON of the default one, all written by the native companion.
    base = lance_natif(["new", "base.tm2"], {}, "fr")["files"]
    autre = lance_natif(["set", "base.tm2", "JeuAD=300", "VitessesDe[2]=162"], base, "fr")["files"]
    paire = {"base.tm2": base["base.tm2"], "base.hex": base["base.hex"],
             "autre.tm2": autre["base.tm2"], "autre.hex": autre["base.hex"]}
    abime = dict(paire, **{"abime.hex": base["base.hex"].replace(b":10", b":1G", 1)})
    # Counts of one, which English says in the singular.
    un = {"un.tm2": lance_natif(["set", "base.tm2", "MaintienFoc=1", "VitessesAD[7]=1", "VitessesDe[2]=1/2",
                                 "JeuDe=1", "PasParTranche=1"], base, "fr")["files"]["base.tm2"]}
    json_base = lance_natif(["show", "--json", "base.tm2"], base, "fr")["stdout"]
    G = ["--quartz", "14745600", "--teeth", "144", "--motor-steps", "200", "--microsteps", "128"]

    return base, [
        # (args, files, stdin)
        (["--help"], {}, b""),
        (["--version"], {}, b""),
        ([], {}, b""),
        (["inconnue"], {}, b""),
        (["new", "essai.tm2"], {}, b""),
        (["new", "essai"], {}, b""),
        (["new", "base.tm2"], paire, b""),
        (["new", "neuf.tm2", "--from", "-"], {}, json_base),
        (["new", "neuf.tm2", "--from", "-"], {}, b"{\"bloc\": 3}"),
        (["show", "base.tm2"], paire, b""),
        (["show", "--json", "base.tm2"], paire, b""),
        (["show", "base.hex"], paire, b""),
        (["show", "autre.tm2"], paire, b""),
        (["show", "un.tm2"], un, b""),
        (["show", "absent.tm2"], {}, b""),
        (["show", "abime.hex"], abime, b""),
        (["show", ""], {}, b""),
        (["show", "--json", "--json", "base.tm2"], paire, b""),
        (["set", "base.tm2", "JeuAD=300"], paire, b""),
        (["set", "base.tm2", "VitessesDe[2]=162"], paire, b""),
        (["set", "base.tm2", "VitessesAD[3]=0.5x", "JeuDe=90arcsec"], paire, b""),
        (["set", "base.tm2", "--timer-line", "2"], paire, b""),
        (["set", "base.tm2", "--axis", "De"] + G[2:], paire, b""),
        (["set", "base.tm2", "Inconnu=3"], paire, b""),
        (["diff", "base.tm2", "autre.tm2"], paire, b""),
        (["diff", "--json", "base.tm2", "autre.hex"], paire, b""),
        (["diff", "base.tm2", "base.hex"], paire, b""),
        (["diff", "base.tm2"], paire, b""),
        (["export", "autre.tm2"], paire, b""),
        (["export", "base.hex"], paire, b""),
        (["search", "--quartz", "14745600", "--worm", "598.361816", "--steps", "25600"], {}, b""),
        (["search", "--json", "--quartz", "16000000", "--worm", "478.689392", "--steps", "76800"], {}, b""),
        (["search"] + G, {}, b""),
        (["search", "--quartz", "14745600", "--worm", "598.361816", "--steps", "0"], {}, b""),
        (["search", "--quartz", "3686400", "--worm", "86164.0905", "--steps", "1600"], {}, b""),
        (["plan", "base.tm2", "VitessesDe[2]=0.5x", "VitessesAD[7]>=1.5deg/s"], paire, b""),
        (["plan", "--json", "base.tm2", "VitessesDe[2]=0.5x", "VitessesAD[7]>=3deg/s"], paire, b""),
        (["plan", "base.tm2", "VitessesDe[2]=0,5x"], paire, b""),
        (["mechanics"] + G[2:] + ["--transfer", "48:16"], {}, b""),
        (["mechanics", "--json", "--teeth", "144", "--motor-steps", "200", "--microsteps", "128",
          "--day", "1000000.000000001"], {}, b""),
        (["mechanics", "--teeth", "130", "--motor-steps", "200", "--microsteps", "16", "--transfer", "120:127"], {}, b""),
        # Extended precision at its edges: x87 natively, IEEE quad in WebAssembly.
        (["search", "--quartz", "14745600", "--worm", "598.361816", "--steps", "11520"], {}, b""),
        (["search", "--quartz", "20000000", "--worm", "598.0", "--steps", "11520"], {}, b""),
        (["mechanics", "--teeth", "1", "--motor-steps", "1", "--microsteps", "1", "--day", "0.000000001"], {}, b""),
        (["mechanics", "--teeth", "100000", "--motor-steps", "100000", "--microsteps", "1024", "--day", "10000000"], {}, b""),
        (["mechanics", "--teeth", "144", "--motor-steps", "100000", "--microsteps", "1024", "--transfer",
          "9999.99999999999999999999"], {}, b""),
        (["set", "base.tm2", "DureeTour=1e-46"], paire, b""),
        (["set", "base.tm2", "DureeTour=3.40282357e38"], paire, b""),
        (["set", "base.tm2", "DureeTour=nan"], paire, b""),
        (["explain", "PeriodeTimer"], {}, b""),
        (["explain", "--json", "VitessesAD[2]"], {}, b""),
        (["explain", "VitessesAD[9]"], {}, b""),
        (["explain"], {}, b""),
    ]


# Every control of the window by its name, labelled, in the window's Tab order (the
# page's project name box before Open, its summary button after Save, and the mechanics
# boxes' context menu entry as a button after them).
ORDRE = ["CheckBoxAD1", "EditV1AD", "EditV7AD", "EditV1De", "CheckBoxDe1", "CheckBoxAD2",
         "EditV1Foc", "EditV2De", "EditV7De", "CheckBoxAD7", "CheckBoxDe2", "CheckBoxDe7",
         "EditV2AD", "EditV7Foc", "EditJeuAD", "EditJeuDe", "EditMaintienFoc", "EditPwm3",
         "EditPwm7", "EditPwm4", "EditPwm5", "EditPwm6", "EditPwm1", "EditPwm2", "EditPwm8",
         "EditNomFichier", "ButtonOuvrir", "ButtonSauvegarder", "Resume", "EditFrequenceQuartz",
         "EditDureeTour", "EditPasParTour", "ActionMecanique", "EditDureeTourDe", "EditPasParTourDe",
         "EditTranchePec", "EditPasParTranche", "EditPeriodeTimer", "EditPwm0", "EditV3De"]

MARQUES = [
    # (box, a text whose bytes mean something else, a text that holds)
    ("EditPwm3", "300", "100"),
    ("EditJeuAD", "70000", "300"),
    ("EditTranchePec", "3,5", "3"),
    ("EditV2AD", "200", "8"),
    ("EditV7Foc", "2x", "3"),
    ("EditPasParTourDe", "12800.5", "12800"),
]

ETATS = [
    # (name, what is typed, settings given to the companion's set, marked boxes)
    ("defaut", [], [], []),
    ("mecanique", [("EditFrequenceQuartz", "16000000"), ("EditDureeTour", "478.689392"),
                   ("EditPasParTour", "76800"), ("EditPeriodeTimer", "1234567")],
     ["FrequenceQuartz=16000000", "DureeTour=478.689392", "PasParTour=76800",
      "PeriodeTimer=1234567"],
     # V1 no longer tracks with the new mechanics: both axes' are marked.
     ["EditV1AD", "EditV1De"]),
    # Read in part: the block holds what was read, and the question names the box.
    ("marquee", [("EditDureeTour", "598,5")], ["DureeTour=598"], ["EditDureeTour"]),
]
