// Benchmark: recording a sheet of ten cards (about 500 report drawing calls) into a report
// stream, and playing that sheet in the preview at 130 %.
#include "BenchMain.h"
#include "report/RepDevice.h"
#include "report/RepPreview.h"
#include "report/RepRecorder.h"
#include "toolkit/Pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QScrollArea>
#include <benchmark/benchmark.h>

namespace {

// One card's drawing as the card objects issue it: the silver card edge, a logo picture, a
// clipped rounded box, a stretched copy of the logo, rules, an ellipse and five lines of text:
// 50 calls.
void DrawCard(TBaseReport& r, double x, double y, const TBitmap& logo) {
    r.SetBrush(clBlack, bsClear, nullptr);
    r.SetPen(clSilver, psSolid, -1, pmCopy);
    r.Rectangle(x, y, x + 3.5, y + 2.0);
    r.DrawBitmapRect(x + 0.1, y + 0.1, x + 0.7, y + 0.7, logo);
    r.PushClipRoundRect(x + 2.4, y + 0.1, x + 3.4, y + 0.6, 0.2, 0.2);
    r.SelectClipRegion();
    r.SetBrush(clNavy, bsSolid, nullptr);
    r.SetPen(clNavy, psSolid, 1, pmCopy);
    r.RoundRect(x + 2.4, y + 0.1, x + 3.4, y + 0.6, 0.2, 0.2);
    r.ClearClipRegion();
    r.PopClipRegion();
    r.StretchDraw(r.CreateRect(x + 2.9, y + 0.7, x + 3.4, y + 0.8), logo);
    r.SetPen(clMaroon, psSolid, -2, pmCopy);
    for (int i = 0; i < 7; ++i) {
        r.MoveTo(x + 0.1, y + 0.8 + i * 0.01);
        r.LineTo(x + 2.8, y + 0.8 + i * 0.01);
    }
    r.SetBrush(clYellow, bsSolid, nullptr);
    r.Ellipse(x + 3.0, y + 1.5, x + 3.4, y + 1.9);
    r.SetBrush(clWhite, bsClear, nullptr);
    const char* lines[] = {"Jane Q. Sample", "Chief Card Officer", "Prindle Printing Co.",
                           "12 Main Street, Springfield", "(555) 010-0199"};
    for (int i = 0; i < 5; ++i) {
        r.SetFont(i == 0 ? QStringLiteral("Times New Roman") : QStringLiteral("Arial"),
                  i == 0 ? 14 : 9);
        r.SetFontBold(i == 0);
        r.SetFontColor(i == 0 ? clNavy : clBlack);
        const double top = y + 0.9 + i * 0.2;
        r.TextRect(r.CreateRect(x + 0.1, top, x + 3.4, top + 0.2), x + 0.1, top,
                   QString::fromLatin1(lines[i]));
    }
}

// The sheet: ten cards in two columns and five rows.
void DrawSheet(TBaseReport& r, const TBitmap& logo) {
    for (int card = 0; card < 10; ++card)
        DrawCard(r, 0.75 + (card % 2) * 3.5, 0.5 + (card / 2) * 2.0, logo);
}

TBitmap Logo() {
    TBitmap logo(64, 64);
    logo.Canvas().Brush().SetColor(clTeal);
    logo.Canvas().Ellipse(4, 4, 60, 60);
    logo.ReleaseCanvas();
    return logo;
}

constexpr int CallsPerSheet = 10 * 50;

QByteArray RecordSheet(const TBitmap& logo) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TReportRecorder recorder;
    recorder.SetStreamMode(smUser);
    recorder.SetStream(&buffer);
    recorder.OnPrint = [&](QObject*) { DrawSheet(recorder, logo); };
    recorder.Execute();
    return buffer.data();
}

void BM_RecordSheetOfTenCards(benchmark::State& state) {
    const TBitmap logo = Logo();
    QByteArray stream;
    for (auto _ : state)
        stream = RecordSheet(logo);
    state.counters["calls"] = CallsPerSheet;
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_RecordSheetOfTenCards)->Unit(benchmark::kMillisecond);

void BM_PlaySheetAt130Percent(benchmark::State& state) {
    QBuffer buffer;
    buffer.setData(RecordSheet(Logo()));
    QScrollArea box;
    box.resize(608, 383);
    TStreamPreview preview;
    preview.SetScrollBox(&box);
    preview.SetStreamMode(smUser);
    preview.SetStream(&buffer);
    preview.SetShadowDepth(5);
    preview.SetMarginPercent(2.5);
    preview.SetZoomFactor(130);
    preview.Start();
    for (auto _ : state)
        preview.RedrawPage();
    state.counters["bitmap_w"] = preview.PageBitmap().width();
    state.counters["bitmap_h"] = preview.PageBitmap().height();
    preview.Finish();
}
BENCHMARK(BM_PlaySheetAt130Percent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, [] {
        // The PDF printer only: a recording measures at its 600 pixels per inch, as on paper.
        OutputDevice().SetPrinterSources(false, true);
    });
}
