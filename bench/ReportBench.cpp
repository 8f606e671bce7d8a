// Benchmark: one page of 500 report drawing calls printed to a PDF file.
#include "BenchMain.h"
#include "report/RepDevice.h"
#include "report/RepPrinter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// A 10 by 10 grid with five drawing calls per cell gives 500 calls; for example, i = 23 places its
// cell at x = 0.5 + 3 × 0.75 = 2.75 and y = 0.5 + 2 × 1.0 = 2.5. The output device is set to write
// PDF to a temporary file.
static void BM_PdfPageOf500Calls(benchmark::State& state) {
    QTemporaryDir dir;
    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(false, true);
    device.SetOutputFileName(dir.filePath(QStringLiteral("bench.pdf")));
    TPrinterReport report;
    report.OnPrint = [&](QObject*) {
        report.SetFont(QStringLiteral("Arial"), 10);
        for (int i = 0; i < 100; ++i) {
            const double x = 0.5 + (i % 10) * 0.75, y = 0.5 + (i / 10) * 1.0;
            report.SetBrush(i % 2 ? clRed : clBlue, bsSolid, nullptr);
            report.Rectangle(x, y, x + 0.5, y + 0.3);
            report.Ellipse(x, y + 0.35, x + 0.5, y + 0.6);
            report.MoveTo(x, y + 0.65);
            report.LineTo(x + 0.5, y + 0.65);
            report.TextRect(report.CreateRect(x, y + 0.7, x + 0.7, y + 0.9), x, y + 0.7,
                            QStringLiteral("Card %1").arg(i));
        }
    };
    // Each iteration runs OnPrint again and writes the whole PDF to the same file name.
    for (auto _ : state)
        report.Execute();
}
BENCHMARK(BM_PdfPageOf500Calls)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
