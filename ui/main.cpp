// Program entry: the command line, the application, its one window and the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include "ui/Application.h"
#include "ui/Config2.h"

namespace {

// In the user's language, as the window and configq7-cli speak; Qt's own option texts too.
void DecritLigneDeCommande(QCommandLineParser& ligne) {
    QCoreApplication::setApplicationVersion(QStringLiteral(CONFIGQ7_VERSION));
    ligne.setApplicationDescription(QCoreApplication::translate(
        "main", "Prépare le bloc de paramètres de 49 octets du contrôleur de monture de télescope "
                "TALMIVO Q7 : enregistre des projets FICHIER.tm2 et, à côté de chacun, l'image "
                "Intel HEX à programmer dans le contrôleur. Sans fenêtre : configq7-cli."));
    // Qt's own help option is not translated: this one says the same in the user's language.
    ligne.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help"),
                                        QStringLiteral("help-all"), QStringLiteral("?")},
                                       QCoreApplication::translate("main", "Affiche cette aide.")));
    ligne.addVersionOption();
    ligne.addOption(QCommandLineOption(
        QStringLiteral("high-contrast"),
        QCoreApplication::translate("main", "Affichages en jaune sur noir plutôt que sur gris, "
                                            "quel que soit le thème du bureau.")));
    ligne.addPositionalArgument(
        QCoreApplication::translate("main", "FICHIER.tm2"),
        QCoreApplication::translate("main", "Un projet à ouvrir une fois la fenêtre montrée, "
                                            "comme le ferait le bouton Ouvrir."),
        QCoreApplication::translate("main", "[FICHIER.tm2]"));
}

bool DemandeAide(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* o : {"-h", "--help", "--help-all", "-v", "--version", "-?"})
            if (std::strcmp(argv[i], o) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // The locale as the companion takes it. Qt sets all categories at once, which fails as a
    // whole when one of them names a locale that is not installed (LANG=de_DE.UTF-8 without
    // it, LC_MESSAGES=en_US.UTF-8): the messages' language is then taken on its own, and Qt's
    // failing call leaves it so.
    if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_MESSAGES, "");
    // --help and --version answer in a terminal, with no display needed.
    if (DemandeAide(argc, argv)) {
        QCoreApplication terminal(argc, argv);
        q7::InstalleTraductions(terminal);
        QCommandLineParser ligne;
        DecritLigneDeCommande(ligne);
        ligne.process(terminal); // --version prints and exits
        ligne.showHelp(0);
    }
    QApplication application(argc, argv); // takes Qt's own options (-platform, -style...)
    q7::PrepareApplication(application);  // the user's language, the parser's messages too
    QCommandLineParser ligne;
    DecritLigneDeCommande(ligne);
    ligne.process(application); // an unknown option: one line on standard error, exit 1
    if (ligne.isSet(QStringLiteral("high-contrast"))) q7::DemandeContrasteEleve(true);
    const QStringList fichiers = ligne.positionalArguments();
    if (fichiers.size() > 1) {
        std::fprintf(stderr, "configQ7: %s\n",
                     QCoreApplication::translate("main", "un seul projet au plus (voir --help)")
                         .toUtf8()
                         .constData());
        return 1;
    }
    try {
        TForm1 Form1;
        if (!fichiers.isEmpty())
            Form1.OuvreAuDemarrage(QFileInfo(fichiers.constFirst()).absoluteFilePath());
        Form1.show();
        // Ask for the focus: without a window manager nobody else gives it, and the
        // first activation installs the defaults.
        Form1.activateWindow();
        return QApplication::exec() == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, q7::TitreApplication, QString::fromUtf8(e.what()));
        return 1;
    }
}
