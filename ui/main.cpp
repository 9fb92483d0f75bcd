// Program entry: the command line, the application, its one window and the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <exception>

#include "ui/Application.h"
#include "ui/Config2.h"

namespace {

// In English, as configq7-cli speaks: the French translations are not installed yet.
void DecritLigneDeCommande(QCommandLineParser& ligne) {
    QCoreApplication::setApplicationVersion(QStringLiteral(CONFIGQ7_VERSION));
    ligne.setApplicationDescription(
        QStringLiteral("Prepares the 49-byte parameter block of the TALMIVO Q7 telescope mount "
                       "controller: saves FICHIER.tm2 projects and exports, beside each, the "
                       "Intel HEX image flashed into the controller. The window is in French."));
    ligne.addHelpOption();
    ligne.addVersionOption();
    ligne.addPositionalArgument(QStringLiteral("FICHIER.tm2"),
                                QStringLiteral("A project to open once the window is shown, as "
                                               "the Ouvrir button would."),
                                QStringLiteral("[FICHIER.tm2]"));
}

bool DemandeAide(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* o : {"-h", "--help", "--help-all", "-v", "--version", "-?"})
            if (std::strcmp(argv[i], o) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // --help and --version answer in a terminal, with no display needed.
    if (DemandeAide(argc, argv)) {
        QCoreApplication terminal(argc, argv);
        QCommandLineParser ligne;
        DecritLigneDeCommande(ligne);
        ligne.process(terminal); // prints and exits
        return 0;
    }
    q7::CommencePolices();
    QApplication application(argc, argv); // takes Qt's own options (-platform, -style...)
    QCommandLineParser ligne;
    DecritLigneDeCommande(ligne);
    ligne.process(application); // an unknown option: one line on standard error, exit 1
    const QStringList fichiers = ligne.positionalArguments();
    if (fichiers.size() > 1) {
        std::fputs("configQ7: one project at most (see --help)\n", stderr);
        return 1;
    }
    try {
        q7::PrepareApplication(application);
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
