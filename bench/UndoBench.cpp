// Undo and redo of a move on a card of 500 objects (half box shapes, half text), and the cost of
// recording the move as a step.
#include "BenchMain.h"
#include "CardGenerator.h"
#include "design/CardHistory.h"
#include "design/GHandle.h"
#include "objects/Gbcpanel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kObjects = 500;

struct Card {
    TComponent form;
    TGBusinessCardPanel* panel = new TGBusinessCardPanel(&form);
    int direction = 1;

    Card() {
        panel->SetBounds(0, 0, 336, 192);
        BenchCards::PlaceNamedObjects(*panel, form, kObjects);
        panel->History().Reset();
        panel->SelectionHandle->Select(panel->DesignObjects()[kObjects / 2]);
    }
    // Moves the selected object a pixel with the handle, as a drag does.
    void Move() {
        TGHandle* h = panel->SelectionHandle;
        const TUndoStep step(panel, QStringLiteral("Move"));
        h->SetBounds(h->Left() + direction, h->Top(), h->Width(), h->Height());
        direction = -direction;
    }
};

Card& TheCard() {
    static Card card;
    return card;
}

void BM_RecordMove(benchmark::State& state) {
    Card& card = TheCard();
    for (auto _ : state)
        card.Move();
}
BENCHMARK(BM_RecordMove)->Unit(benchmark::kMillisecond);

void BM_UndoMove(benchmark::State& state) {
    Card& card = TheCard();
    TCardHistory& history = card.panel->History();
    card.Move();
    for (auto _ : state) {
        history.Undo();
        state.PauseTiming();
        history.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoMove)->Unit(benchmark::kMillisecond);

void BM_RedoMove(benchmark::State& state) {
    Card& card = TheCard();
    TCardHistory& history = card.panel->History();
    card.Move();
    for (auto _ : state) {
        state.PauseTiming();
        history.Undo();
        state.ResumeTiming();
        history.Redo();
    }
}
BENCHMARK(BM_RedoMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
