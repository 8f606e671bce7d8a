// One full repaint of the card panel at 150 % holding 200 box shapes and text labels, and one
// of a generated card of 500 rectangles, ellipses, lines and text labels.
#include "BenchMain.h"
#include "CardGenerator.h"
#include "objects/Gbcpanel.h"
#include "objects/Gbcshape.h"
#include "objects/Gplabel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Only the render loop below is timed; building the panel and its 200 objects runs once before it.
// Even i make box shapes and odd i make text labels, so there are 100 of each.
void BM_RepaintCardAt150With200Objects(benchmark::State& state) {
    TComponent form;
    auto* panel = new TGBusinessCardPanel(&form);
    panel->SetBounds(0, 0, 336, 192);
    panel->SetShape(lsRoundRect);
    panel->SetDrawOutline(true);
    panel->SetShowGrid(true);
    for (int i = 0; i < 200; ++i) {
        // Left edges stay below 300 and top edges below 170; for example, i = 10 gives x = 370 %
        // 300 = 70 and y = 230 % 170 = 60.
        const int x = (i * 37) % 300, y = (i * 23) % 170;
        if (i % 2 == 0) {
            auto* s = new TBCShapes(&form);
            // Because i is even here, i % 4 == 0 alternates the shapes: i = 0, 4, 8 make rounded
            // boxes, and i = 2, 6 make ellipses.
            s->SetShape(i % 4 == 0 ? TGLabelShapes::stRoundRect : TGLabelShapes::stEllipse);
            s->Brush()->SetColor(clYellow);
            s->Pen()->SetWidth(2);
            s->Loaded();
            panel->PlaceNewObject(s, {x, y, x + 40, y + 20});
        } else {
            auto* l = new TGPLabel(&form);
            l->SetParentControl(panel);
            l->Loaded();
            l->SetCaption(QStringLiteral("Label %1").arg(i));
            panel->PlaceNewObject(l, {x, y, x + 60, y + 16});
        }
    }
    panel->SetZoom(1.5f);
    // The size is taken after SetZoom, so the image matches whatever size the panel has at 150 %.
    QImage target(panel->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // A new painter each iteration puts painter start-up and end inside the timing, and each
        // frame paints over the one before.
        QPainter p(&target);
        panel->render(&p); // the panel, then every object above it
    }
    // The reported count comes from the panel itself, so it shows how many of the 200 placed
    // objects it actually holds.
    state.counters["objects"] = static_cast<double>(panel->DesignObjects().size());
    delete panel;
}

void BM_RepaintCardAt150With500Objects(benchmark::State& state) {
    TComponent form;
    auto* panel = new TGBusinessCardPanel(&form);
    panel->SetBounds(0, 0, 336, 192);
    panel->SetShape(lsRoundRect);
    panel->SetDrawOutline(true);
    // With the mixed generator, i % 4 picks the kind, giving 125 boxes (rounded when i % 8 == 0),
    // 125 ellipses, 125 lines and 125 labels.
    BenchCards::FillCard(*panel, 500);
    panel->SetZoom(1.5f);
    QImage target(panel->size(), QImage::Format_RGB32);
    {
        QPainter p(&target);
        panel->render(&p); // the first paint polishes the widgets and lays out the labels
    }
    for (auto _ : state) {
        QPainter p(&target);
        panel->render(&p);
    }
    state.counters["objects"] = static_cast<double>(panel->DesignObjects().size());
    delete panel;
}

} // namespace

BENCHMARK(BM_RepaintCardAt150With200Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintCardAt150With500Objects)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
