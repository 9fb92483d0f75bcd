// Gives the window the keyboard back once a box, dialog or menu has closed.
#pragma once

class QWidget;

namespace q7 {

// Asks the window system to activate `fenetre`, and makes sure Qt knows when it is: with a
// window manager, a dialog closed from one of its popups (the file name's completion list)
// hands the keyboard back while the popup still holds it, and Qt, which ignores the focus
// events of such a moment, would treat the window as inactive: no focus frame, no focus
// event for screen readers, until another window came and went.
void ActiveFenetre(QWidget* fenetre);

} // namespace q7
