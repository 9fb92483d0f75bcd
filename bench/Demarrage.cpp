// Starts the application with either the tool's window (activated and refreshed) or an
// empty window built the same way, then quits: one start-up per process.
#include <QApplication>
#include <QWidget>

#include <cstring>

#include "ui/Application.h"
#include "ui/Config2.h"
#include "ui/Disposition.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool vide = argc > 1 && std::strcmp(argv[1], "vide") == 0;
    QApplication application(argc, argv);
    q7::PrepareApplication(application);
    QWidget* fenetre = vide ? new QWidget : new TForm1;
    fenetre->resize(q7::LargeurClient, q7::HauteurClient);
    fenetre->show();
    fenetre->activateWindow();
    QApplication::processEvents();
    auto* form = qobject_cast<TForm1*>(fenetre);
    const int code = (form && !form->Activee()) ? 2 : 0;
    delete fenetre;
    return code;
}
