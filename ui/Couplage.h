// The event coupling between controls and handlers: a program's assignment of a text or a
// check state runs the control's handler at once, nested, exactly as the user's change
// would; errors are reported or passed on by one rule.
#pragma once

#include <QString>

#include <functional>
#include <unordered_map>

class QCheckBox;
class QLineEdit;
class QObject;
class QWidget;

namespace q7 {

class Couplage {
  public:
    using Gestionnaire = std::function<void()>;
    // The error's text, and the control whose handler raised it (none when unknown).
    using Rapport = std::function<void(const QString& message, const QObject* controle)>;

    explicit Couplage(Rapport rapport);

    // User input: typing (or an assistive technology's edit) runs the change handler once
    // per change, a click on a box toggles it and runs its click handler, both behind the
    // reporting guard.
    void lie(QLineEdit* edit, Gestionnaire changement);
    void lie(QCheckBox* caseACocher, Gestionnaire clic);

    // Notifying assignment: sets the text, then runs the handler once even when the text
    // did not change. A handler's error is reported here when the box is visible and
    // passed to the caller when it is hidden.
    void notifie(QLineEdit* edit, const QString& texte);
    // Comparing assignment: nothing happens for an equal text, else as notifie.
    void compare(QLineEdit* edit, const QString& texte);
    // Check state assignment: the click handler runs only when the state changes, and its
    // error is passed to the caller.
    void coche(QCheckBox* caseACocher, bool etat);

    // Runs each user input's handler through `entoure` (what the window does around an edit
    // of the user's, such as telling a screen reader what changed).
    void entoureSaisies(std::function<void(const Gestionnaire&)> entoure) {
        entoure_ = std::move(entoure);
    }

    // Runs a handler at an outer boundary (an event from the user or the window system):
    // any error is shown, as raised by `controle`'s handler, nothing escapes.
    void garde(const Gestionnaire& gestionnaire, const QObject* controle = nullptr) noexcept;

    // The error box text: the message followed by a full stop unless it has one.
    static QString TexteErreur(const QString& message);

  private:
    const Gestionnaire* gestionnaire(const QObject* controle) const;

    void saisie(const Gestionnaire& gestionnaire, const QObject* controle);

    std::unordered_map<const QObject*, Gestionnaire> gestionnaires_;
    std::function<void(const Gestionnaire&)> entoure_;
    Rapport rapport_;
};

} // namespace q7
