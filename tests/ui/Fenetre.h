// A window per test with its desktop replaced: error boxes recorded, dialogs answered
// from a queue, the image echo captured.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>

#include <deque>
#include <memory>
#include <sstream>

#include "ui/Config2.h"
#include "ui/Disposition.h"

class Fenetre : public ::testing::Test {
  protected:
    // Called again inside a test, this replaces form alone: recorded lists, queued answers and
    // echo carry over.
    void SetUp() override { form = std::make_unique<TForm1>(Plateforme()); }

    q7::Plateforme Plateforme() {
        q7::Plateforme p;
        p.erreur = [this](QWidget*, const QString& titre, const QString& texte,
                          const QString& sujet) {
            EXPECT_EQ(titre, "configQ7");
            erreurs.push_back(texte);
            sujets.push_back(sujet);
        };
        p.avertissement = [this](QWidget*, const QString& titre, const QString& texte,
                                 const QString&) {
            EXPECT_EQ(titre, "configQ7");
            avertissements.push_back(texte);
        };
        auto repond = [](std::deque<std::optional<QString>>& reponses, QStringList& proposes) {
            return [&reponses, &proposes](QWidget*, const QString& propose, const QString& filtre) {
                EXPECT_EQ(filtre, "TALMIVO 2 (*.tm2)");
                proposes.push_back(propose);
                if (reponses.empty()) {
                    ADD_FAILURE() << "unexpected dialog";
                    return std::optional<QString>();
                }
                auto r = reponses.front();
                reponses.pop_front();
                return r;
            };
        };
        p.ouvrir = repond(reponsesOuvrir, proposesOuvrir);
        p.sauver = repond(reponsesSauver, proposesSauver);
        p.confirme = [this](QWidget*, const QString& titre, const QString& texte) {
            EXPECT_EQ(titre, "configQ7");
            confirmations.push_back(texte);
            return enregistrerQuandMeme;
        };
        p.fermeture = [this](QWidget*, const QString& titre, const QString& texte) {
            EXPECT_EQ(titre, "configQ7");
            questionsFermeture.push_back(texte);
            return reponseFermeture;
        };
        // A guide shown: its text, and whether the focus went to it.
        p.fiche = [this](QDialog* d) {
            d->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            auto* texte = d->findChild<QTextEdit*>(QStringLiteral("TexteGuide"));
            EXPECT_NE(texte, nullptr);
            fiches << (texte ? texte->toPlainText() : QString());
            fichesFocalisees << (texte && texte->hasFocus() && texte->isReadOnly());
            d->reject();
        };
        p.echo = &echo;
        return p;
    }

    void Active() {
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(form.get(), &activation);
    }
    // On screen and active, for what needs the focus or the pixels.
    void Montre() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QLineEdit* Edit(const char* nom) const {
        auto* e = form->findChild<QLineEdit*>(QString::fromLatin1(nom));
        EXPECT_NE(e, nullptr) << nom;
        return e;
    }
    QCheckBox* Case(const char* nom) const {
        auto* c = form->findChild<QCheckBox*>(QString::fromLatin1(nom));
        EXPECT_NE(c, nullptr) << nom;
        return c;
    }
    QListWidget* Liste() const { return form->ListeTimer(); }
    // A control of the layout table; the one built when first needed is built now.
    QWidget* Controle(const q7::Controle& c) const {
        if (c.aspect & q7::Differe) EXPECT_EQ(Liste()->objectName(), QString::fromLatin1(c.nom));
        return form->findChild<QWidget*>(QString::fromLatin1(c.nom));
    }
    QString Texte(const char* nom) const { return Edit(nom)->text(); }

    // Replaces the text as a user would: select everything, then type key by key.
    void Tape(const char* nom, const QString& texte) {
        QLineEdit* e = Edit(nom);
        e->selectAll();
        // Typing no keys would leave the selected text in place, so Delete empties the edit.
        // Otherwise the first key replaces the selection and each key is a change of its own:
        // "120" passes through "1" and "12".
        if (texte.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texte);
    }
    void Clique(const char* nom) { QTest::mouseClick(Case(nom), Qt::LeftButton); }

    std::unique_ptr<TForm1> form;
    QStringList erreurs, avertissements;
    QStringList sujets; // the control each error box was about
    QStringList confirmations; // the boxes that list marked fields before a save
    QStringList fiches;         // the guides shown (What's This), as plain text
    QList<bool> fichesFocalisees;
    bool enregistrerQuandMeme = true;
    QStringList questionsFermeture;
    q7::Plateforme::Fermeture reponseFermeture = q7::Plateforme::Fermeture::Annuler;
    std::deque<std::optional<QString>> reponsesOuvrir, reponsesSauver;
    QStringList proposesOuvrir, proposesSauver;
    std::ostringstream echo;
};

// Activated at the start of each test.
class FenetreActive : public Fenetre {
  protected:
    void SetUp() override {
        Fenetre::SetUp();
        Active();
        // Looks at errors recorded earlier too, so a test that calls SetUp again clears erreurs
        // first.
        ASSERT_TRUE(erreurs.isEmpty()) << erreurs.join('\n').toStdString();
    }
};

// Activated and shown at the start of each test.
class FenetreMontree : public FenetreActive {
  protected:
    void SetUp() override {
        FenetreActive::SetUp();
        if (!HasFatalFailure()) Montre();
    }
};

// Shown with a steady text cursor: a blinking one would make its pixels depend on timing.
class FenetreImmobile : public FenetreMontree {
  protected:
    void SetUp() override {
        QApplication::setCursorFlashTime(0);
        FenetreMontree::SetUp();
    }
    void TearDown() override {
        QApplication::setCursorFlashTime(flash_);
        FenetreMontree::TearDown();
    }

  private:
    const int flash_ = QApplication::cursorFlashTime();
};
