// The small dialog that turns a builder's target (a factor of the sidereal rate, an angle in
// arc-seconds) into a field's value, showing what it gives as it is typed.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace q7 {

class Annonce;

class DialogueCible : public QDialog {
    Q_OBJECT

  public:
    // `resultat` says what a number gives, or nothing when it gives nothing usable.
    using Resultat = std::function<std::optional<QString>(double)>;
    DialogueCible(const QString& titre, const QString& libelle, Resultat resultat,
                  QWidget* parent = nullptr);

    // The number, once OK was pressed on one that gives something.
    std::optional<double> Valeur() const;

  private:
    void Recalcule();

    Resultat calcule_;
    QLineEdit* entree_;
    QLabel* resultat_;
    Annonce* annonce_;
    QDialogButtonBox* boutons_;
    std::optional<double> valeur_;
};

} // namespace q7
