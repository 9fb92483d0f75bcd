// One start-up of the tool's window per process, as the program's main makes it (activated,
// so refreshed, and painted), then quit. Its floor is Plancher.cpp.
#include <QApplication>

#include <cstring>

#include <unistd.h>

#include "ui/Application.h"
#include "ui/Config2.h"
#include "ui/Disposition.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    q7::PrepareApplication(application);
    auto* fenetre = new TForm1;
    fenetre->resize(q7::LargeurClient, q7::HauteurClient);
    fenetre->show();
    fenetre->activateWindow();
    QApplication::processEvents();
    const int code = fenetre->Activee() ? 0 : 2;
    // Ready: the benchmark may be timing this moment on descriptor 3.
    if (argc > 1 && std::strcmp(argv[argc - 1], "--pret") == 0 && write(3, "p", 1) != 1) return 3;
    delete fenetre;
    return code;
}
