// How the window's displays present themselves to assistive technologies.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

namespace q7 {

// A caption inside a group that heads a row (`ligne`) or a column of its controls: read as a
// row or column header, not as loose text.
void MarqueEnTete(QLabel* etiquette, bool ligne);

// A dialog's label that shows what its fields give: read as their result, not as loose text.
// To be marked before it has a text.
void MarqueResultat(QLabel* resultat);

// A display: a disabled edit box that shows a derived value. Assistive technologies get it
// as read-only text whose value can be read, not as a field to fill in.
void MarqueAffichage(QLineEdit* affichage);

// An edit box: text whose value a screen reader reads whole, and that it hears change only
// when it changes, not when the focus selects it on arrival or drops the selection on leaving.
void MarqueSaisie(QLineEdit* saisie);

// A notification that screen readers speak as it appears: how a window tells of a change
// away from the focus (Qt 6.4 has no announcement of its own). It takes no room.
class Annonce : public QWidget {
  public:
    explicit Annonce(QWidget* parent);
    // A dialog's, in the window behind it, for as long as the dialog lives: Orca says the
    // dialog's name before each notification inside it, and nothing before the window's.
    static Annonce* DuDialogue(QWidget* dialogue);
    void dit(const QString& texte);
    // Says `texte` once no other text has come for a moment: a result that changes with each
    // key typed is heard once, as it stands when the typing pauses.
    void ditQuandCalme(const QString& texte);
    // What waits for the pause, said now: before a dialog opens, which would hear it late.
    void acheve();

  private:
    QString enAttente_;
    QTimer* calme_ = nullptr;
};

} // namespace q7
