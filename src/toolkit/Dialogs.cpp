// The dialog seam and its Qt implementation.
#include "toolkit/Dialogs.h"

#include "toolkit/FontDialog.h"
#include "toolkit/GdiObjects.h"
#include "toolkit/PrintSetupDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

namespace {
// Built on first call and kept for the program's lifetime; used whenever no other service is
// installed.
TQtDialogService& RealService() {
    static TQtDialogService service;
    return service;
}
// Not owned; the caller keeps it alive while installed.
TDialogService* installed = nullptr;

// The active window becomes the parent, so a box opens over it; with no active window the dialog
// has no parent and opens as its own top-level window.
QWidget* DialogOwner() { return QApplication::activeWindow(); }
} // namespace

TDialogService& Dialogs() { return installed ? *installed : RealService(); }

void InstallDialogService(TDialogService* service) { installed = service; }

int TQtDialogService::AskYesNoCancel(const QString& text, const QString& caption) {
    // Escape or closing the box yields Cancel (the box's escape button), which the default branch
    // maps to mrCancel along with anything unexpected.
    switch (QMessageBox::question(DialogOwner(), caption, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

bool TQtDialogService::AskYesNo(const QString& text, const QString& caption) {
    // Any answer other than Yes, including closing the box, counts as false.
    return QMessageBox::question(DialogOwner(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void TQtDialogService::ShowMessage(const QString& text, const QString& caption, TMessageKind kind) {
    // Information is the fallback for any kind not named below.
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == TMessageKind::Warning) icon = QMessageBox::Warning;
    if (kind == TMessageKind::Error) icon = QMessageBox::Critical;
    if (kind == TMessageKind::Confirmation) icon = QMessageBox::Question;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, DialogOwner());
    box.exec();
}

void TQtDialogService::Beep() { QApplication::beep(); }

QString QtFilterOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Pairs are read two at a time; a trailing name without masks is dropped, and an empty filter
    // yields an empty string. Example: "Card files (*.PRD)|*.PRD|All files (*.*)|*.*" gives "Card
    // files (*.PRD);;All files (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        // Qt separates masks by spaces, so "*.a;*.b" becomes "*.a *.b".
        const QString masks = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!name.contains(QLatin1Char('('))) name += QStringLiteral(" (%1)").arg(masks);
        else name = name.left(name.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (%1)").arg(masks);
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

static QFileDialog* MakeFileDialog(const TFileDialogOptions& o) {
    // Returned on the heap; each caller owns it through a unique_ptr.
    auto* d = new QFileDialog(DialogOwner(), o.Title, o.InitialDir, QtFilterOf(o.Filter));
    d->setOption(QFileDialog::DontUseNativeDialog, false);
    // File masks match any letter case (Qt's default), as the names on disk may be in either.
    d->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    // Qt appends the suffix when the user types a name without one.
    if (!o.DefaultExt.isEmpty()) d->setDefaultSuffix(o.DefaultExt);
    if (!o.FileName.isEmpty()) d->selectFile(o.FileName);
    return d;
}

std::optional<QString> TQtDialogService::OpenFileName(const TFileDialogOptions& o) {
    std::unique_ptr<QFileDialog> d(MakeFileDialog(o));
    d->setAcceptMode(QFileDialog::AcceptOpen);
    // With FileMustExist the user can only pick an existing file; otherwise any typed name is
    // accepted.
    d->setFileMode(o.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Cancel and an empty selection both give nullopt; only the first selected file is returned.
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return std::nullopt;
    return d->selectedFiles().first();
}

std::optional<QString> TQtDialogService::SaveFileName(const TFileDialogOptions& o) {
    std::unique_ptr<QFileDialog> d(MakeFileDialog(o));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negation of OverwritePrompt, so false here asks before overwriting.
    d->setOption(QFileDialog::DontConfirmOverwrite, !o.OverwritePrompt);
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return std::nullopt;
    return d->selectedFiles().first();
}

bool TQtDialogService::ChooseFont(TFont& font, const TFontDialogOptions& options) {
    // The lambda supplies how the font dialog is run, here modally with exec.
    return ExecuteFontDialog(font, options, DialogOwner(),
                             [](TFontDialog& dialog) { return dialog.exec(); });
}

bool TQtDialogService::ChooseColor(TColor& color) {
    const QColor c = QColorDialog::getColor(ToQColor(color), DialogOwner());
    // getColor returns an invalid colour on cancel; `color` is then left as it was.
    if (!c.isValid()) return false;
    color = FromQColor(c);
    return true;
}

int TQtDialogService::ExecModal(QDialog& form) { return form.exec(); }

namespace {

// Printer dialogs open centred across the screen and a third of the way down.
void PlacePrinterDialog(QDialog& dialog) {
    // The dialog is sized first so its width and height are final before it is placed. Example: a
    // 1920×1080 screen at (0,0) and a 600×450 dialog give position (660, 210).
    dialog.adjustSize();
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    // With no screen at all the dialog keeps Qt's own placement.
    if (!screen) return;
    const QRect area = screen->geometry();
    dialog.move(area.x() + (area.width() - dialog.width()) / 2,
                area.y() + (area.height() - dialog.height()) / 3);
}

void SetupToPrinter(const TPrintSetup& s, QPrinter& printer) {
    // Only one of the output file and the printer name is applied; the other field is ignored.
    if (s.ToPdfFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s.OutputFileName);
    } else {
        printer.setPrinterName(s.PrinterName);
    }
    QPageSize size;
    // The paper code is looked up as a Windows paper id; an unknown code gives an invalid size, so
    // the millimetre size below is tried next.
    if (s.PaperSize > 0) size = QPageSize(QPageSize::id(s.PaperSize));
    if (!size.isValid() && s.PaperWidthMM > 0 && s.PaperLengthMM > 0)
        size = QPageSize(QSizeF(s.PaperWidthMM, s.PaperLengthMM), QPageSize::Millimeter);
    if (size.isValid()) printer.setPageSize(size);
    printer.setPageOrientation(s.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A copy count of zero or below is raised to one.
    printer.setCopyCount(std::max(1, s.Copies));
    printer.setCollateCopies(s.Collate);
    // Any Duplex value other than 1 or 2 means one-sided.
    printer.setDuplex(s.Duplex == 1   ? QPrinter::DuplexLongSide
                      : s.Duplex == 2 ? QPrinter::DuplexShortSide
                                      : QPrinter::DuplexNone);
}

void PrinterToSetup(QPrinter& printer, TPrintSetup& s) {
    s.ToPdfFile = printer.outputFormat() == QPrinter::PdfFormat;
    // Only the field for the chosen output is updated; the other keeps its earlier value.
    if (s.ToPdfFile) s.OutputFileName = printer.outputFileName();
    else s.PrinterName = printer.printerName();
    const QPageLayout layout = printer.pageLayout();
    s.Landscape = layout.orientation() == QPageLayout::Landscape;
    const QPageSize size = layout.pageSize();
    // The code is 0 for a size without a Windows id, while the millimetre size is stored in every
    // case, so `SetupToPrinter` can rebuild it either way.
    s.PaperSize = size.windowsId();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    s.PaperWidthMM = mm.width();
    s.PaperLengthMM = mm.height();
    s.Copies = printer.copyCount();
    s.Collate = printer.collateCopies();
    s.Duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 1
               : printer.duplex() == QPrinter::DuplexShortSide ? 2
                                                               : 0;
}

// Trims Qt's print dialog to what the job uses and starts it on the current printer. Hidden:
// the printer properties (paper, orientation, margins, pages per sheet: the card grid is fixed
// on the paper), the page range and page set, reverse order and colour mode. With the PDF
// printer current the dialog starts on its file entry, and the file field offers the setup's
// PDF file, also when the user switches to it, instead of Qt's own print.pdf. Qt fills the
// dialog when it shows, so all this happens then.
class TPrintDialogTrimmer : public QObject {
public:
    // Parented to the dialog, so Qt deletes it together with the dialog.
    TPrintDialogTrimmer(QPrintDialog& dialog, const TPrintSetup& setup)
        : QObject(&dialog), dialog_(dialog), toFile_(setup.ToPdfFile),
          fileName_(setup.OutputFileName) {
        dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, false);
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Trimming is deferred to the event loop so that it runs after Qt has filled the dialog
        // for this showing; it runs again each time the dialog is shown.
        if (watched == &dialog_ && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { Trim(); });
        // Returning false lets the Show event continue to Qt.
        return false;
    }

private:
    void Trim() {
        // The widgets are found by the object names Qt gives them inside its print dialog; if
        // either is missing, the steps that need it are skipped.
        auto* printers = dialog_.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog_.findChild<QLineEdit*>(QStringLiteral("filename"));
        // The file entry comes last.
        if (printers && toFile_ && printers->count() > 0)
            printers->setCurrentIndex(printers->count() - 1);
        HideUnused();
        if (!printers || !file) return;
        OfferFile(file);
        // Trim runs on every show, so the flag keeps the handler from being connected more than
        // once.
        if (!connected_) {
            // Runs after Qt's own handler, which shows the printer's options again and fills
            // the file field when the file entry is chosen.
            connect(printers, &QComboBox::currentIndexChanged, file, [this, file] {
                HideUnused();
                OfferFile(file);
            });
            connected_ = true;
        }
    }
    void HideUnused() {
        for (const char* name : {"properties", "gbPrintRange", "reverse", "colorMode"})
            if (QWidget* w = dialog_.findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
    }
    void OfferFile(QLineEdit* file) {
        // With no setup file name, Qt's own default file name is left in place.
        if (fileName_.isEmpty()) return;
        // The field is only filled while it is enabled, that is while the file entry is current,
        // and only when it differs, so setting it does not overwrite the same text again.
        if (file->isEnabled() && file->text() != fileName_) file->setText(fileName_);
    }

    QPrintDialog& dialog_;
    bool toFile_;
    QString fileName_;
    bool connected_ = false;
};

} // namespace

bool TQtDialogService::PrintDialog(TPrintSetup& setup) {
    // Settings go into the printer before the dialog is built, so the dialog opens showing them.
    QPrinter printer(QPrinter::HighResolution);
    SetupToPrinter(setup, printer);
    QPrintDialog dialog(&printer, DialogOwner());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // Parented to the dialog, so no delete is needed here.
    new TPrintDialogTrimmer(dialog, setup); // owned by the dialog
    PlacePrinterDialog(dialog);
    // On cancel the setup is left exactly as it was passed in.
    if (dialog.exec() != QDialog::Accepted) return false;
    // Copies the user's choices back only after acceptance.
    PrinterToSetup(printer, setup);
    return true;
}

bool TQtDialogService::PrinterSetupDialog(TPrintSetup& setup) {
    TPrintSetupDialog dialog(setup, DialogOwner());
    PlacePrinterDialog(dialog);
    // As with the print dialog, the setup changes only when the user accepts.
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.ApplyTo(setup);
    return true;
}
