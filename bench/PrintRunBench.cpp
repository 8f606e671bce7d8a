// Benchmark: a sheet of ten cards of 50 objects each through the print run: printed to a PDF by
// prindle-print (time and peak memory of the whole process) and in-process, and recorded for a
// preview and played at 130 %; the same for a generated card of 500 rectangles, ellipses, lines
// and text labels.
#include "BenchMain.h"
#include "CardGenerator.h"
#include "ProcessRun.h"
#include "objects/Gbclabel.h"
#include "objects/Gbcpanel.h"
#include "objects/Gbcshape.h"
#include "printing/Printlbl.h"
#include "report/RepDevice.h"
#include "report/RepPreview.h"
#include "report/RepPrinter.h"
#include "toolkit/AppFonts.h"
#include "toolkit/GdiObjects.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// A card of 25 box shapes and 25 text labels, as the drawing tools make them.
struct TBenchCard {
    TComponent owner;
    TGBusinessCardPanel* panel;

    // The generated card of that many objects (BenchCards).
    explicit TBenchCard(int generated) : panel(new TGBusinessCardPanel(&owner)) {
        panel->SetBounds(0, 0, 336, 192);
        BenchCards::FillCard(*panel, generated);
    }

    TBenchCard() : panel(new TGBusinessCardPanel(&owner)) {
        panel->SetBounds(0, 0, 336, 192);
        const TGLabelShapes::TShapeType kinds[] = {
            TGLabelShapes::stRectangle, TGLabelShapes::stEllipse, TGLabelShapes::stRoundRect};
        const TColor colours[] = {clNavy, clMaroon, clTeal, clOlive, clPurple};
        for (int i = 0; i < 25; ++i) {
            auto* shape = new TBCShapes(&owner);
            shape->SetShape(kinds[i % 3]);
            shape->Loaded();
            panel->PlaceNewObject(shape,
                                  TRect::FromBounds(8 + (i % 5) * 64, 8 + (i / 5) * 36, 56, 28));
            shape->Brush()->SetColor(colours[i % 5]);
            shape->Pen()->SetWidth(1 + i % 3);
        }
        for (int i = 0; i < 25; ++i) {
            auto* label = new TGBusinessCardLabel(&owner);
            label->hide();
            label->SetParentControl(panel);
            label->Loaded();
            label->SetCaption(QStringLiteral("Line %1 of the card").arg(i + 1));
            label->Font().SetName(i % 2 ? QStringLiteral("Arial")
                                        : QStringLiteral("Times New Roman"));
            label->Font().SetSize(7 + i % 4);
            panel->PlaceNewObject(
                label, TRect::FromBounds(12 + (i % 3) * 108, 10 + (i / 3) * 20, 100, 16));
            label->AutoSizeToText();
        }
        panel->ClearSelection();
    }

    TLabelPrintRun Run(bool printMode) {
        TLabelPrintRun run;
        run.CardPanel = panel;
        run.SelectedPositions.fill(true);
        run.PrintMode = printMode;
        // As the tool prints; a preview's status window shows and closes itself, as in the program.
        run.Unattended = printMode;
        return run;
    }
};

void UsePdfPrinter(const QString& file) {
    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(false, true);
    device.SetPrinterIndex(0);
    device.SetOutputFileName(file);
}

// prindle-print of the card to a PDF: start, load, print and end of the whole process.
void PrindlePrintToPdf(benchmark::State& state, TBenchCard& card) {
    QTemporaryDir dir;
    const QString cardFile = dir.filePath(QStringLiteral("bench.PRD"));
    card.panel->SaveToFile(cardFile);
    BenchProcess::Measure(
        state, QStringLiteral("prindle-print"),
        {cardFile, QStringLiteral("-o"), dir.filePath(QStringLiteral("sheet.pdf"))});
}

void BM_PrindlePrintSheetToPdf(benchmark::State& state) {
    TBenchCard card;
    PrindlePrintToPdf(state, card);
}
BENCHMARK(BM_PrindlePrintSheetToPdf)->Unit(benchmark::kMillisecond);

void BM_PrindlePrintSheetOf500ObjectsToPdf(benchmark::State& state) {
    TBenchCard card(500);
    PrindlePrintToPdf(state, card);
}
BENCHMARK(BM_PrindlePrintSheetOf500ObjectsToPdf)->Unit(benchmark::kMillisecond);

void BM_PrintRunSheetToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    UsePdfPrinter(dir.filePath(QStringLiteral("sheet.pdf")));
    TBenchCard card;
    for (auto _ : state)
        RunLabelPrinter(card.Run(true));
    OutputDevice().SetOutputFileName(QString());
}
BENCHMARK(BM_PrintRunSheetToPdf)->Unit(benchmark::kMillisecond);

void PreviewRunRecordAndPlayAt130(benchmark::State& state, TBenchCard& card) {
    QTemporaryDir dir;
    UsePdfPrinter(dir.filePath(QStringLiteral("unused.pdf")));
    TLabelPrintRun run = card.Run(false);
    qint64 bytes = 0;
    run.ShowPreview = [&bytes](QIODevice& stream) {
        bytes = stream.size();
        TPreviewForm form;
        form.SetStream(&stream);
        form.StartPreview();
        benchmark::DoNotOptimize(form.StreamPreview1->PageBitmap().constBits());
        form.FormClose();
    };
    for (auto _ : state)
        RunLabelPrinter(run);
    state.counters["stream_bytes"] = static_cast<double>(bytes);
}

void BM_PreviewRunRecordAndPlayAt130(benchmark::State& state) {
    TBenchCard card;
    PreviewRunRecordAndPlayAt130(state, card);
}
BENCHMARK(BM_PreviewRunRecordAndPlayAt130)->Unit(benchmark::kMillisecond);

void BM_PreviewRunRecordAndPlayAt130With500Objects(benchmark::State& state) {
    TBenchCard card(500);
    PreviewRunRecordAndPlayAt130(state, card);
}
BENCHMARK(BM_PreviewRunRecordAndPlayAt130With500Objects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, [] { AddApplicationFonts(); });
}
