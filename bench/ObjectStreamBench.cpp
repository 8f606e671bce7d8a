// Saving and loading a card of 1,000 objects (half box shapes, half text) through the object
// stream and the card panel.
#include "BenchMain.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcpanel.h"
#include "objects/Gbcshape.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kObjects = 1000;

struct Card {
    TComponent form;
    TGBusinessCardPanel* panel = new TGBusinessCardPanel(&form);
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("card.prd"));

    Card() {
        panel->SetBounds(0, 0, 336, 192);
        for (int i = 0; i < kObjects; ++i) {
            const TRect r = TRect::FromBounds(i % 300, (i * 7) % 170, 30, 20);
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
            panel->PlaceNewObject(o, r);
        }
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

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
