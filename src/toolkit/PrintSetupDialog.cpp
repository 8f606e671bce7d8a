// TPrintSetupDialog: printer list, the chosen printer's properties, its papers.
#include "toolkit/PrintSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Codes of 0 or less never match by code. Two papers with different codes still match when their
// sizes agree, e.g. 210 x 297 and 210.4 x 296.8 mm.
bool SamePaper(const TPaperChoice& a, const TPaperChoice& b) {
    if (a.Code > 0 && a.Code == b.Code) return true;
    // Sizes without a code, or named differently by two printers, match by size.
    return std::abs(a.WidthMM - b.WidthMM) < 1.0 && std::abs(a.LengthMM - b.LengthMM) < 1.0;
}

// The value labels are read-only but selectable and wrap long text. Each is named so it can be
// found by objectName.
QLabel* ValueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

TPrintSetupDialog::TPrintSetupDialog(const TPrintSetup& setup, QWidget* parent)
    : QDialog(parent), printers_(setup.Printers) {
    setObjectName(QStringLiteral("PrintSetupDialog"));
    setWindowTitle(QStringLiteral("Print Setup"));

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    PrinterCombo = new QComboBox(printerBox);
    PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
    StatusLabel = ValueLabel(printerBox, "StatusLabel");
    TypeLabel = ValueLabel(printerBox, "TypeLabel");
    WhereLabel = ValueLabel(printerBox, "WhereLabel");
    CommentLabel = ValueLabel(printerBox, "CommentLabel");
    auto* printerForm = new QFormLayout(printerBox);
    // The buddy lets the label's mnemonic move focus to the printer list.
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), printerBox);
    nameLabel->setBuddy(PrinterCombo);
    printerForm->addRow(nameLabel, PrinterCombo);
    printerForm->addRow(QStringLiteral("Status:"), StatusLabel);
    printerForm->addRow(QStringLiteral("Type:"), TypeLabel);
    printerForm->addRow(QStringLiteral("Where:"), WhereLabel);
    printerForm->addRow(QStringLiteral("Comment:"), CommentLabel);

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    PaperCombo = new QComboBox(paperBox);
    PaperCombo->setObjectName(QStringLiteral("PaperCombo"));
    auto* paperForm = new QFormLayout(paperBox);
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), paperBox);
    sizeLabel->setBuddy(PaperCombo);
    paperForm->addRow(sizeLabel, PaperCombo);

    auto* buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    Cancelbutton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    Cancelbutton->setObjectName(QStringLiteral("Cancelbutton"));
    // The dialog only closes here. It never changes a setup itself; the caller reads the choice
    // through ApplyTo.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(paperBox);
    layout->addWidget(buttons);

    // The current printer and paper, when the list still holds them.
    int current = -1;
    for (int i = 0; i < printers_.size(); ++i) {
        PrinterCombo->addItem(printers_[i].Name);
        // A PDF-file setup picks the first PDF-file entry, whatever its name. Any other setup
        // picks the first non-PDF entry with the same name, and only the first match counts.
        const bool match = setup.ToPdfFile ? printers_[i].IsPdfFile
                                           : !printers_[i].IsPdfFile &&
                                                 printers_[i].Name == setup.PrinterName;
        if (match && current < 0) current = i;
    }
    // paper_ is seeded before a printer is shown, so ShowPrinter can pick the same paper on the
    // chosen printer.
    paper_.Code = setup.PaperSize;
    paper_.WidthMM = setup.PaperWidthMM;
    paper_.LengthMM = setup.PaperLengthMM;
    // With no printers, OK stays disabled, since ApplyTo would have nothing to write.
    OKButton->setEnabled(!printers_.isEmpty());
    // Both connections are made after filling the list. The first addItem already moves the index
    // to 0, and that must not run ShowPrinter before paper_ is seeded.
    connect(PrinterCombo, &QComboBox::currentIndexChanged, this, &TPrintSetupDialog::ShowPrinter);
    // A paper the user picks becomes paper_, so switching printers tries to keep it.
    connect(PaperCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const TPrinterChoice* printer = SelectedPrinter();
        if (printer && index >= 0 && index < printer->Papers.size())
            paper_ = printer->Papers[index];
    });
    // If nothing matched, the first printer is shown. Setting index 0 emits no signal when it is
    // already current, hence the direct ShowPrinter call. With an empty list the index stays -1
    // and nothing is shown.
    PrinterCombo->setCurrentIndex(current >= 0 ? current : 0);
    if (PrinterCombo->currentIndex() >= 0) ShowPrinter(PrinterCombo->currentIndex());
}

const TPrinterChoice* TPrintSetupDialog::SelectedPrinter() const {
    const int i = PrinterCombo->currentIndex();
    // Returns nullptr when the list is empty or nothing is selected.
    return i >= 0 && i < printers_.size() ? &printers_[i] : nullptr;
}

void TPrintSetupDialog::ShowPrinter(int index) {
    if (index < 0 || index >= printers_.size()) return;
    const TPrinterChoice& p = printers_[index];
    StatusLabel->setText(p.Status);
    TypeLabel->setText(p.Type);
    WhereLabel->setText(p.Where);
    CommentLabel->setText(p.Comment);

    const TPaperChoice keep = paper_;
    // The blocker keeps clear() and addItem() from running the paper lambda. That lambda would
    // overwrite paper_ with this printer's first paper before the kept one is looked for.
    const QSignalBlocker block(PaperCombo);
    PaperCombo->clear();
    int chosen = -1;
    for (int i = 0; i < p.Papers.size(); ++i) {
        PaperCombo->addItem(p.Papers[i].Name);
        if (chosen < 0 && SamePaper(p.Papers[i], keep)) chosen = i;
    }
    // With no match, the printer's default paper is used when it is in range, else the first: a
    // default of 5 with 3 papers gives 0.
    if (chosen < 0) chosen = p.DefaultPaper < p.Papers.size() ? p.DefaultPaper : 0;
    if (!p.Papers.isEmpty()) {
        PaperCombo->setCurrentIndex(chosen);
        // paper_ is set here directly because the blocker suppressed the signal.
        paper_ = p.Papers[chosen];
    }
}

// With no printer the setup is left untouched. A PDF-file entry clears the printer name, and the
// paper fields change only when a paper is selected.
void TPrintSetupDialog::ApplyTo(TPrintSetup& setup) const {
    const TPrinterChoice* printer = SelectedPrinter();
    if (!printer) return;
    setup.ToPdfFile = printer->IsPdfFile;
    setup.PrinterName = printer->IsPdfFile ? QString() : printer->Name;
    const int i = PaperCombo->currentIndex();
    if (i >= 0 && i < printer->Papers.size()) {
        const TPaperChoice& paper = printer->Papers[i];
        setup.PaperSize = paper.Code;
        setup.PaperWidthMM = paper.WidthMM;
        setup.PaperLengthMM = paper.LengthMM;
    }
}
