// A report stream played as the preview window plays it (first, next and last page, at several
// zooms) and printed through the stream printer to a PDF file.
#include "fuzz/FuzzTargets.h"

#include "report/RepDevice.h"
#include "report/RepPreview.h"
#include "toolkit/Exceptions.h"

#include <QBuffer>
#include <QScrollArea>

namespace fuzz {

void ReportStream(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    {
        QScrollArea box;
        box.resize(600, 500);
        TStreamPreview preview;
        preview.SetScrollBox(&box);
        preview.SetStreamMode(smUser);
        preview.SetStream(&stream);
        preview.SetShadowDepth(5);
        preview.SetMarginPercent(2.5);
        // A damaged page ends in the stream's message; the preview stays usable, so every
        // step goes on after one.
        auto step = [&](auto&& action) {
            try {
                action();
            } catch (const Exception&) {
            }
        };
        step([&] { preview.Start(); });
        if (preview.JobActive()) {
            step([&] { preview.SetZoomFactor(130.0); });
            step([&] { preview.NewPage(); });
            step([&] { preview.PlayPage(preview.PageCount()); });
            step([&] { preview.SetZoomFactor(-1.0); });
            step([&] { preview.SetZoomFactor(-2.0); });
            step([&] { preview.PlayPage(1); });
        }
        preview.Finish();
    }
    TStreamPrinter printer;
    printer.SetStreamMode(smUser);
    printer.SetStream(&stream);
    OutputDevice().SetOutputFileName(Folder() + QStringLiteral("stream.pdf"));
    try {
        printer.Execute();
    } catch (const Exception&) {
    }
    OutputDevice().SetOutputFileName(QString());
}

} // namespace fuzz
