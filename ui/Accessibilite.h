// How the window's displays present themselves to assistive technologies.
#pragma once

class QLineEdit;

namespace q7 {

// A display: a disabled edit box that shows a derived value. Assistive technologies get it
// as read-only text whose value can be read, not as a field to fill in.
void MarqueAffichage(QLineEdit* affichage);

} // namespace q7
