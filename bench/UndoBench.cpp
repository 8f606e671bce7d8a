// Undo and redo of a move on a card of 500 objects (half box shapes, half text), and the cost of
// recording the move as a step.
#include "BenchMain.h"
#include "design/CardHistory.h"
#include "design/GHandle.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcpanel.h"
#include "objects/Gbcshape.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kObjects = 500;

struct Card {
    TComponent form;
    TGBusinessCardPanel* panel = new TGBusinessCardPanel(&form);
    int direction = 1;

    Card() {
        panel->SetBounds(0, 0, 336, 192);
        for (int i = 0; i < kObjects; ++i) {
            TGGraphicControl* o = nullptr;
            if (i % 2 == 0) {
                auto* shape = new TBCShapes(&form);
                shape->Pen()->SetColor(i % 3 == 0 ? clRed : 0x123456);
                o = shape;
            } else {
                auto* label = new TGBusinessCardLabel(&form);
                label->SetCaption(QStringLiteral("Text %1").arg(i));
                o = label;
            }
            o->SetParentControl(panel);
            o->Loaded();
            panel->PlaceNewObject(o, TRect::FromBounds(i % 300, (i * 7) % 170, 30, 20));
        }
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
