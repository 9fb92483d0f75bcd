// Program entry: the application, its one window and the event loop.
#include <QApplication>
#include <QMessageBox>

#include <exception>

#include "ui/Application.h"
#include "ui/Config2.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    try {
        q7::PrepareApplication(application);
        TForm1 Form1;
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
