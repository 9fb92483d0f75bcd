// The small dialog that derives the worm period and the microsteps per turn of both axes from
// what a builder knows of the mount.
#pragma once

#include <QDialog>

#include <optional>

#include "timing/Mecanique.h"

class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace q7 {

class DialogueMecanique : public QDialog {
    Q_OBJECT

  public:
    explicit DialogueMecanique(QWidget* parent = nullptr);

    // The values, once OK was pressed on entries that give them; Dec's none while "De réglée
    // comme AD" is ticked.
    std::optional<MecaniquesCalculees> Resultat() const;

  private:
    // One axis's four entries (the tracked day is both axes').
    struct EntreesAxe {
        QLineEdit *dents, *pasMoteur, *microPas, *transfert;
    };
    EntreesAxe Axe(QFormLayout* formulaire, const char* suffixe, const QString& axe);
    void Recalcule();
    EntreesMecanique Entrees(const EntreesAxe& axe) const;
    // The result for one axis: its values, or why not, or what is missing.
    QString Calcule(const EntreesAxe& axe, MecaniqueCalculee& calcul) const;

    EntreesAxe ad_{}, de_{};
    QLineEdit* jour_;
    QCheckBox* commeAD_;
    QFormLayout* formulaireDe_;
    QLabel* resultat_;
    class Annonce* annonce_ = nullptr; // the result's changes, for screen readers
    QDialogButtonBox* boutons_;
    MecaniqueCalculee calculAD_, calculDe_;
};

} // namespace q7
