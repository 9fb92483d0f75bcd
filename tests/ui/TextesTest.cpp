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
