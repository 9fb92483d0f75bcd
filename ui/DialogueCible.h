// The small dialog that turns a builder's target (a factor of the sidereal rate, a speed in
// the sky's units, an angle in arc-seconds, a time) into a field's value, showing what it
// gives as it is typed.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace q7 {

class Annonce;

class DialogueCible : public QDialog {
    Q_OBJECT

  public:
    // `resultat` says what a text gives (empty when nothing) and whether OK may apply it.
    using Resultat = std::function<std::pair<QString, bool>(const std::string&)>;
    DialogueCible(const QString& titre, const QString& libelle, Resultat resultat,
                  QWidget* parent = nullptr);

    // The text, once OK was pressed on one that may be applied.
    std::optional<std::string> Valeur() const;

  private:
    void Recalcule();

    Resultat calcule_;
    QLineEdit* entree_;
    QLabel* resultat_;
    Annonce* annonce_;
    QDialogButtonBox* boutons_;
    std::optional<std::string> valeur_;
};

} // namespace q7
