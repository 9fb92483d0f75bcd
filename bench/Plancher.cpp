// The start-up floor, built beside the tool's and linked to Qt alone: one start-up of an empty
// window, of a window showing one line of text in the tool's font (it pays for the fonts
// too), or of the window's own controls built bare from its layout table (`controles`: Qt's
// widgets, places and texts, in the regular, bold and title faces; no fits, no looks, no
// handlers), shown and activated as the tool's window is, then quit.
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <cstring>

#include <unistd.h>

#include "ui/Disposition.h" // the client size and the layout table: no code of the tool

namespace {

// What Qt alone pays for the window's controls: the bound under which the tool's own work
// on them (fits, looks, names, handlers) is all that may be cut.
void Controles(QWidget* fenetre) {
    QHash<QString, QWidget*> groupes;
    for (const q7::Controle& c : q7::Disposition()) {
        if (c.aspect & q7::Differe) continue;
        QWidget* parent = c.parent ? groupes.value(QString::fromLatin1(c.parent)) : fenetre;
        if (!parent) parent = fenetre;
        const QString texte = QString::fromUtf8(c.texte);
        QWidget* w = nullptr;
        switch (c.genre) {
        case q7::Genre::Edit:
        case q7::Genre::Affichage: {
            auto* e = new QLineEdit(texte, parent);
            e->setEnabled(c.genre == q7::Genre::Edit);
            w = e;
            break;
        }
        case q7::Genre::Case:
            w = new QCheckBox(parent);
            break;
        case q7::Genre::Etiquette:
            w = new QLabel(texte, parent);
            break;
        case q7::Genre::Groupe:
            w = new QGroupBox(parent);
            groupes.insert(QString::fromLatin1(c.nom), w);
            break;
        case q7::Genre::Bouton:
            w = new QPushButton(texte, parent);
            break;
        case q7::Genre::Liste:
            w = new QListWidget(parent);
            break;
        case q7::Genre::Image:
            w = new QLabel(parent);
            break;
        }
        w->setGeometry(c.x, c.y, c.l, c.h);
        if (c.aspect & (q7::Gras | q7::Titre)) {
            QFont f = w->font();
            f.setBold(true);
            if (c.aspect & q7::Titre) f.setPixelSize(24);
            w->setFont(f);
        }
        if (c.aspect & q7::Cache) w->setHidden(true);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool controles = argc > 1 && std::strcmp(argv[1], "controles") == 0;
    const bool ligne = controles || (argc > 1 && std::strcmp(argv[1], "ligne") == 0);
    auto* fenetre = new QWidget;
    if (ligne) {
        QFont police(QStringLiteral("Liberation Sans"));
        police.setPixelSize(11);
        fenetre->setFont(police);
        if (controles)
            Controles(fenetre);
        else
            new QLabel(QStringLiteral("Programme de configuration de TALMIVO Q7"), fenetre);
    }
    fenetre->resize(q7::LargeurClient, q7::HauteurClient);
    fenetre->show();
    fenetre->activateWindow();
    QApplication::processEvents();
    // Ready: the benchmark may be timing this moment on descriptor 3.
    if (argc > 2 && std::strcmp(argv[2], "--pret") == 0 && write(3, "p", 1) != 1) return 3;
    delete fenetre;
    return 0;
}
