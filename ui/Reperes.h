// Marks drawn over an edit box: one that tells that the saved bytes will not mean what the
// box shows, one that tells that the box shows only the start of its value.
#pragma once

#include <QString>

class QLineEdit;

namespace q7 {

// Marks the box (reason not empty) or clears its mark (empty reason). The mark is a shape
// in the box's top right corner, not a colour; the reason is added to the box's tooltip and
// accessible description, whose own texts come back when the mark goes. True when the mark
// or its reason changed.
bool MarqueVerdict(QLineEdit* edit, const QString& raison);
// The reason the box is marked with, empty when it is not.
QString RaisonMarque(const QLineEdit* edit);

// Shows or hides the cut mark at the box's right edge; a cut box shows its start, and its
// whole value in its tooltip.
void MarqueCoupe(QLineEdit* edit, bool coupe);
bool EstCoupe(const QLineEdit* edit);

// What a display's value means, as its own tooltip and description: the marks add to it.
void DecritValeur(QLineEdit* edit, const QString& texte);

// The mark's colour: 7.4:1 against white, 5.4:1 against the lime of the period box (WCAG
// relative luminance), above the 3:1 a control's mark needs. On a box too dark for it (the
// grey V1 box, 1.9:1; black in high contrast, 2.8:1) the mark is white instead (3.9:1, 21:1).
inline constexpr unsigned CouleurMarque = 0xB00000;
inline constexpr unsigned CouleurMarqueSombre = 0xFFFFFF;
// The colour the mark takes on a box of background `fond`.
unsigned CouleurMarqueSur(unsigned fond);

} // namespace q7
