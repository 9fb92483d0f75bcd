// What the program sets up around its window: title, language, font.
#pragma once

#include <QColor>
#include <QFont>

class QApplication;
class QCoreApplication;

namespace q7 {

// The catalogues of the language gettext chose from the locale (French, the source, for C,
// POSIX and languages without a catalogue): the window's texts and Qt's own.
void InstalleTraductions(QCoreApplication& application);

// Application title "configQ7", the translations, and the window's font as everyone's
// default.
void PrepareApplication(QApplication& application);

// White on this blue is 5.3:1 (WCAG relative luminance), where text needs 4.5:1: a menu's
// current entry, a box's selected text and the list's selected line. Fusion's own blue
// gives 3.7:1.
inline const QColor CouleurSelection(38, 112, 168);
// An empty box's example text: 5.2:1 on white, lighter than what is typed (Fusion's half
// transparent black gives 3.9:1).
inline const QColor CouleurExemple(96, 96, 96);

// The displays' colours: the described yellow on grey, or yellow on black for whoever asks
// for high contrast, by --high-contrast (DemandeContrasteEleve) or through the desktop: a
// GTK theme whose name says high contrast ("HighContrast", "HighContrastInverse"), in
// GTK_THEME or as gtk-theme-name in the user's gtk-3.0 or gtk-4.0 settings.ini.
void DemandeContrasteEleve(bool oui);
bool ContrasteEleve();

// "MS Sans Serif" at 11 pixels: the first installed of its nearest faces (Liberation Sans,
// Arial, DejaVu Sans); the candidate list's "Courier" likewise.
QFont PoliceFenetre();
// The same face narrowed (Liberation Sans Narrow, Arial Narrow or DejaVu Sans Condensed),
// same size and weight.
QFont PoliceEtroite(const QFont& police);

} // namespace q7
