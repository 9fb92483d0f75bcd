// What the program sets up around its window: title, language, font.
#pragma once

#include <QFont>

class QApplication;
class QCoreApplication;

namespace q7 {

// Called first in main, before the QApplication: fontconfig reads its configuration (some
// 8 ms, which the first text of any Qt window waits for) in another thread while Qt starts.
// PrepareApplication waits for it, so that Qt does not read it a second time.
void CommencePolices();

// The catalogues of the language gettext chose from the locale (French, the source, for C,
// POSIX and languages without a catalogue): the window's texts and Qt's own.
void InstalleTraductions(QCoreApplication& application);

// Application title "configQ7", the translations, and the window's font as everyone's
// default.
void PrepareApplication(QApplication& application);

// "MS Sans Serif" at 11 pixels, with the nearest installed faces standing in for it; the
// candidate list's "Courier" likewise.
QFont PoliceFenetre();
// The same face narrowed (Liberation Sans Narrow), same size and weight.
QFont PoliceEtroite(const QFont& police);

} // namespace q7
