// TPrinterReport: a job on the output device, page by page.
#include "report/RepPrinter.h"

#include "report/RepDevice.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"

// A report freed mid-job is first aborted, so Finish takes the abort path: no footer is printed
// and the device document is aborted rather than ended. Errors from Finish are dropped because a
// destructor must not throw.
TPrinterReport::~TPrinterReport() {
    // A report freed in the middle of a job leaves no document open behind it.
    if (JobActive()) {
        Abort();
        try {
            Finish();
        } catch (...) {
        }
    }
}

TCanvas& TPrinterReport::Canvas() {
    // The canvas is only handed out while the device has a document open; otherwise this throws.
    if (!OutputDevice().Printing()) throw Exception(RepMsg::CanvasNotActive);
    return OutputDevice().Canvas();
}

void TPrinterReport::Start() {
    TOutputDevice& device = OutputDevice();
    // With no printer installed the job never starts: a message is shown and BeforePrint and
    // AfterPrint are not fired.
    if (!device.HasPrinters()) {
        Dialogs().ShowMessage(RepMsg::NoPrinters, QStringLiteral("Error"), TMessageKind::Error);
        return;
    }
    if (JobActive()) throw Exception(RepMsg::AlreadyPrinting);
    NoteStartTime();
    SetAbortedFlag(false);
    SetCurrentPage(0);
    DoBeforePrint();
    if (!device.StartDocument(Title())) {
        // The user declined to name the PDF file: the job ends before it began.
        SetAbortedFlag(true);
        DoAfterPrint();
        return;
    }
    // If any setup step throws, the font hook, the job flag and the device document are undone
    // before the exception goes on, so no half-open job remains.
    try {
        HookFontChange();
        MeasureAndApplyMargins();
        SetJobActive(true);
        ClearClipStack();
        ResetDrawingState();
        SetCurrentPage(1);
        ComputeSkipPage();
        // Page 1 is begun on the device only when it is not skipped.
        if (!SkipPage()) device.PageChange(true);
        UpdateStatus();
    } catch (...) {
        UnhookFontChange();
        SetJobActive(false);
        device.AbortDocument();
        throw;
    }
    if (!Aborted()) {
        DoNewPage();
        DoPrintHeader();
    }
}

void TPrinterReport::NewPage() {
    // The footer belongs to the page being left, so it runs before the page number advances.
    DoPrintFooter();
    RequireJob();
    AdvancePage();
    OutputDevice().PageChange(!SkipPage());
    MeasureAndApplyMargins();
    DoNewPage();
    DoPrintHeader();
}

void TPrinterReport::Finish() {
    if (!JobActive()) return;
    TOutputDevice& device = OutputDevice();
    try {
        if (!Aborted()) DoPrintFooter();
        UnhookFontChange();
        ClearFontCache();
        ClearClipStack();
        if (Aborted())
            device.AbortDocument();
        else
            device.EndDocument();
    } catch (...) {
        // A failure still aborts an open document, ends the job and fires AfterPrint before the
        // exception is rethrown. An error from that abort is dropped so it cannot replace the
        // first one.
        if (device.Printing()) {
            try {
                device.AbortDocument();
            } catch (...) {
            }
        }
        SetJobActive(false);
        DoAfterPrint();
        throw;
    }
    SetJobActive(false);
    DoAfterPrint();
}
