// The small dialog that derives the worm period and the microsteps per turn from what a
// builder knows of the mount.
#pragma once

#include <QDialog>

#include <optional>

#include "timing/Mecanique.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace q7 {

class DialogueMecanique : public QDialog {
    Q_OBJECT

  public:
    explicit DialogueMecanique(QWidget* parent = nullptr);

    // The values, once OK was pressed on entries that give them.
    std::optional<MecaniqueCalculee> Resultat() const;

  private:
    void Recalcule();
    EntreesMecanique Entrees() const;

    QLineEdit *dents_, *pasMoteur_, *microPas_, *transfert_, *jour_;
    QLabel* resultat_;
    class Annonce* annonce_ = nullptr; // the result's changes, for screen readers
    QDialogButtonBox* boutons_;
    MecaniqueCalculee calcul_;
};

} // namespace q7
