// TPrintSetupDialog: the "Print Setup" dialog that chooses the printer and its paper.
//
// It offers only what reaches the printed sheet: the printer, with what the system tells of
// it, and the paper that printer takes. Orientation (the sheet always prints portrait),
// margins and pages per sheet (the card grid is fixed on the paper) are left out.
#pragma once

#include "toolkit/Dialogs.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TPrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    // Shows setup's printers with setup's printer and paper chosen.
    explicit TPrintSetupDialog(const TPrintSetup& setup, QWidget* parent = nullptr);

    QComboBox* PrinterCombo;
    QLabel* StatusLabel;
    QLabel* TypeLabel;
    QLabel* WhereLabel;
    QLabel* CommentLabel;
    QComboBox* PaperCombo;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;

    // The printer shown, and the choice written into a setup.
    const TPrinterChoice* SelectedPrinter() const;
    void ApplyTo(TPrintSetup& setup) const;

private:
    void ShowPrinter(int index);

    QList<TPrinterChoice> printers_;
    TPaperChoice paper_; // kept across printers when the next one takes it too
};
