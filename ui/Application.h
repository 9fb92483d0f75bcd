// What the program sets up around its window: title, French texts of Qt's own dialogs.
#pragma once

#include <QFont>

class QApplication;

namespace q7 {

// Called first in main, before the QApplication: fontconfig reads its configuration (some
// 8 ms, which the first text of any Qt window waits for) in another thread while Qt starts.
// PrepareApplication waits for it, so that Qt does not read it a second time.
void CommencePolices();

// Application title "configQ7", Qt's French translations whatever the user's locale, and
// the window's font as everyone's default.
void PrepareApplication(QApplication& application);

// "MS Sans Serif" at 11 pixels, with the nearest installed faces standing in for it; the
// candidate list's "Courier" likewise.
QFont PoliceFenetre();

} // namespace q7
