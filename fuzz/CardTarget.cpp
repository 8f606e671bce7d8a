// A card file as the program meets it: opened onto the card panel, shown at the smallest and
// largest zoom, saved again, previewed as a sheet and printed to a PDF file.
#include "fuzz/FuzzTargets.h"

#include "design/ObjFiler.h"
#include "objects/Gbcpanel.h"
#include "printing/Printlbl.h"
#include "report/RepDevice.h"
#include "report/RepPreview.h"
#include "report/RepPrinter.h"
#include "supershape/Gsshape.h"
#include "toolkit/Exceptions.h"

#include <QFile>
#include <QScrollArea>

namespace fuzz {

namespace {

void WriteFile(const QString& path, const uint8_t* data, size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

// Page 1 of a recording, played as the preview window plays it.
void PlayPreview(QIODevice& stream) {
    QScrollArea box;
    box.resize(600, 500);
    TStreamPreview preview;
    preview.SetScrollBox(&box);
    preview.SetStreamMode(smUser);
    preview.SetStream(&stream);
    preview.SetShadowDepth(5);
    preview.SetMarginPercent(2.5);
    try {
        preview.Start();
        preview.SetZoomFactor(130.0);
    } catch (const Exception&) {
    }
    preview.Finish();
}

} // namespace

void Card(const uint8_t* data, size_t size) {
    // What the main window sets up before any card: the SuperShape class a card may hold and
    // the stream that clones objects.
    static const bool installed = [] {
        RegisterSuperShapes();
        InstallObjectStream();
        return true;
    }();
    (void)installed;
    const QString card = Folder() + QStringLiteral("card.prd");
    WriteFile(card, data, size);
    TComponent owner;
    auto* panel = new TGBusinessCardPanel(&owner);
    panel->SetBounds(0, 0, 336, 192);
    try {
        panel->LoadFromFile(card);
    } catch (const Exception&) {
        // The program clears the card and says so; what was read so far must still be sound.
        panel->ClearCard();
        return;
    }
    panel->grab();
    panel->SetZoom(1.5f);
    panel->grab();
    panel->SetZoom(1.0f);
    panel->DiscardStrayObjects();
    try {
        panel->SaveToFile(Folder() + QStringLiteral("saved.prd"));
    } catch (const Exception&) {
    }

    TPrinterReport mainReport;
    TLabelPrintRun run;
    run.CardPanel = panel;
    run.MainReport = &mainReport;
    // One card of the sheet is enough to draw every object; the other nine repeat it.
    run.SelectedPositions.fill(false);
    run.SelectedPositions[0] = true;
    run.Unattended = true;
    run.PrintMode = false;
    panel->Previewing = true;
    run.ShowPreview = [](QIODevice& stream) { PlayPreview(stream); };
    RunLabelPrinter(run);

    run.PrintMode = true;
    run.ShowPreview = nullptr;
    panel->Previewing = false;
    OutputDevice().SetOutputFileName(Folder() + QStringLiteral("card.pdf"));
    RunLabelPrinter(run);
    OutputDevice().SetOutputFileName(QString());
}

} // namespace fuzz
