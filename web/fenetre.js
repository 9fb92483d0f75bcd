// The window's first controls in the page, by the window's names: the mechanics boxes, the
// timer period box, the candidate list and the displays a line fills. Every rule is the
// core's (web/Fenetre.cpp): this script sends what is typed and shows what comes back.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  // The window's controls in its Tab order, in its groups (a group box's name, or none):
  // "e" a box, "a" a display (out of the Tab order, as the window's), "c" a half-step box.
  const GROUPES = [
    ["GroupBox1", [["CheckBoxAD1", "c"], ["EditV1AD", "e"], ["EditXAD1", "a"], ["EditV7AD", "e"],
      ["EditXAD7", "a"], ["EditV1De", "e"], ["EditXDe1", "a"], ["CheckBoxDe1", "c"],
      ["CheckBoxAD2", "c"], ["EditV1Foc", "e"], ["EditMsFoc1", "a"], ["EditV2De", "e"],
      ["EditXDe2", "a"], ["EditV7De", "e"], ["EditXDe7", "a"], ["CheckBoxAD7", "c"],
      ["CheckBoxDe2", "c"], ["CheckBoxDe7", "c"], ["EditV2AD", "e"], ["EditXAD2", "a"],
      ["EditV7Foc", "e"], ["EditMsFoc7", "a"]]],
    ["GroupBox2", [["EditJeuAD", "e"], ["EditJeuDe", "e"]]],
    ["GroupBox3", [["EditMaintienFoc", "e"]]],
    ["GroupBox4", [["EditPwm3", "e"], ["EditPwm7", "e"], ["EditPwm4", "e"], ["EditPwm5", "e"],
      ["EditPwm6", "e"], ["EditPwm1", "e"], ["EditPwm2", "e"], ["EditPwm8", "e"]]],
    ["fichiers", []],
    [null, [["EditFrequenceQuartz", "e"], ["EditDureeTour", "e"], ["EditPasParTour", "e"],
      ["EditPerPas", "a"]]],
    ["mecanique", []],
    ["GroupBox6", [["EditDureeTourDe", "e"], ["EditPasParTourDe", "e"]]],
    [null, [["EditTranchePec", "e"], ["EditPasParTranche", "e"], ["EditPeriodeTimer", "e"],
      ["EditErreur", "a"], ["EditVmax", "a"], ["EditPeriodeMax", "a"], ["EditPwm0", "e"]]],
    ["GroupBox5", [["EditV3De", "e"]]],
  ];
  const CASES = [].concat.apply([], GROUPES.map((g) => g[1]));
  const BOUTONS = ["ButtonOuvrir", "ButtonSauvegarder"];
  let periodeTapee = false;

  // (No destructuring nor rest parameters here: emscripten 3.1.6's dead code pass breaks them.)
  function appelle(fonction) {
    const pointeurs = [];
    const valeurs = Array.prototype.slice.call(arguments, 1).map((a) => {
      if (typeof a !== "string") return a;
      const taille = lengthBytesUTF8(a) + 1;
      const p = _malloc(taille);
      stringToUTF8(a, p, taille);
      pointeurs.push(p);
      return p;
    });
    let r;
    try { r = JSON.parse(UTF8ToString(fonction.apply(null, valeurs))); } finally { pointeurs.forEach(_free); }
    // The window's title: the project's name, and "*" while it has changes not saved.
    if (typeof r.titreFenetre === "string") {
      configq7.titreFenetre = r.titreFenetre;
      document.title = r.titreFenetre;
      modifie = r.modifie === true;
    }
    return r;
  }
  let modifie = false;
  // Leaving the page with changes not saved asks first, as closing the window does; the
  // browser words the question itself.
  window.addEventListener("beforeunload", (e) => {
    if (!modifie) return;
    e.preventDefault();
    e.returnValue = "";
  });
  function langue() {
    const l = String(configq7.lang), taille = lengthBytesUTF8(l) + 1, p = _malloc(taille);
    stringToUTF8(l, p, taille);
    try { _configq7_langue(p); } finally { _free(p); }
  }

  // Texts into the boxes, marks onto them: aria-invalid, and the reason read with the box.
  function montre(r) {
    // Hidden in the window, hidden here: their texts stay in the core.
    for (const id of Object.keys(r.cases || {})) if ($(id)) $(id).value = r.cases[id];
    for (const id of Object.keys(r.coches || {})) if ($(id)) $(id).checked = r.coches[id];
    for (const id of Object.keys(r.marques || {})) {
      const raison = r.marques[id];
      const boite = $(id);
      if (!boite) continue;
      boite.setAttribute("aria-invalid", raison ? "true" : "false");
      boite.title = raison;
      $(id + "-raison").textContent = raison;
    }
    // The window's error boxes, each saying which box it is about: those of the boxes the
    // handlers wrote, in their order, then the handler's own.
    for (const e of r.erreurs || []) avertit(e.texte, e.sujet);
    if (r.erreur) avertit(r.erreur, r.sujet);
    if (r.annonce) ditQuandCalme(r.annonce);
  }

  // A live region that says a text once: now, or once no other text has come for a moment
  // (what an edit changed: a box typed key by key would be told at every key).
  function Annonceur(region) {
    let calme = null, enAttente = "";
    // Emptied first, so that the same words said twice are told twice.
    const dit = (texte) => {
      region.textContent = "";
      setTimeout(() => { region.textContent = texte; }, 50);
    };
    return {
      dit(texte) { clearTimeout(calme); calme = null; dit(texte); },
      ditQuandCalme(texte) {
        enAttente = texte;
        clearTimeout(calme);
        calme = setTimeout(() => { calme = null; dit(enAttente); }, 300);
      },
      // What waits for the pause, taken away to be said elsewhere (in a dialog opening, as
      // the page behind it no longer speaks).
      reprend() {
        if (calme === null) return "";
        clearTimeout(calme);
        calme = null;
        return enAttente;
      },
    };
  }
  const annoncePage = Annonceur($("Annonce"));
  function ditQuandCalme(texte) { annoncePage.ditQuandCalme(texte); }

  // A dialog of the window's, modal: what the page was about to say is said in it, and the
  // focus goes back where it was as it closes.
  function ouvreModal(id, retour) {
    const dialogue = $(id);
    const attente = annoncePage.reprend();
    const avant = retour || document.activeElement;
    dialogue.addEventListener("close", () => {
      if (avant && avant.isConnected && !avant.hidden && avant.offsetParent !== null) avant.focus();
    }, { once: true });
    dialogue.showModal();
    if (!attente) return;
    const region = dialogue.querySelector(".annonce");
    if (region) Annonceur(region).dit(attente);
    else annoncePage.dit(attente);
  }

  // A control's caption: the window's name for it, else its guide entry's title.
  function legende(id, fiches, noms) {
    return noms[id] || (fiches[id] ? fiches[id].titre : id);
  }

  function construit(depart) {
    const grille = $("cases");
    grille.replaceChildren();
    for (const g of GROUPES) {
      if (g[0] === "fichiers") { grille.append($("fichiers-fenetre")); continue; }
      if (g[0] === "mecanique") {
        // The window's context menu entry of the mechanics boxes, as a button.
        const b = document.createElement("button");
        b.type = "button";
        b.id = "ActionMecanique";
        b.addEventListener("click", () => ouvreMecanique(null));
        grille.append(b);
        continue;
      }
      let groupe;
      if (g[0]) {
        groupe = document.createElement("fieldset");
        groupe.id = g[0];
        const titre = document.createElement("legend");
        titre.id = g[0] + "-etiquette";
        titre.textContent = depart.noms[g[0]] || "";
        groupe.append(titre);
      } else {
        groupe = document.createElement("div");
      }
      groupe.className = "grille";
      grille.append(groupe);
      for (const c of g[1]) {
        const id = c[0], genre = c[1];
        const etiquette = document.createElement("label");
        etiquette.htmlFor = id;
        etiquette.id = id + "-etiquette";
        etiquette.textContent = legende(id, depart.fiches, depart.noms);
        const boite = document.createElement("input");
        boite.id = id;
        if (genre === "c") {
          boite.type = "checkbox";
        } else {
          boite.autocomplete = "off";
          boite.spellcheck = false;
          boite.readOnly = genre === "a";
          if (genre === "a") boite.tabIndex = -1;
        }
        boite.setAttribute("aria-describedby", id + "-raison " + id + "-aide");
        const raison = document.createElement("span");
        raison.id = id + "-raison";
        raison.className = "raison";
        const aide = document.createElement("span");
        aide.id = id + "-aide";
        aide.hidden = true;
        const fiche = depart.fiches[id];
        aide.textContent = fiche ? fiche.texte : "";
        if (genre === "c")
          boite.addEventListener("change", () => {
            langue();
            montre(appelle(_configq7_fenetre_case, id, boite.checked ? "1" : "0"));
          });
        else if (genre === "e")
          boite.addEventListener("input", () => {
            if (id === "EditPeriodeTimer") periodeTapee = true;
            langue();
            montre(appelle(_configq7_fenetre_case, id, boite.value));
          });
        groupe.append(etiquette, boite, raison, aide);
      }
    }
    // The window's buttons' What's This, kept beside them.
    for (const id of BOUTONS) {
      const aide = document.createElement("span");
      aide.id = id + "-aide";
      aide.hidden = true;
      const fiche = depart.fiches[id];
      aide.textContent = fiche ? fiche.texte : "";
      aide.dataset.titre = fiche ? fiche.titre : "";
      $(id).after(aide);
    }
    const liste = $("ListBoxValeurTimer");
    const aideListe = document.createElement("span");
    aideListe.id = "ListBoxValeurTimer-aide";
    aideListe.hidden = true;
    aideListe.textContent = depart.fiches.ListBoxValeurTimer ? depart.fiches.ListBoxValeurTimer.texte : "";
    const colonnes = document.createElement("span");
    colonnes.id = "ListBoxValeurTimer-colonnes";
    colonnes.hidden = true;
    $("cases").append(aideListe, colonnes);
    liste.setAttribute("aria-describedby", "ListBoxValeurTimer-colonnes");
    const fiche = depart.fiches.ListBoxValeurTimer;
    liste.setAttribute("aria-label", fiche ? fiche.titre : "ListBoxValeurTimer");
    montre(depart);
    $("EditPeriodeTimer").setAttribute("aria-controls", "ListBoxValeurTimer");
    $("EditPeriodeTimer").setAttribute("aria-haspopup", "listbox");
    $("EditPeriodeTimer").addEventListener("click", ouvreListe);
    $("EditPeriodeTimer").addEventListener("keydown", (e) => {
      if ((e.altKey && e.key === "ArrowDown") || e.key === "F4" || (e.key === "Enter" && !periodeTapee)) {
        e.preventDefault();
        ouvreListe();
      }
    });
  }

  // ---- What's This: Shift+F1 in a control shows its guide text, and the focus goes there;
  // Escape or Shift+F1 again takes it back. ----

  let aideDe = null;
  function montreAide(id) {
    const aide = $("aide");
    aideDe = id;
    $("aide-titre").textContent = $(id + "-aide").dataset.titre ||
      ($(id + "-etiquette") ? $(id + "-etiquette").textContent : $(id).getAttribute("aria-label"));
    $("aide-texte").textContent = $(id + "-aide").textContent;
    aide.hidden = false;
    aide.focus();
  }
  function fermeAide() {
    $("aide").hidden = true;
    if (aideDe) $(aideDe).focus();
    aideDe = null;
  }

  // ---- The candidate list ----

  function choisit(indice) {
    const liste = $("ListBoxValeurTimer");
    const lignes = liste.children;
    if (lignes.length === 0) return;
    indice = Math.max(0, Math.min(lignes.length - 1, indice));
    for (const li of lignes) li.setAttribute("aria-selected", "false");
    lignes[indice].setAttribute("aria-selected", "true");
    liste.setAttribute("aria-activedescendant", lignes[indice].id);
    lignes[indice].scrollIntoView({ block: "nearest" });
    liste.dataset.indice = String(indice);
  }

  function ouvreListe() {
    langue();
    const r = appelle(_configq7_fenetre_liste);
    const liste = $("ListBoxValeurTimer");
    liste.replaceChildren();
    if (r.erreur) {
      $("EditPeriodeTimer-raison").textContent = r.erreur;
      return;
    }
    // Read with its place and its columns' meaning, as the window's lines are.
    $("ListBoxValeurTimer-colonnes").textContent = r.colonnes;
    r.lignes.forEach((texte, i) => {
      const li = document.createElement("li");
      li.id = "ligne-" + (i + 1);
      li.setAttribute("role", "option");
      li.textContent = texte;
      li.setAttribute("aria-label", r.noms[i]);
      li.addEventListener("click", () => choisit(i));
      li.addEventListener("dblclick", () => applique(i));
      liste.append(li);
    });
    liste.hidden = false;
    choisit(0);
    liste.focus();
  }

  function fermeListe() {
    $("ListBoxValeurTimer").hidden = true;
    $("EditPeriodeTimer").focus();
  }

  function applique(indice) {
    langue();
    montre(appelle(_configq7_fenetre_applique, indice));
    periodeTapee = false;
    fermeListe();
  }

  function clavierListe(e) {
    const indice = Number($("ListBoxValeurTimer").dataset.indice || 0);
    const pas = { ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10 }[e.key];
    if (pas) choisit(indice + pas);
    else if (e.key === "Home") choisit(0);
    else if (e.key === "End") choisit(Infinity);
    else if (e.key === "Enter") applique(indice);
    else if (e.key === "Escape") fermeListe();
    else return;
    e.preventDefault();
  }

  // ---- Save and Open: the window's buttons, the pair downloaded, files chosen read ----

  const DOSSIER_SAUVE = "/fenetre-sauve", DOSSIER_OUVERT = "/fenetre-ouvert";
  function videDossier(dossier) {
    if (!FS.analyzePath(dossier).exists) FS.mkdir(dossier);
    for (const nom of FS.readdir(dossier)) {
      if (nom === "." || nom === "..") continue;
      const chemin = dossier + "/" + nom;
      if (FS.isDir(FS.lstat(chemin).mode)) { videDossier(chemin); FS.rmdir(chemin); } else FS.unlink(chemin);
    }
  }
  function annonce(texte) {
    // Said now, in place of what the typing would have told.
    annoncePage.dit(texte);
  }
  // One box at a time, as the window shows them: the next once this one is closed.
  const avertissements = [];
  function avertit(texte, sujet) {
    if ($("avertissement").open) { avertissements.push([texte, sujet]); return; }
    $("avertissement-texte").textContent = texte;
    $("avertissement-sujet").textContent = sujet || "";
    if (sujet) $("avertissement").setAttribute("aria-describedby", "avertissement-sujet");
    else $("avertissement").removeAttribute("aria-describedby");
    ouvreModal("avertissement");
  }
  function telecharge(chemin) {
    const lien = document.createElement("a");
    lien.download = chemin.split("/").pop();
    lien.href = URL.createObjectURL(new Blob([FS.readFile(chemin)], { type: "application/octet-stream" }));
    document.body.append(lien);
    lien.click();
    lien.remove();
    // Freed once the browser has surely taken it.
    setTimeout(() => URL.revokeObjectURL(lien.href), 60000);
  }

  function ecrit() {
    langue();
    videDossier(DOSSIER_SAUVE);
    const nom = $("EditNomFichier").value.trim().split("/").pop() || "projet";
    const r = appelle(_configq7_fenetre_sauve, DOSSIER_SAUVE + "/" + nom);
    if (r.erreur) { avertit(r.erreur); return; }
    telecharge(r.projet);
    telecharge(r.image);
    annonce(r.annonce);
    if (r.avertissement) avertit(r.avertissement);
  }

  // The marked boxes first, as the window asks: in the Tab order, each by its name.
  function sauvegarde() {
    const marquees = Array.from(document.querySelectorAll('#cases input[aria-invalid="true"]'))
      .map((b) => [$(b.id + "-etiquette").textContent, $(b.id + "-raison").textContent]);
    if (marquees.length === 0) { ecrit(); return; }
    langue();
    const q = appelle(_configq7_fenetre_question, JSON.stringify(marquees));
    $("question-texte").textContent = q.texte;
    $("question-enregistrer").textContent = q.enregistrer;
    $("question-annuler").textContent = q.annuler;
    $("question").dataset.rien = q.rien;
    ouvreModal("question");
    $("question-annuler").focus();
  }

  async function ouvre() {
    const choisis = Array.from($("ButtonOuvrir").files);
    $("ButtonOuvrir").value = "";
    if (choisis.length === 0) return;
    videDossier(DOSSIER_OUVERT);
    for (const f of choisis)
      FS.writeFile(DOSSIER_OUVERT + "/" + f.name.split("/").pop(), new Uint8Array(await f.arrayBuffer()));
    // The project when there is one; its image beside it is then compared with it.
    const fichier = choisis.find((f) => /\.tm2$/.test(f.name)) || choisis[0];
    langue();
    const r = appelle(_configq7_fenetre_ouvre, DOSSIER_OUVERT + "/" + fichier.name);
    // Nothing read, nothing changed; a refresh stopped by a fault shows what it wrote, and
    // its error comes last, after what the files say, as in the window.
    if (!r.cases) { avertit(r.erreur); return; }
    const erreur = r.erreur;
    delete r.erreur;
    montre(r);
    periodeTapee = false;
    $("EditNomFichier").value = fichier.name.replace(/\.[^.]*$/, "");
    if (r.avertissement) avertit(r.avertissement);
    if (erreur) avertit(erreur);
  }

  // ---- The mechanics dialog: teeth, steps, microsteps and transfer of both axes ----

  const ENTREES = ["EditDents", "EditPasMoteur", "EditMicroPas", "EditTransfert"];
  function entreesMecanique() {
    const axe = (suffixe) => ({
      dents: $("EditDents" + suffixe).value, pasMoteur: $("EditPasMoteur" + suffixe).value,
      microPas: $("EditMicroPas" + suffixe).value, transfert: $("EditTransfert" + suffixe).value,
    });
    return JSON.stringify({ ad: axe(""), de: axe("De"), jour: $("EditJour").value,
                            commeAD: $("CheckBoxDeCommeAD").checked });
  }
  function textesMecanique() {
    langue();
    const t = appelle(_configq7_mecanique_textes);
    $("DialogueMecanique-titre").textContent = t.titre;
    $("ActionMecanique").textContent = t.ouvrir;
    $("CheckBoxDeCommeAD-etiquette").textContent = t.commeAD;
    $("DialogueMecanique-ok").textContent = t.ok;
    $("DialogueMecanique-annuler").textContent = t.annuler;
    for (const id of Object.keys(t.entrees)) $(id + "-etiquette").textContent = t.entrees[id];
  }
  // The result is said once the typing pauses, not at every key.
  const annonceMecanique = Annonceur($("DialogueMecanique-annonce"));
  function recalcule() {
    langue();
    const r = appelle(_configq7_mecanique, entreesMecanique(), 0);
    $("EntreesDe").hidden = $("CheckBoxDeCommeAD").checked;
    const avant = $("LabelResultat").textContent;
    $("LabelResultat").textContent = r.resultat;
    $("DialogueMecanique-ok").disabled = !r.ok;
    if ($("DialogueMecanique").open && r.resultat !== avant) annonceMecanique.ditQuandCalme(r.resultat);
  }
  // From a box's menu the focus goes back to the box; from the page's button, to RA's first
  // mechanics box, as from the window's menu.
  function ouvreMecanique(id) {
    textesMecanique();
    recalcule();
    ouvreModal("DialogueMecanique", $(id || "EditDureeTour"));
    $("EditDents").focus();
  }
  function valideMecanique() {
    langue();
    const r = appelle(_configq7_mecanique, entreesMecanique(), 1);
    if (!r.ok) return;
    $("DialogueMecanique").close();
    montre(r);
  }

  // ---- The summary: a table in the window's words ----

  let texteResume = "";
  // The window's « Copier le résumé »: the text onto the clipboard, by the browser's own copy
  // where the asynchronous clipboard is refused (a page from file:// may not have it).
  async function copieResume() {
    try {
      await navigator.clipboard.writeText(texteResume);
      return;
    } catch (e) { /* the copy command below */ }
    const zone = document.createElement("textarea");
    zone.value = texteResume;
    zone.setAttribute("aria-hidden", "true");
    zone.style.position = "fixed";
    zone.style.opacity = "0";
    $("DialogueResume").append(zone);
    zone.select();
    document.execCommand("copy");
    zone.remove();
    $("CopierResume").focus();
  }

  function resume() {
    langue();
    const r = appelle(_configq7_fenetre_resume);
    if (r.erreur) { avertit(r.erreur); return; }
    $("TableResume-titre").textContent = r.titre;
    $("TableResume-nom").textContent = r.colonnes[0];
    $("TableResume-valeur").textContent = r.colonnes[1];
    $("DialogueResume-fermer").textContent = r.fermer;
    $("CopierResume").textContent = r.copier;
    texteResume = r.texte;
    const corps = $("TableResume").tBodies[0];
    corps.replaceChildren();
    for (const l of r.lignes) {
      const tr = document.createElement("tr");
      const nom = document.createElement("th");
      nom.scope = "row";
      nom.textContent = l[0];
      const valeur = document.createElement("td");
      valeur.textContent = l[1];
      tr.append(nom, valeur);
      corps.append(tr);
    }
    ouvreModal("DialogueResume");
  }

  // ---- The context menus: the window's entries for each control (right click, the Menu key
  // or Shift+F10), the arrows through them, Escape back to the control ----

  const menu = $("MenuContextuel");
  let menuDe = null, droitEnfonce = false;
  const ACTIONS_MENU = {
    mecanique: (id) => ouvreMecanique(id),
    cible: (id) => ouvreCible(id),
    objectifs: (id) => ouvreObjectifs(id),
    resume: () => resume(),
    quEstCe: (id) => montreAide(id),
  };
  const NOMS_ACTIONS = { mecanique: "ActionMecanique-menu", cible: "ActionCible", objectifs: "ActionObjectifs",
                         resume: "ActionResume", quEstCe: "ActionQuEstCe" };
  // The control an element belongs to, when it has a menu of the window's: a box, a half-step
  // box or the list (the displays keep the browser's menu, to copy their text).
  function controleMenu(element) {
    if (!element || !element.closest) return null;
    if (element.closest("#ListBoxValeurTimer")) return "ListBoxValeurTimer";
    if (BOUTONS.includes(element.id)) return element.id;
    const c = CASES.find((c) => c[0] === element.id);
    return c && c[1] !== "a" ? c[0] : null;
  }
  function entreesMenu() { return Array.from(menu.querySelectorAll("[role=menuitem]")); }
  function ouvreMenu(id, position, clavier) {
    if (menuDe === id && !menu.hidden) return;
    langue();
    const entrees = appelle(_configq7_fenetre_menu, id).entrees.filter(
      (e) => e.action !== "quEstCe" || ($(id + "-aide") && $(id + "-aide").textContent));
    if (entrees.length === 0) return;
    menu.replaceChildren();
    for (const e of entrees) {
      const li = document.createElement("li");
      li.setAttribute("role", "menuitem");
      li.tabIndex = -1;
      li.id = NOMS_ACTIONS[e.action];
      li.dataset.action = e.action;
      const texte = document.createElement("span");
      texte.textContent = e.texte;
      li.append(texte);
      if (e.raccourci) {
        li.setAttribute("aria-keyshortcuts", e.raccourci);
        const touches = document.createElement("span");
        touches.className = "raccourci";
        touches.setAttribute("aria-hidden", "true");
        touches.textContent = e.touches;
        li.append(touches);
      }
      li.addEventListener("click", () => choisitMenu(e.action));
      menu.append(li);
    }
    menuDe = id;
    const zone = $(id).getBoundingClientRect();
    const p = position || { x: zone.left, y: zone.bottom };
    menu.hidden = false;
    // Inside the browser's view.
    const taille = menu.getBoundingClientRect();
    menu.style.left = Math.max(0, Math.min(p.x, window.innerWidth - taille.width)) + "px";
    menu.style.top = Math.max(0, Math.min(p.y, window.innerHeight - taille.height)) + "px";
    // From the keyboard on its first entry, so that a screen reader has one to say.
    if (clavier) entreesMenu()[0].focus();
    else menu.focus();
  }
  function fermeMenu(rendFocus) {
    if (menuDe === null) return;
    const id = menuDe;
    menuDe = null;
    menu.hidden = true;
    if (rendFocus) $(id).focus();
  }
  function choisitMenu(action) {
    const id = menuDe;
    fermeMenu(true);
    ACTIONS_MENU[action](id);
  }
  function clavierMenu(e) {
    const entrees = entreesMenu();
    const ici = entrees.indexOf(document.activeElement);
    const va = (i) => entrees[(i + entrees.length) % entrees.length].focus();
    if (e.key === "ArrowDown") va(ici + 1);
    else if (e.key === "ArrowUp") va(ici < 0 ? -1 : ici - 1);
    else if (e.key === "Home") va(0);
    else if (e.key === "End") va(-1);
    else if ((e.key === "Enter" || e.key === " ") && ici >= 0) choisitMenu(entrees[ici].dataset.action);
    else if (e.key === "Escape" || e.key === "Tab" || (e.key === "F10" && e.shiftKey)) fermeMenu(true);
    // A menu holds the keyboard while it is open.
    e.preventDefault();
    e.stopPropagation();
  }

  // ---- The target dialog of a speed or backlash box: a factor of sidereal, a speed on the
  // sky, a time or arc-seconds, what it gives said as it is typed ----

  let cibleDe = null;
  const annonceCible = Annonceur($("DialogueCible-annonce"));
  function recalculeCible(dire) {
    const avant = $("LabelCible").textContent;
    langue();
    const r = appelle(_configq7_fenetre_cible, cibleDe, $("EditCible").value, 0);
    $("LabelCible").textContent = r.resultat;
    $("DialogueCible-ok").disabled = !r.applicable;
    if (dire && r.resultat !== avant) annonceCible.ditQuandCalme(r.resultat);
  }
  function ouvreCible(id) {
    cibleDe = id;
    langue();
    const r = appelle(_configq7_fenetre_cible, id, "", 0);
    $("DialogueCible-titre").textContent = r.titre;
    $("EditCible-etiquette").textContent = r.libelle;
    $("DialogueCible-ok").textContent = r.ok;
    $("DialogueCible-annuler").textContent = r.annuler;
    $("EditCible").value = "";
    recalculeCible(false);
    ouvreModal("DialogueCible", $(id));
    $("EditCible").focus();
  }
  function valideCible() {
    if ($("DialogueCible-ok").disabled) return;
    langue();
    const r = appelle(_configq7_fenetre_cible, cibleDe, $("EditCible").value, 1);
    if (!r.applicable) return;
    $("DialogueCible").close();
    montre(r);
  }

  // ---- The targets dialog: what each shown row should give, the lines that meet them all ----

  const annonceObjectifs = Annonceur($("DialogueObjectifs-annonce"));
  let objectifChoisi = 0;
  function entreesObjectifs() {
    return JSON.stringify(Array.from($("EntreesObjectifs").querySelectorAll("input")).map((i) => i.value));
  }
  function choisitObjectif(indice) {
    const lignes = $("ListeObjectifs").children;
    if (lignes.length === 0) return;
    indice = Math.max(0, Math.min(lignes.length - 1, indice));
    for (const li of lignes) li.setAttribute("aria-selected", "false");
    lignes[indice].setAttribute("aria-selected", "true");
    $("ListeObjectifs").setAttribute("aria-activedescendant", lignes[indice].id);
    lignes[indice].scrollIntoView({ block: "nearest" });
    objectifChoisi = indice;
  }
  function recalculeObjectifs(dire) {
    const avant = $("LabelObjectifs").textContent;
    langue();
    const r = appelle(_configq7_fenetre_objectifs, entreesObjectifs(), 0);
    $("LabelObjectifs").textContent = r.resultat;
    const liste = $("ListeObjectifs");
    liste.replaceChildren();
    r.lignes.forEach((l, i) => {
      const li = document.createElement("li");
      li.id = "objectif-" + l.numero;
      li.setAttribute("role", "option");
      li.dataset.numero = String(l.numero);
      li.textContent = l.texte;
      li.addEventListener("click", () => choisitObjectif(i));
      li.addEventListener("dblclick", () => { choisitObjectif(i); valideObjectifs(); });
      liste.append(li);
    });
    liste.hidden = !r.applicable;
    choisitObjectif(0);
    $("DialogueObjectifs-ok").disabled = !r.applicable;
    if (dire && r.resultat !== avant) annonceObjectifs.ditQuandCalme(r.resultat);
    return r;
  }
  function ouvreObjectifs(id) {
    langue();
    const r = appelle(_configq7_fenetre_objectifs, "[]", 0);
    $("DialogueObjectifs-titre").textContent = r.titre;
    $("DialogueObjectifs-aide").textContent = r.aide;
    $("ListeObjectifs").setAttribute("aria-label", r.nomListe);
    $("DialogueObjectifs-ok").textContent = r.ok;
    $("DialogueObjectifs-annuler").textContent = r.annuler;
    const grille = $("EntreesObjectifs");
    grille.replaceChildren();
    for (const c of r.champs) {
      const etiquette = document.createElement("label");
      const boite = document.createElement("input");
      boite.id = "Objectif" + c.champ;
      boite.autocomplete = "off";
      boite.spellcheck = false;
      boite.setAttribute("aria-label", c.nom);
      etiquette.htmlFor = boite.id;
      etiquette.textContent = c.etiquette;
      boite.addEventListener("input", () => recalculeObjectifs(true));
      grille.append(etiquette, boite);
    }
    recalculeObjectifs(false);
    ouvreModal("DialogueObjectifs", id ? $(id) : null);
    grille.querySelector("input").focus();
  }
  function valideObjectifs() {
    if ($("DialogueObjectifs-ok").disabled) return;
    const li = $("ListeObjectifs").children[objectifChoisi];
    if (!li) return;
    langue();
    const r = appelle(_configq7_fenetre_objectifs, entreesObjectifs(), Number(li.dataset.numero));
    $("DialogueObjectifs").close();
    // Applied as from the list, which closes.
    $("ListBoxValeurTimer").hidden = true;
    periodeTapee = false;
    montre(r);
  }

  // ---- The window's shortcuts, wherever the focus is in the page: the page is the window.
  // The browser keeps them while its own parts have the focus (the address bar), and F5 and
  // Ctrl+Shift+R still reload. While a dialog is open they do nothing, as under the window's
  // dialogs, and the page is not reloaded under it either. ----

  const RACCOURCIS = {
    r: () => resume(),
    s: () => sauvegarde(),
    o: () => $("ButtonOuvrir").click(),
    j: () => ouvreObjectifs(null),
  };
  function raccourcis(e) {
    if (e.defaultPrevented || e.altKey || e.metaKey) return;
    const ouvert = document.querySelector("dialog[open]") !== null;
    if ((e.key === "F10" && e.shiftKey && !e.ctrlKey) || e.key === "ContextMenu") {
      // A control's own menu, on its first entry, as the window opens it from the keyboard.
      const id = ouvert ? null : controleMenu(document.activeElement);
      if (!id) return;
      e.preventDefault();
      ouvreMenu(id, null, true);
      return;
    }
    if (e.key === "F1" && e.shiftKey && !e.ctrlKey) {
      // What's This of the control that has the focus, when the guide explains it.
      const id = document.activeElement ? document.activeElement.id : "";
      if (ouvert || !id || !$(id + "-aide") || !$(id + "-aide").textContent) return;
      e.preventDefault();
      montreAide(id);
      return;
    }
    const action = e.ctrlKey && !e.shiftKey ? RACCOURCIS[e.key.toLowerCase()] : undefined;
    if (!action) return;
    e.preventDefault();
    if (!ouvert && !e.repeat) action();
  }

  configq7.ready.then(() => {
    langue();
    $("Resume").addEventListener("click", resume);
    for (const n of ENTREES.concat(ENTREES.map((e) => e + "De"), ["EditJour"]))
      $(n).addEventListener("input", recalcule);
    $("CheckBoxDeCommeAD").addEventListener("change", recalcule);
    $("DialogueMecanique-ok").addEventListener("click", valideMecanique);
    $("DialogueMecanique-annuler").addEventListener("click", () => { $("DialogueMecanique").close(); });
    $("DialogueResume-fermer").addEventListener("click", () => { $("DialogueResume").close(); });
    $("CopierResume").addEventListener("click", copieResume);
    document.addEventListener("keydown", raccourcis);
    menu.addEventListener("keydown", clavierMenu);
    menu.addEventListener("focusout", (e) => { if (!menu.contains(e.relatedTarget)) fermeMenu(false); });
    document.addEventListener("pointerdown", (e) => {
      droitEnfonce = e.button === 2;
      if (!menu.contains(e.target)) fermeMenu(false);
    }, true);
    document.addEventListener("contextmenu", (e) => {
      if (menu.contains(e.target)) { e.preventDefault(); return; }
      const id = controleMenu(e.target);
      if (!id) return;
      e.preventDefault();
      const souris = droitEnfonce;
      droitEnfonce = false;
      ouvreMenu(id, souris ? { x: e.clientX, y: e.clientY } : null, !souris);
    });
    $("EditCible").addEventListener("input", () => recalculeCible(true));
    $("EditCible").addEventListener("keydown", (e) => {
      if (e.key === "Enter") { e.preventDefault(); valideCible(); }
    });
    $("DialogueCible-ok").addEventListener("click", valideCible);
    $("DialogueCible-annuler").addEventListener("click", () => { $("DialogueCible").close(); });
    $("DialogueObjectifs-ok").addEventListener("click", valideObjectifs);
    $("DialogueObjectifs-annuler").addEventListener("click", () => { $("DialogueObjectifs").close(); });
    $("ListeObjectifs").addEventListener("keydown", (e) => {
      const pas = { ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10 }[e.key];
      if (pas) choisitObjectif(objectifChoisi + pas);
      else if (e.key === "Home") choisitObjectif(0);
      else if (e.key === "End") choisitObjectif(Infinity);
      else if (e.key === "Enter") valideObjectifs();
      else return;
      e.preventDefault();
    });
    $("ButtonSauvegarder").addEventListener("click", sauvegarde);
    $("ButtonOuvrir").addEventListener("change", ouvre);
    // The file chooser dismissed: said, as the window says it.
    $("ButtonOuvrir").addEventListener("cancel", () => {
      langue();
      annonce(appelle(_configq7_fenetre_textes).ouvertureAnnulee);
    });
    $("question-enregistrer").addEventListener("click", () => { $("question").close("oui"); });
    $("question-annuler").addEventListener("click", () => { $("question").close("non"); });
    $("question").addEventListener("close", () => {
      const q = $("question");
      if (q.returnValue === "oui") ecrit();
      else annonce(q.dataset.rien);
      q.returnValue = "";
      $("ButtonSauvegarder").focus();
    });
    $("avertissement-ok").addEventListener("click", () => { $("avertissement").close(); });
    $("avertissement").addEventListener("close", () => {
      if (avertissements.length) setTimeout(() => avertit(...avertissements.shift()), 0);
    });
    construit(appelle(_configq7_fenetre_depart));
    textesMecanique();
    const liste = $("ListBoxValeurTimer");
    liste.addEventListener("keydown", clavierListe);
    $("aide").addEventListener("keydown", (e) => {
      if (e.key === "Escape" || (e.key === "F1" && e.shiftKey)) { e.preventDefault(); fermeAide(); }
    });
    liste.addEventListener("focusout", (e) => {
      const vers = e.relatedTarget;
      if (vers !== null && !liste.contains(vers) && !vers.closest("#MenuContextuel, dialog")) liste.hidden = true;
    });
    // Another language: the captions and What's This texts in it; a mark is said in it
    // from the box's next edit on.
    document.addEventListener("configq7-langue", () => {
      langue();
      const r = appelle(_configq7_fenetre_fiches);
      const fiches = r.fiches;
      for (const c of CASES) {
        $(c[0] + "-etiquette").textContent = legende(c[0], fiches, r.noms);
        if (fiches[c[0]]) $(c[0] + "-aide").textContent = fiches[c[0]].texte;
      }
      for (const id of BOUTONS)
        if (fiches[id]) {
          $(id + "-aide").textContent = fiches[id].texte;
          $(id + "-aide").dataset.titre = fiches[id].titre;
        }
      textesMecanique();
      // The marks, said again in the new language.
      montre(appelle(_configq7_fenetre_remarque));
      for (const g of GROUPES) if (g[0] && $(g[0] + "-etiquette")) $(g[0] + "-etiquette").textContent = r.noms[g[0]] || "";
      if (fiches.ListBoxValeurTimer) {
        liste.setAttribute("aria-label", fiches.ListBoxValeurTimer.titre);
        $("ListBoxValeurTimer-aide").textContent = fiches.ListBoxValeurTimer.texte;
      }
    });
  });
})();
