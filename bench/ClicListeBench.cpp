// From the click in the timer period box to the candidate list painted, beside the search
// alone, with the default settings.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include "timing/RechercheTimer.h"
#include "ui/Application.h"
#include "ui/Config2.h"

static void BM_ClicJusquaListePeinte(benchmark::State& state) {
    q7::Plateforme plateforme;
    plateforme.erreur = [&](QWidget*, const QString&, const QString& texte, const QString&) {
        state.SkipWithError(texte.toStdString().c_str());
    };
    TForm1 form(plateforme);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("EditPeriodeTimer"));
    const QPointF centre = QRectF(edit->rect()).center();
    for (auto _ : state) {
        QMouseEvent appui(QEvent::MouseButtonPress, centre, edit->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent relache(QEvent::MouseButtonRelease, centre, edit->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &appui);
        QApplication::sendEvent(edit, &relache);
        // Whatever the handler left for later (a scroll bar whose range changed) is painted too.
        QApplication::processEvents();
    }
    // Built by the first click.
    if (form.ListeTimer()->count() != 293)
        state.SkipWithError("the list does not hold the default lines");
}
BENCHMARK(BM_ClicJusquaListePeinte)->Unit(benchmark::kMicrosecond);

static void BM_RechercheSeule(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(q7::LignesRecherche(14745600, 598.36181640625f, 25600));
}
BENCHMARK(BM_RechercheSeule)->Unit(benchmark::kMicrosecond);

// The application lives on main's stack: a static one would outlive Qt's own globals.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
