"""A small client of Firefox's own remote protocol, Marionette: Debian packages no geckodriver,
and Firefox carries the protocol itself. Each message is its JSON's length, a colon and the
JSON: [0, id, command, parameters] asked, [1, id, error, result] answered. Only the
localhost port of the browser it starts is ever connected to.

The names of the methods are the ones the Chromium test calls on selenium's driver, so that
what both tests share calls either."""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
# WebDriver's codes of the keys the tests press.
ENTREE, BAS, ALT, CTRL, SUPPR, TAB, ECHAP, MAJ, F1, F10 = (
    "\ue007", "\ue015", "\ue00a", "\ue009", "\ue017", "\ue004", "\ue00c", "\ue008", "\ue031", "\ue03a")


class ErreurMarionette(Exception):
    def __init__(self, erreur):
        super().__init__("%s: %s" % (erreur.get("error"), erreur.get("message")))
        self.erreur = erreur.get("error")


class Element:
    def __init__(self, pilote, reference):
        self.pilote, self.reference = pilote, reference

    def _demande(self, commande, **parametres):
        return self.pilote.demande(commande, id=self.reference, **parametres)

    def click(self):
        self._demande("WebDriver:ElementClick")

    def send_keys(self, *textes):
        self._demande("WebDriver:ElementSendKeys", text="".join(textes))

    def clear(self):
        self._demande("WebDriver:ElementClear")

    def get_attribute(self, nom):
        return self._demande("WebDriver:GetElementAttribute", name=nom)["value"]

    def get_property(self, nom):
        return self._demande("WebDriver:GetElementProperty", name=nom)["value"]

    @property
    def text(self):
        return self._demande("WebDriver:GetElementText")["value"]

    def is_displayed(self):
        return self._demande("WebDriver:IsElementDisplayed")["value"]

    def is_enabled(self):
        return self._demande("WebDriver:IsElementEnabled")["value"]

    def find_elements(self, css):
        return self.pilote.demande("WebDriver:FindElements", using="css selector", value=css,
                                   element=self.reference)

    def json(self):
        return {ELEMENT: self.reference}


