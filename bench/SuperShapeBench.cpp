// One full repaint of the card panel at 150 % holding 50 SuperShapes with gradient and
// texture surfaces, shadows and every figure.
#include "BenchMain.h"
#include "objects/Gbcpanel.h"
#include "supershape/Gsshape.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Building the panel, the texture and the 50 shapes happens once before the loop; only the render
// loop is timed.
void BM_RepaintCardAt150With50SuperShapes(benchmark::State& state) {
    TComponent form;
    auto* panel = new TGBusinessCardPanel(&form);
    panel->SetBounds(0, 0, 336, 192);
    // In the 8 by 8 texture tile, pixels where (x + y) % 4 == 0 are dark red and the rest are tan,
    // which makes diagonal stripes; for example, (0,0), (1,3) and (2,2) are dark.
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (x + y) % 4 == 0 ? qRgb(160, 40, 40) : qRgb(230, 200, 160));
    TBitmap texture;
    texture.SetImage(tile);
    for (int i = 0; i < 50; ++i) {
        auto* s = new TSuperShape(&form);
        s->Loaded();
        // For example, i = 10 gives x = 370 % 280 = 90 and y = 230 % 150 = 80.
        const int x = (i * 37) % 280, y = (i * 23) % 150;
        panel->PlaceNewObject(s, {x, y, x + 56, y + 40});
        // The casts cycle through shape values 0 to 9 and shadow values 0 to 4 as i goes up.
        s->SetShape(static_cast<TSuperShape::TGPShapeType>(i % 10));
        s->SetShadowOrient(static_cast<TSuperShape::TShadowOrient>(i % 5));
        // Even i get a gradient and odd i get the striped texture; because i is even in this
        // branch, i % 4 is only 0 or 2.
        if (i % 2 == 0) {
            s->SetSurfaceType(TSuperShape::stGradientFill);
            s->SetFillDirection(static_cast<TSuperShape::TFillDirection>(i % 4));
            s->SetGradientToColor(clNavy);
        } else {
            s->SetSurfaceType(TSuperShape::stBrushImage);
            s->SetImage(&texture);
        }
    }
    panel->SetZoom(1.5f);
    QImage target(panel->size(), QImage::Format_RGB32);
    // A new painter each iteration keeps painter start-up inside the timing.
    for (auto _ : state) {
        QPainter p(&target);
        panel->render(&p); // the panel, then every object above it
    }
    state.counters["objects"] = static_cast<double>(panel->DesignObjects().size());
    delete panel;
}

} // namespace

BENCHMARK(BM_RepaintCardAt150With50SuperShapes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
