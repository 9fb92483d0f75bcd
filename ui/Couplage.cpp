// Synchronous handler dispatch with the error rule of programmatic assignments.
#include "ui/Couplage.h"
#include "ui/Disposition.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include <exception>

namespace q7 {

Couplage::Couplage(Rapport rapport) : rapport_(std::move(rapport)) {}

void Couplage::lie(QLineEdit* edit, Gestionnaire changement) {
    gestionnaires_[edit] = std::move(changement);
    // Every change of the text that notifie did not make: typing, and also an assistive
    // technology that sets the text through the accessibility bus (Qt's textEdited misses
    // those, and the block would no longer hold what the box shows).
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, edit] {
        if (const auto* g = gestionnaire(edit)) saisie(*g, edit);
    });
}

void Couplage::lie(QCheckBox* caseACocher, Gestionnaire clic) {
    gestionnaires_[caseACocher] = std::move(clic);
    // clicked comes from the user (mouse or space bar) after Qt has toggled the state.
    QObject::connect(caseACocher, &QCheckBox::clicked, caseACocher, [this, caseACocher] {
        if (const auto* g = gestionnaire(caseACocher)) saisie(*g, caseACocher);
    });
}

void Couplage::notifie(QLineEdit* edit, const QString& texte) {
    {
        const QSignalBlocker programme(edit); // the handler runs below, once
        edit->setText(texte);
    }
    Reajuste(edit);
    const auto* g = gestionnaire(edit);
    if (!g) return;
    // A copy: the handler may not outlive a rebinding during its own run.
    const Gestionnaire h = *g;
    if (edit->isVisibleTo(edit->window()))
        garde(h, edit);
    else
        h();
}

void Couplage::compare(QLineEdit* edit, const QString& texte) {
    if (edit->text() != texte) notifie(edit, texte);
}

void Couplage::coche(QCheckBox* caseACocher, bool etat) {
    if (caseACocher->isChecked() == etat) return;
    caseACocher->setChecked(etat);
    if (const auto* g = gestionnaire(caseACocher)) {
        const Gestionnaire h = *g;
        h();
    }
}

void Couplage::saisie(const Gestionnaire& gestionnaire, const QObject* controle) {
    const Gestionnaire gardee = [&] { garde(gestionnaire, controle); };
    if (entoure_)
        entoure_(gardee);
    else
        gardee();
}

void Couplage::garde(const Gestionnaire& gestionnaire, const QObject* controle) noexcept {
    try {
        try {
            gestionnaire();
        } catch (const std::exception& e) {
            rapport_(TexteErreur(QString::fromUtf8(e.what())), controle);
        } catch (...) {
            rapport_(TexteErreur(QCoreApplication::translate("Couplage", "Erreur inattendue")),
                     controle);
        }
    } catch (...) {
        // The report itself failed; nothing may reach the event loop.
    }
}

QString Couplage::TexteErreur(const QString& message) {
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

const Couplage::Gestionnaire* Couplage::gestionnaire(const QObject* controle) const {
    const auto it = gestionnaires_.find(controle);
    return it == gestionnaires_.end() ? nullptr : &it->second;
}

} // namespace q7
