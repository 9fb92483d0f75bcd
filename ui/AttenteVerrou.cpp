// File operations off the window's thread: while one waits for another's lock, the window
// keeps painting, tells who holds it, and can give up.
#include "ui/Config2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QShortcut>
#include <QTimer>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

using namespace q7;

namespace {

// Before this, a wait is not worth a dialog: most locks are held for a few milliseconds.
constexpr int AvantDialogueMs = 300;

// What the worker and the window share.
struct Partage {
    std::mutex m;
    QString verrou, qui; // set when the wait is told
    bool dite = false;
    std::atomic<bool> annule{false};
    std::atomic<bool> fini{false};
    Resultat resultat;
};

// While a file operation runs: no input reaches the window (a second save or open would
// start inside the first), nor a close; the progress dialog keeps its own.
class Bouclier : public QObject {
  public:
    Bouclier(QWidget* fenetre) : fenetre_(fenetre) { qApp->installEventFilter(this); }
    ~Bouclier() override { qApp->removeEventFilter(this); }
    void laisse(QWidget* dialogue) { dialogue_ = dialogue; }
    // A close asked for meanwhile, to be done once the operation is over.
    bool fermetureDemandee() const { return fermeture_; }

  protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (objet == fenetre_ && e->type() == QEvent::Close) {
            fermeture_ = true;
            e->ignore();
            return true;
        }
        // The dialog's own shortcuts (Escape cancels) reach it through their QShortcut.
        if (e->type() == QEvent::Shortcut && dialogue_)
            if (auto* raccourci = qobject_cast<QShortcut*>(objet);
                raccourci && raccourci->parentWidget() &&
                (raccourci->parentWidget() == dialogue_ ||
                 dialogue_->isAncestorOf(raccourci->parentWidget())))
                return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
            break;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(objet);
        if (w == nullptr && objet->isWindowType()) return false; // the window system's side
        if (dialogue_ && w != nullptr && (w == dialogue_ || dialogue_->isAncestorOf(w)))
            return false;
        return true;
    }

  private:
    QWidget* fenetre_;
    QPointer<QWidget> dialogue_;
    bool fermeture_ = false;
};

} // namespace

std::optional<Resultat> TForm1::SousVerrou(const QString& action,
                                           const std::function<Resultat(const Attente&)>& travail) {
    occupe_ = true;
    struct Fin {
        bool& occupe;
        ~Fin() { occupe = false; }
    } fin{occupe_};
    Bouclier bouclier(this);

    auto partage = std::make_shared<Partage>();
    const Attente attente{[partage](const std::string& verrou, const std::string& qui) {
                              const std::lock_guard<std::mutex> garde(partage->m);
                              partage->verrou =
                                  QFile::decodeName(QByteArray::fromStdString(verrou));
                              partage->qui = QString::fromStdString(qui);
                              partage->dite = true;
                          },
                          [partage] { return !partage->annule; }};
    std::thread ouvrier([partage, &travail, attente] {
        Resultat r;
        try {
            r = travail(attente);
        } catch (const std::exception& e) {
            r = Resultat::Echec(e.what());
        } catch (...) {
            r = Resultat::Echec("?");
        }
        partage->resultat = std::move(r);
        partage->fini = true;
    });

    QEventLoop boucle;
    QTimer sonde;
    QElapsedTimer depuis;
    depuis.start();
    QPointer<QProgressDialog> dialogue;
    auto texte = [this, partage] {
        const std::lock_guard<std::mutex> garde(partage->m);
        if (!partage->dite) return tr("En attente d'un autre enregistrement dans ce dossier…");
        if (partage->qui.isEmpty())
            return tr("En attente d'un autre enregistrement dans ce dossier (verrou %1)…")
                .arg(partage->verrou);
        return tr("En attente d'un autre enregistrement dans ce dossier : %1 tient le verrou "
                  "%2…")
            .arg(partage->qui, partage->verrou);
    };
    QObject::connect(&sonde, &QTimer::timeout, &boucle, [&] {
        if (partage->fini) {
            boucle.quit();
            return;
        }
        if (!dialogue && depuis.elapsed() >= AvantDialogueMs && !partage->annule) {
            dialogue = new QProgressDialog(texte(), tr("Annuler"), 0, 0, this);
            dialogue->setObjectName(QStringLiteral("AttenteVerrou"));
            dialogue->setWindowTitle(action);
            // Not modal: the shield already keeps input from the window, and a modal dialog
            // would make Qt drop a close the window manager asks for meanwhile.
            dialogue->setWindowModality(Qt::NonModal);
            dialogue->setAutoClose(false);
            dialogue->setAutoReset(false);
            dialogue->setMinimumDuration(0);
            QObject::connect(dialogue, &QProgressDialog::canceled, &boucle,
                             [partage] { partage->annule = true; });
            bouclier.laisse(dialogue);
            dialogue->show();
        } else if (dialogue && !partage->annule && dialogue->labelText() != texte()) {
            dialogue->setLabelText(texte());
        }
    });
    sonde.start(20);
    boucle.exec();
    ouvrier.join();
    delete dialogue.data();
    // Closed as asked, once the caller has taken the result.
    if (bouclier.fermetureDemandee()) QTimer::singleShot(0, this, &QWidget::close);

    Resultat r = std::move(partage->resultat);
    if (!r && r.raison.find(Paire::Annulee()) != std::string::npos) return std::nullopt;
    return r;
}
