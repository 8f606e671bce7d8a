// One full repaint at 150 % of a card holding five clip-art metafiles from the picture corpus.
#include "BenchMain.h"
#include "objects/Gbcpanel.h"
#include "objects/Gimage.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_RepaintCardAt150WithFiveMetafiles(benchmark::State& state) {
    // Clip art of several kinds: polygons, poly-polygons with many points, a bitmap inside,
    // an EMF of beziers and paths.
    const char* files[] = {"wmf/wmf2canvas/tiger2.wmf", "wmf/wmfpreview/eagle.wmf",
                           "wmf/imagemagick/clock.wmf", "wmf/rtfjs/bm1.WMF",
                           "emf/wmfpreview/bird.emf"};
    TComponent form;
    auto* panel = new TGBusinessCardPanel(&form);
    panel->SetBounds(0, 0, 336, 192);
    int x = 0;
    for (const char* file : files) {
        TPicture picture;
        picture.LoadFromFile(QStringLiteral(PRINDLE_SHARED_DIR "/testdata/") + QLatin1String(file));
        auto* image = new TGImage(&form);
        image->Loaded();
        image->SetPicture(&picture);
        panel->PlaceNewObject(image, {x, 20, x + 90, 170});
        x += 60;
    }
    panel->SetZoom(1.5f);
    QImage target(panel->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        panel->render(&p); // the panel, then every picture above it
    }
    state.counters["pictures"] = static_cast<double>(panel->DesignObjects().size());
    delete panel;
}

} // namespace

BENCHMARK(BM_RepaintCardAt150WithFiveMetafiles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