class Firefox:
    """A headless Firefox on a new profile, its preferences `preferences` besides Marionette's
    port, driven over Marionette until quit()."""

    def __init__(self, preferences, executable="firefox-esr", delai=60):
        self.profil = tempfile.mkdtemp(prefix="configq7-firefox-")
        self.numero = 0
        # Port 0: Firefox takes a free port and writes it in the profile.
        prefs = dict(preferences, **{"marionette.port": 0})
        with open(os.path.join(self.profil, "user.js"), "w") as f:
            for nom, valeur in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(nom), json.dumps(valeur)))
        self.journal = open(os.path.join(self.profil, "sortie.log"), "wb")
        # Its caches in the profile too, nothing in the caller's home.
        env = dict(os.environ, MOZ_HEADLESS="1", MOZ_CRASHREPORTER_DISABLE="1",
                   XDG_CACHE_HOME=os.path.join(self.profil, "cache"))
        self.prise = None
        self.processus = subprocess.Popen(
            [executable, "--headless", "--marionette", "--remote-allow-system-access", "--no-remote",
             "--new-instance", "--profile", self.profil, "about:blank"],
            stdout=self.journal, stderr=subprocess.STDOUT, env=env)
        self.tampon = b""
        try:
            self._connecte(delai)
            self.accueil = self._lit()
            self.demande("WebDriver:NewSession", capabilities={"alwaysMatch": {"acceptInsecureCerts": False}})
        except BaseException:
            self.quit()
            raise

    def _connecte(self, delai):
        fichier_port = os.path.join(self.profil, "MarionetteActivePort")
        fin = time.monotonic() + delai
        while self.prise is None:
            if self.processus.poll() is not None:
                raise RuntimeError("firefox ended (%d): %s" % (self.processus.returncode, self.sortie()[-2000:]))
            if time.monotonic() > fin:
                raise RuntimeError("Marionette did not answer within %d s" % delai)
            try:
                with open(fichier_port) as f:
                    port = int(f.read().strip())
                self.prise = socket.create_connection(("127.0.0.1", port), timeout=delai)
            except (OSError, ValueError):
                self.prise = None
                time.sleep(0.2)
        # Longer than any script the tests wait for.
        self.prise.settimeout(600)

    # ---- the protocol ----

    def _lit(self):
        while True:
            if b":" in self.tampon:
                tete, reste = self.tampon.split(b":", 1)
                longueur = int(tete)
                if len(reste) >= longueur:
                    self.tampon = reste[longueur:]
                    return json.loads(reste[:longueur].decode("utf-8"))
            self._recoit()

    def _recoit(self):
        morceau = self.prise.recv(1 << 20)
        if not morceau:
            raise RuntimeError("Marionette closed the connection: " + self.sortie()[-2000:])
        self.tampon += morceau

    def demande(self, commande, **parametres):
        self.numero += 1
        message = json.dumps([0, self.numero, commande, parametres], default=_json).encode("utf-8")
        self.prise.sendall(str(len(message)).encode() + b":" + message)
        while True:
            reponse = self._lit()
            if reponse[0] == 1 and reponse[1] == self.numero:
                break
        if reponse[2]:
            raise ErreurMarionette(reponse[2])
        return _elements(self, reponse[3])

    def sortie(self):
        """What Firefox printed, its console's messages among them."""
        self.journal.flush()
        with open(self.journal.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    # ---- what the tests call ----

    def get(self, url):
        self.demande("WebDriver:Navigate", url=url)

    def set_script_timeout(self, secondes):
        self.demande("WebDriver:SetTimeouts", script=int(secondes * 1000))

    def execute_script(self, script, *args):
        return self.demande("WebDriver:ExecuteScript", script=script, args=list(args))["value"]

    def execute_async_script(self, script, *args):
        return self.demande("WebDriver:ExecuteAsyncScript", script=script, args=list(args))["value"]

    def contexte(self, nom):
        """"chrome" runs the scripts in the browser itself, "content" in the page."""
        self.demande("Marionette:SetContext", value=nom)

    def find_element(self, css):
        return self.demande("WebDriver:FindElement", using="css selector", value=css)["value"]

    def find_elements(self, css):
        return self.demande("WebDriver:FindElements", using="css selector", value=css)

    def active_element(self):
        return self.demande("WebDriver:GetActiveElement")["value"]

    def actions(self, *sources):
        self.demande("WebDriver:PerformActions", actions=list(sources))
        self.demande("WebDriver:ReleaseActions")

    def _clique(self, element, bouton, fois):
        clic = [{"type": "pointerDown", "button": bouton}, {"type": "pointerUp", "button": bouton}]
        self.actions({"type": "pointer", "id": "souris", "parameters": {"pointerType": "mouse"},
                      "actions": [{"type": "pointerMove", "origin": element.json(), "x": 0, "y": 0,
                                   "duration": 0}] + clic * fois})

    def double_click(self, element):
        self._clique(element, 0, 2)

    def context_click(self, element):
        self._clique(element, 2, 1)

    def keys(self, *touches):
        """Keys pressed in turn, each a str of one character; a tuple is a chord."""
        suite = []
        for t in touches:
            accord = t if isinstance(t, tuple) else (t,)
            suite += [{"type": "keyDown", "value": k} for k in accord]
            suite += [{"type": "keyUp", "value": k} for k in reversed(accord)]
        self.actions({"type": "key", "id": "clavier", "actions": suite})

    def quit(self):
        try:
            if self.prise:
                try:
                    self.demande("Marionette:Quit", flags=["eForceQuit"])
                except (OSError, RuntimeError, ErreurMarionette):
                    pass
                self.prise.close()
            else:
                self.processus.terminate()
            try:
                self.processus.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.processus.kill()
                self.processus.wait()
        finally:
            self.journal.close()
            shutil.rmtree(self.profil, ignore_errors=True)


def _json(objet):
    if isinstance(objet, Element):
        return objet.json()
    raise TypeError(type(objet))


def _elements(pilote, valeur):
    """Element references in an answer, as elements."""
    if isinstance(valeur, dict):
        if set(valeur) == {ELEMENT}:
            return Element(pilote, valeur[ELEMENT])
        return {k: _elements(pilote, v) for k, v in valeur.items()}
    if isinstance(valeur, list):
        return [_elements(pilote, v) for v in valeur]
    return valeur
