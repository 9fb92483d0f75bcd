// One start-up per process, then quit: the tool's window (activated and refreshed), an empty
// window, or a window showing one line of text in the tool's font (the fair floor: it pays
// for the fonts too). All are shown and activated the same way.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

#include <unistd.h>

#include "ui/Application.h"
#include "ui/Config2.h"
#include "ui/Disposition.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* mode = argc > 1 ? argv[1] : "fenetre";
    const bool outil = std::strcmp(mode, "vide") != 0 && std::strcmp(mode, "ligne") != 0;
    QApplication application(argc, argv);
    QWidget* fenetre = nullptr;
    if (std::strcmp(mode, "vide") == 0) {
        fenetre = new QWidget;
    } else if (std::strcmp(mode, "ligne") == 0) {
        fenetre = new QWidget;
        QFont police(QStringLiteral("Liberation Sans"));
        police.setPixelSize(11);
        fenetre->setFont(police);
        new QLabel(QStringLiteral("Programme de configuration de TALMIVO Q7"), fenetre);
    } else {
        q7::PrepareApplication(application);
        fenetre = new TForm1;
    }
    fenetre->resize(q7::LargeurClient, q7::HauteurClient);
    fenetre->show();
    fenetre->activateWindow();
    QApplication::processEvents();
    auto* form = qobject_cast<TForm1*>(fenetre);
    const int code = (form && !form->Activee()) ? 2 : 0;
    // Ready: the benchmark may be timing this moment on descriptor 3.
    if (argc > 2 && std::strcmp(argv[2], "--pret") == 0 && write(3, "p", 1) != 1) return 3;
    delete fenetre;
    return code;
}
