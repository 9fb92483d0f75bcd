// The targets dialog: what each shown row should give, in its own units; the lines of the
// search that meet them all, live, or what conflicts and the best compromises.
#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "model/BlocParametres.h"
#include "model/Cibles.h"
#include "timing/Plan.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace q7 {

class Annonce;

// What OK gives: the targets read and the line chosen among those that meet them (its number
// in the search's list).
struct ChoixObjectifs {
    std::vector<Cible> cibles;
    int ligne = 0;
};

class DialogueObjectifs : public QDialog {
    Q_OBJECT

  public:
    DialogueObjectifs(const BlocParametres& bloc, const ReglagesMecaniques& reglages,
                      QWidget* parent = nullptr);

    std::optional<ChoixObjectifs> Choix() const;

    // The fields a target can be typed for, in the window's order.
    static const std::vector<const char*>& Champs();

  private:
    void Recalcule();

    BlocParametres bloc_;
    ReglagesMecaniques reglages_;
    std::vector<QLineEdit*> entrees_;
    QListWidget* lignes_;
    QLabel* resultat_;
    Annonce* annonce_;
    QDialogButtonBox* boutons_;
    std::vector<Cible> cibles_;
    Plan plan_;
};

} // namespace q7
