// Every text a person reads in the window and the mechanics dialog, against the list
// recorded for the language in use: references/textes-fr.txt under French or C locales,
// which holds the texts as they were before any translation, textes-en.txt in English.
// CONFIGQ7_ECRIT_REFERENCES=1 writes the list of the language in use anew.
#include "Fenetre.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "model/Traduction.h"
#include "ui/DialogueMecanique.h"
#include "ui/Disposition.h"

namespace {

QString Echappe(QString s) {
    return s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// One line per text: the control's name, what the text is, the text.
QStringList Textes(const QWidget* racine) {
    QStringList lignes;
    auto ajoute = [&lignes](const QObject* o, const char* quoi, const QString& texte) {
        if (!texte.isEmpty())
            lignes << o->objectName() + QLatin1Char('\t') + QLatin1String(quoi) +
                          QLatin1Char('\t') + Echappe(texte);
    };
    QList<const QWidget*> widgets{racine};
    for (const QWidget* w : racine->findChildren<QWidget*>())
        if (!w->objectName().isEmpty()) widgets << w;
    for (const QWidget* w : widgets) {
        if (w->isWindow()) ajoute(w, "titre", w->windowTitle());
        if (const auto* l = qobject_cast<const QLabel*>(w)) ajoute(w, "texte", l->text());
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) ajoute(w, "texte", b->text());
        ajoute(w, "bulle", w->toolTip());
        ajoute(w, "nom", w->accessibleName());
        ajoute(w, "description", w->accessibleDescription());
    }
    return lignes;
}

QString Fichier() {
    const std::string langue = q7::LangueTraduction();
    return QDir(QStringLiteral(CONFIGQ7_REFERENCES))
        .filePath(QStringLiteral("textes-%1.txt")
                      .arg(langue.empty() ? QStringLiteral("fr") : QString::fromStdString(langue)));
}

} // namespace

TEST_F(Fenetre, TextsAreTheLanguagesList) {
    (void)Liste(); // built when first needed
    QStringList lignes = Textes(form.get());
    q7::DialogueMecanique dialogue;
    lignes << Textes(&dialogue);
    const QByteArray texte = lignes.join(QLatin1Char('\n')).toUtf8() + '\n';
    QFile f(Fichier());
    if (qEnvironmentVariableIntValue("CONFIGQ7_ECRIT_REFERENCES") == 1) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(texte).toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

// A control's name for screen readers holds the label a sighted user reads beside it, in
// every language: "click Vit Max" must find the box that the words "Vit Max" stand by.
TEST_F(FenetreActive, NamesHoldTheirLabels) {
    // Case, runs of blanks, blanks inside brackets and a closing colon are no difference.
    auto forme = [](QString t) {
        t = t.simplified().toLower();
        t.replace(QStringLiteral("( "), QStringLiteral("("));
        t.replace(QStringLiteral(" )"), QStringLiteral(")"));
        while (t.endsWith(QLatin1Char(':')))
            t.chop(1);
        return t.trimmed();
    };
    const struct {
        const char* etiquette;
        const char* controle;
    } paires[] = {
        {"Label22", "EditFrequenceQuartz"}, {"Label23", "EditDureeTour"}, {"Label24", "EditPasParTour"},
        {"Label25", "EditTranchePec"},      {"Label26", "EditPasParTranche"}, {"Label33", "EditPeriodeTimer"},
        {"Label35", "EditErreur"},          {"Label34", "EditVmax"},        {"Label36", "EditPeriodeMax"},
        {"Label3", "EditV1AD"},             {"Label8", "EditV2AD"},         {"Label9", "EditV7AD"},
        {"Label13", "EditJeuAD"},           {"Label14", "EditMaintienFoc"}, {"Label7", "EditV3De"},
        {"Label41", "EditPwm0"},            {"Label40", "EditPwm8"},
    };
    QStringList ecarts;
    for (const auto& p : paires) {
        const auto* l = form->findChild<QLabel*>(QString::fromLatin1(p.etiquette));
        const auto* w = form->findChild<QWidget*>(QString::fromLatin1(p.controle));
        ASSERT_TRUE(l && w) << p.etiquette << " " << p.controle;
        if (!forme(w->accessibleName()).contains(forme(q7::TexteDessine(l->text()))))
            ecarts << QStringLiteral("%1 « %2 » / %3 « %4 »")
                          .arg(p.etiquette, l->text(), p.controle, w->accessibleName());
    }
    EXPECT_TRUE(ecarts.isEmpty()) << ecarts.join('\n').toStdString();
}
