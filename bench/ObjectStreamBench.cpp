// Saving and loading a card of 1,000 objects (half box shapes, half text) through the object
// stream and the card panel; loading a generated card of 8,000 lines, in the process and as the
// whole prindle-card process (time and peak memory).
#include "BenchMain.h"
#include "CardGenerator.h"
#include "ProcessRun.h"
#include "objects/Gbcpanel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kObjects = 1000;

struct Card {
    TComponent form;
    TGBusinessCardPanel* panel = new TGBusinessCardPanel(&form);
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("card.prd"));

    Card() {
        panel->SetBounds(0, 0, 336, 192);
        BenchCards::PlaceNamedObjects(*panel, form, kObjects);
        panel->SaveToFile(file);
    }
};

Card& TheCard() {
    static Card card;
    return card;
}

void BM_SaveCard(benchmark::State& state) {
    Card& card = TheCard();
    for (auto _ : state)
        card.panel->SaveToFile(card.file);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SaveCard)->Unit(benchmark::kMillisecond);

void BM_LoadCard(benchmark::State& state) {
    Card& card = TheCard();
    for (auto _ : state) {
        state.PauseTiming();
        card.panel->ClearCard();
        state.ResumeTiming();
        card.panel->LoadFromFile(card.file);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadCard)->Unit(benchmark::kMillisecond);

// A generated card of 8,000 lines (BenchCards), written once.
struct LineCard {
    static constexpr int kLines = 8000;
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("lines.prd"));
    LineCard() { BenchCards::WriteCard(file, kLines, BenchCards::TMix::Lines); }
};

LineCard& TheLineCard() {
    static LineCard card;
    return card;
}

void BM_LoadCardOf8000Lines(benchmark::State& state) {
    LineCard& card = TheLineCard();
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = std::make_unique<TComponent>();
        auto* panel = new TGBusinessCardPanel(owner.get());
        panel->SetBounds(0, 0, 336, 192);
        state.ResumeTiming();
        panel->LoadFromFile(card.file);
        state.PauseTiming();
        owner.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * LineCard::kLines);
}
BENCHMARK(BM_LoadCardOf8000Lines)->Unit(benchmark::kMillisecond);

// prindle-card resave of the 8,000 lines: start, load, save and end of the whole process.
void BM_PrindleCardResave8000Lines(benchmark::State& state) {
    LineCard& card = TheLineCard();
    const QString out = card.dir.filePath(QStringLiteral("resaved.prd"));
    BenchProcess::Measure(state, QStringLiteral("prindle-card"),
                          {QStringLiteral("resave"), card.file, out});
}
BENCHMARK(BM_PrindleCardResave8000Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
