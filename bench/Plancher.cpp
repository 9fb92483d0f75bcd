// The start-up floor, built beside the tool's and linked to Qt alone: one start-up of an empty
// window, or of a window showing one line of text in the tool's font (it pays for the fonts
// too), shown and activated as the tool's window is, then quit.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstring>

#include <unistd.h>

#include "ui/Disposition.h" // the client size alone: nothing of the tool is linked

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool ligne = argc > 1 && std::strcmp(argv[1], "ligne") == 0;
    auto* fenetre = new QWidget;
    if (ligne) {
        QFont police(QStringLiteral("Liberation Sans"));
        police.setPixelSize(11);
        fenetre->setFont(police);
        new QLabel(QStringLiteral("Programme de configuration de TALMIVO Q7"), fenetre);
    }
    fenetre->resize(q7::LargeurClient, q7::HauteurClient);
    fenetre->show();
    fenetre->activateWindow();
    QApplication::processEvents();
    // Ready: the benchmark may be timing this moment on descriptor 3.
    if (argc > 2 && std::strcmp(argv[2], "--pret") == 0 && write(3, "p", 1) != 1) return 3;
    delete fenetre;
    return 0;
}
