// What the program sets up around its window: title, French texts of Qt's own dialogs.
#pragma once

#include <QFont>

class QApplication;

namespace q7 {

// Application title "configQ7", Qt's French translations whatever the user's locale, and
// the window's font as everyone's default.
void PrepareApplication(QApplication& application);

// "MS Sans Serif" at 11 pixels, with the nearest installed faces standing in for it; the
// candidate list's "Courier" likewise.
QFont PoliceFenetre();

} // namespace q7
