// Start-up cost: from creating the main window to the first painted card, and the one-time
// registration of the extra fonts; opening a generated card of 600 objects in the running
// program, to the first painted card.
#include "BenchMain.h"
#include "CardGenerator.h"
#include "app/Main.h"
#include "app/Shared.h"
#include "toolkit/AppFonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Counts the card panel's paint events.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void StartupToFirstPaintedCard(benchmark::State& state, bool withIni) {
    QTemporaryDir dir;
    SetProgramFolderOverride(dir.path());
    for (auto _ : state) {
        if (!withIni) QFile::remove(dir.filePath("PRD.INI"));
        TMainScreen window;
        PaintCounter counter;
        window.BusinessCardPanel->installEventFilter(&counter);
        window.show();
        while (counter.paints == 0 || window.IgnoreChanges)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        window.BusinessCardPanel->removeEventFilter(&counter);
        state.ResumeTiming();
    }
    SetProgramFolderOverride(QString());
}

void BM_FirstStartToPaintedCard(benchmark::State& state) {
    StartupToFirstPaintedCard(state, false);
}
void BM_LaterStartToPaintedCard(benchmark::State& state) {
    StartupToFirstPaintedCard(state, true);
}

// File ▸ Open of a card of 600 rectangles, ellipses, lines and text labels (BenchCards) in the
// shown main window, until the card panel has painted the card.
void BM_OpenCardOf600ObjectsToPaintedCard(benchmark::State& state) {
    QTemporaryDir dir;
    SetProgramFolderOverride(dir.path());
    const QString card = dir.filePath(QStringLiteral("large.PRD"));
    BenchCards::WriteCard(card, 600);
    {
        TMainScreen window;
        window.show();
        PaintCounter counter;
        window.BusinessCardPanel->installEventFilter(&counter);
        while (counter.paints == 0 || window.IgnoreChanges)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (auto _ : state) {
            counter.paints = 0;
            window.OpenBCFile(card);
            while (counter.paints == 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        window.BusinessCardPanel->removeEventFilter(&counter);
        state.counters["objects"] =
            static_cast<double>(window.BusinessCardPanel->DesignObjects().size());
    }
    SetProgramFolderOverride(QString());
}

void BM_AddWineFonts(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(AddApplicationFonts());
}

} // namespace

BENCHMARK(BM_FirstStartToPaintedCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterStartToPaintedCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCardOf600ObjectsToPaintedCard)->Unit(benchmark::kMillisecond);
// Registering a folder happens once per run, so one iteration is the honest figure.
BENCHMARK(BM_AddWineFonts)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
