// The window's fixed layout as data: every control with its place, text and look.
#pragma once

#include <QHash>
#include <QString>

#include <span>

class QLineEdit;
class QWidget;

namespace q7 {

enum class Genre { Edit, Affichage, Case, Etiquette, Groupe, Bouton, Liste, Image };

// Looks; combined as bits.
enum Aspect : unsigned {
    Normal = 0,
    Gras = 1 << 0,      // bold heading
    Cache = 1 << 1,     // never shown
    Coche = 1 << 2,     // checked in the layout
    Lime = 1 << 3,      // lime background
    GrisJaune = 1 << 4, // grey background, yellow text, still editable
    Titre = 1 << 5,     // bold, 24 px high
    Dessus = 1 << 6,    // drawn above the controls it overlaps
    Dessous = 1 << 7,   // drawn below the controls it overlaps
    Differe = 1 << 8,   // built when first needed (ConstruitDiffere), not at start-up
};

struct Controle {
    const char* nom;
    Genre genre;
    const char* parent; // nullptr: the window's client area
    int x, y, l, h;
    int tab; // -1 for controls that take no focus
    const char* texte;
    unsigned aspect;
    const char* bulle; // hint, or nullptr
};

std::span<const Controle> Disposition();

// The names that assistive technologies announce, by control; labels need none.
struct NomAccessible {
    const char* nom;
    const char* accessible;
};
std::span<const NomAccessible> NomsAccessibles();
// What the keyboard does where a hint speaks of the mouse, added to those controls'
// descriptions.
std::span<const NomAccessible> DescriptionsClavier();

// A label whose text marks a letter with & and the control Alt and that letter go to.
struct Raccourci {
    const char* etiquette;
    const char* cible;
};
std::span<const Raccourci> Raccourcis();

// A label's or a button's text as drawn: its mnemonic's & removed, && as one &.
QString TexteDessine(const QString& texte);

// Client size of the window at 96 dpi.
inline constexpr int LargeurClient = 867;
inline constexpr int HauteurClient = 464;

// Builds every control of the layout as a child of `zone` (group members inside their
// group box), named after the table and for assistive technologies, and chains the Tab
// order from the tab numbers. Returns the controls by name. Those marked Differe are left
// out.
QHash<QString, QWidget*> ConstruitDisposition(QWidget* zone);
// Builds the control `nom` that ConstruitDisposition left out, as it would have built it:
// named alike, at its place in the Tab order. Adds it to `widgets`.
QWidget* ConstruitDiffere(QHash<QString, QWidget*>& widgets, QWidget* zone, const char* nom);

// While one lives, a box whose text changes is fitted once, when the last one ends: a
// refresh writes values that its later steps replace, and fitting each would load faces for
// texts never shown.
class AjustementsDifferes {
  public:
    AjustementsDifferes();
    ~AjustementsDifferes();
    AjustementsDifferes(const AjustementsDifferes&) = delete;
    AjustementsDifferes& operator=(const AjustementsDifferes&) = delete;
};

// The fits that a start keeps for the next one (in the cache folder, legendes): forgotten
// here and read again, as the next start would.
void RelitAjustementsConnus();

// After a program wrote a box's text with its signals blocked: the face that shows it whole,
// or its start with the cut mark, and its start in view.
void Reajuste(QLineEdit* edit);

} // namespace q7
