// The page's console around configq7.run: an arguments line, the in-memory folder (files
// added from the computer, downloads of what the commands wrote), both outputs.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  let dossier = {}; // name -> Uint8Array, kept from one run to the next
  let liens = []; // the download links' object URLs, freed when the list is drawn again

  // The arguments as a shell splits them: blanks separate, '...' and "..." quote, \ escapes.
  function decoupe(ligne) {
    const mots = [];
    let mot = null, guillemet = null;
    for (let i = 0; i < ligne.length; ++i) {
      const c = ligne[i];
      if (guillemet) {
        if (c === guillemet) guillemet = null;
        else if (c === "\\" && guillemet === '"' && i + 1 < ligne.length && '"\\$`'.includes(ligne[i + 1])) mot += ligne[++i];
        else mot += c;
      } else if (c === "'" || c === '"') {
        guillemet = c;
        if (mot === null) mot = "";
      } else if (c === "\\" && i + 1 < ligne.length) {
        mot = (mot === null ? "" : mot) + ligne[++i];
      } else if (/\s/.test(c)) {
        if (mot !== null) mots.push(mot);
        mot = null;
      } else {
        mot = (mot === null ? "" : mot) + c;
      }
    }
    if (guillemet) return null;
    if (mot !== null) mots.push(mot);
    return mots;
  }

  function t(cle) { return configq7.texte(cle); }

  function montreDossier() {
    const liste = $("fichiers");
    liste.replaceChildren();
    liens.forEach((u) => URL.revokeObjectURL(u));
    liens = [];
    const noms = Object.keys(dossier).sort();
    if (noms.length === 0) {
      const li = document.createElement("li");
      li.textContent = t("vide");
      liste.append(li);
    }
    for (const nom of noms) {
      const li = document.createElement("li");
      const n = document.createElement("span");
      n.className = "nom";
      n.textContent = nom;
      const lien = document.createElement("a");
      lien.textContent = t("telecharger");
      lien.download = nom.split("/").pop();
      lien.href = URL.createObjectURL(new Blob([dossier[nom]], { type: "application/octet-stream" }));
      liens.push(lien.href);
      lien.setAttribute("aria-label", t("telecharger") + " " + nom);
      const retire = document.createElement("button");
      retire.type = "button";
      retire.textContent = t("retirer");
      retire.setAttribute("aria-label", t("retirer") + " " + nom);
      retire.addEventListener("click", () => { delete dossier[nom]; montreDossier(); });
      li.append(n, " ", lien, " ", retire);
      liste.append(li);
    }
  }

  function montreTextes() {
    document.documentElement.lang = configq7.lang;
    document.title = configq7.titreFenetre || t("titre");
    $("titre").textContent = t("titre");
    $("intro").textContent = t("intro");
    $("etiquette-langue").textContent = t("langue");
    $("titre-fenetre").textContent = t("fenetre");
    $("titre-console").textContent = t("console");
    $("EditNomFichier-etiquette").textContent = t("nomProjet");
    $("ButtonSauvegarder").textContent = t("sauvegarder");
    $("Resume").textContent = t("resume");
    $("ButtonOuvrir-etiquette").textContent = t("ouvrir");
    $("etiquette-arguments").textContent = t("arguments");
    $("executer").textContent = t("executer");
    $("titre-dossier").textContent = t("dossier");
    $("etiquette-ajout").textContent = t("ajouter");
    $("titre-sortie").textContent = t("sortie");
    $("titre-erreurs").textContent = t("erreurs");
    montreDossier();
  }

  async function execute(evenement) {
    evenement.preventDefault();
    const args = decoupe($("arguments").value);
    if (args === null) { $("etat").textContent = t("guillemet"); return; }
    $("executer").disabled = true;
    $("etat").textContent = t("enCours");
    try {
      const r = await configq7.run(args, { files: dossier });
      dossier = r.files;
      $("sortie").textContent = r.stdout;
      $("erreurs").textContent = r.stderr;
      $("etat").textContent = t("statut").replace("%s", String(r.status));
      montreDossier();
    } catch (e) {
      $("etat").textContent = String(e);
    } finally {
      $("executer").disabled = false;
    }
  }

  async function ajoute() {
    for (const f of $("ajout").files) dossier[f.name] = new Uint8Array(await f.arrayBuffer());
    $("ajout").value = "";
    montreDossier();
  }

  document.addEventListener("DOMContentLoaded", () => { $("etat").textContent = "…"; });
  configq7.ready.then(() => {
    const choix = $("langue");
    for (const l of configq7.languages) {
      const o = document.createElement("option");
      o.value = l;
      o.textContent = l;
      choix.append(o);
    }
    choix.value = configq7.lang;
    choix.addEventListener("change", () => {
      configq7.lang = choix.value;
      montreTextes();
      document.dispatchEvent(new Event("configq7-langue"));
    });
    $("console").addEventListener("submit", execute);
    $("ajout").addEventListener("change", ajoute);
    montreTextes();
    $("executer").disabled = false;
    $("etat").textContent = t("pret");
    document.body.dataset.pret = "1";
  });
})();
