// configq7.run(args, {files, lang, stdin}): the companion in the page, on an in-memory
// folder. Resolves to {status, stdout, stderr, files}: the exit status, both outputs as text,
// and every file of the folder after the run (name -> Uint8Array), inputs included.
(function () {
  "use strict";
  let pret;
  const demarre = new Promise((resoudre) => { pret = resoudre; });
  const travail = "/travail";
  const encodeur = new TextEncoder();
  const decodeur = new TextDecoder();

  // emscripten 3.1.6's FS.rename leaves the file it replaces in its table of names: once the
  // new one is unlinked, a lookup of the name finds the old node, outside the folder, and a
  // file written there is lost to readdir. The replaced node leaves the table here.
  const renomme = FS.rename;
  FS.rename = function (ancien, nouveau) {
    let remplace = null;
    try {
      const parent = FS.lookupPath(nouveau, { parent: true }).node;
      remplace = FS.lookupNode(parent, PATH.basename(nouveau));
    } catch (e) { /* nothing under that name */ }
    const deplace = FS.lookupPath(ancien, { parent: true }).node;
    const noeud = FS.lookupNode(deplace, PATH.basename(ancien));
    renomme.call(FS, ancien, nouveau);
    if (remplace && remplace !== noeud) FS.hashRemoveNode(remplace);
  };

  Module.onRuntimeInitialized = () => {
    FS.mkdir("/flux");
    FS.mkdir(travail);
    pret();
  };

  function octets(contenu) {
    if (typeof contenu === "string") return encodeur.encode(contenu);
    if (contenu instanceof Uint8Array) return contenu;
    if (contenu instanceof ArrayBuffer || ArrayBuffer.isView(contenu))
      return new Uint8Array(contenu.buffer || contenu, contenu.byteOffset || 0, contenu.byteLength);
    throw new TypeError("configq7.run: a file's content is a string or bytes");
  }

  function videDossier(chemin) {
    for (const nom of FS.readdir(chemin)) {
      if (nom === "." || nom === "..") continue;
      const complet = chemin + "/" + nom;
      const st = FS.lstat(complet);
      if (FS.isDir(st.mode)) { videDossier(complet); FS.rmdir(complet); } else FS.unlink(complet);
    }
  }

  function litDossier(chemin, prefixe, resultat) {
    for (const nom of FS.readdir(chemin).sort()) {
      if (nom === "." || nom === "..") continue;
      const complet = chemin + "/" + nom;
      const st = FS.lstat(complet);
      if (FS.isDir(st.mode)) litDossier(complet, prefixe + nom + "/", resultat);
      else if (FS.isFile(st.mode)) resultat[prefixe + nom] = FS.readFile(complet);
    }
    return resultat;
  }

  function ecrit(nom, contenu) {
    if (nom === "" || nom.startsWith("/") || nom.split("/").some((p) => p === ".." || p === ""))
      throw new TypeError("configq7.run: a file's name is relative to the folder: " + nom);
    const parties = nom.split("/");
    let dossier = travail;
    for (const p of parties.slice(0, -1)) {
      dossier += "/" + p;
      if (!FS.analyzePath(dossier).exists) FS.mkdir(dossier);
    }
    FS.writeFile(travail + "/" + nom, octets(contenu));
  }

  function chaine(texte) {
    const taille = lengthBytesUTF8(texte) + 1;
    const p = _malloc(taille);
    stringToUTF8(texte, p, taille);
    return p;
  }

  // One run at a time: the folder and the streams are the page's.
  let file = Promise.resolve();

  function execute(args, options) {
    // (No destructuring here: emscripten 3.1.6's dead code pass breaks it.)
    const o = options || {};
    const files = o.files || {};
    const lang = o.lang || configq7.lang;
    const stdin = o.stdin || "";
    if (!Array.isArray(args)) throw new TypeError("configq7.run: args is an array of strings");
    FS.chdir("/");
    // The page reads and clears its folder whatever modes the program gave its files.
    FS.ignorePermissions = true;
    videDossier(travail);
    for (const nom of Object.keys(files)) ecrit(nom, files[nom]);
    FS.writeFile("/flux/entree", octets(stdin));
    FS.ignorePermissions = false;
    FS.chdir(travail);
    const mots = ["configq7-cli"].concat(args.map(String));
    const pointeurs = mots.map(chaine);
    const argv = _malloc(4 * (mots.length + 1));
    pointeurs.forEach((p, i) => { HEAP32[(argv >> 2) + i] = p; });
    HEAP32[(argv >> 2) + mots.length] = 0;
    const langue = chaine(String(lang));
    let status;
    try {
      status = _configq7_execute(mots.length, argv, langue);
    } finally {
      pointeurs.forEach(_free);
      _free(argv);
      _free(langue);
      FS.chdir("/");
    }
    FS.ignorePermissions = true;
    try {
      return {
        status,
        stdout: decodeur.decode(FS.readFile("/flux/sortie")),
        stderr: decodeur.decode(FS.readFile("/flux/erreurs")),
        files: litDossier(travail, "", {}),
      };
    } finally {
      FS.ignorePermissions = false;
    }
  }

  function run(args, options) {
    const suite = file.then(() => demarre).then(() => execute(args, options));
    file = suite.catch(() => {});
    return suite;
  }

  function texte(cle, lang) {
    const c = chaine(cle), l = chaine(String(lang || configq7.lang));
    try { return UTF8ToString(_configq7_texte(c, l)); } finally { _free(c); _free(l); }
  }

  // ?lang=fr|en chooses; else the browser's first language the page has; else French.
  function langueChoisie(langues) {
    const demande = new URLSearchParams(location.search).get("lang");
    if (demande && langues.includes(demande)) return demande;
    for (const l of navigator.languages || [navigator.language || ""]) {
      const base = String(l).toLowerCase().split("-")[0];
      if (langues.includes(base)) return base;
    }
    return "fr";
  }

  const configq7 = {
    run,
    texte,
    ready: demarre.then(() => {
      configq7.languages = UTF8ToString(_configq7_langues()).split(" ");
      configq7.lang = langueChoisie(configq7.languages);
      return configq7;
    }),
    lang: "fr",
    languages: ["fr"],
  };
  globalThis.configq7 = configq7;
})();
