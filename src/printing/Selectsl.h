// TSelectSpecificLabels: the "Print Cards" dialog that picks the card positions and sheet count.
#pragma once

#include "toolkit/Components.h"
#include "toolkit/Types.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class TBaseReport;
class TPaintBox;
class TPrinterReport;
namespace Ui {
class TSelectSpecificLabels;
}

// Ten Booleans, one per card position of a sheet; index = row * 2 + column.
using TCardPositions = std::array<bool, 10>;

class TSelectSpecificLabels : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 2020;
    // One inch of the sheet in picture pixels: a fifth of the screen's 96 pixels per inch.
    static constexpr double PictureScale = 0.2 * 96;
    // Where the sheet starts in the picture, from its left and top edge.
    static constexpr int PictureOffset = 10;

    // mainReport: the report whose Orientation and Copies the dialog sets when it is confirmed.
    TSelectSpecificLabels(QWidget* mainWindow, TBaseReport& mainReport);
    ~TSelectSpecificLabels() override;

    // The sheet the picture shows, in inches (always the plain values, without the nudges).
    float CardHeight = 2.0f;
    float CardWidth = 3.5f;
    int Columns = 2;
    int Rows = 5;
    float TopMargin = 0.5f;
    float LeftMargin = 0.75f;
    float HorizontalPitch = 3.5f;
    float VerticalPitch = 2.0f;
    float PageWidth = 8.5f;
    float PageHeight = 11.0f;
    // Which positions print; the dialog's own copy until it is confirmed.
    TCardPositions Positions{};
    // The card rectangles in picture pixels, by position index.
    std::array<TRect, 10> CardRects{};

    QLabel* Label1;
    TPaintBox* PaintBox1;
    QPushButton* SelectAll;
    QPushButton* Selectnone;
    QLabel* Label2;
    QLabel* PrinterLabel;
    QPushButton* PrinterSetupButton;
    QLabel* Label5;
    QLabel* Label3;
    QLabel* Label4;
    QSpinBox* pages;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;
    // Gives the dialog its own way to the shared printer.
    TPrinterReport* PrinterReport1;

    void FormCreate();
    void FormActivate();
    void DetermineRectangles();
    void PaintBox1Paint();
    void FillLabelRect(const TRect& rect, bool on);
    void PaintBox1MouseDown(TMouseButton button, int x, int y);
    void SelectAllClick();
    void SelectnoneClick();
    void PrinterSetupButtonClick();
    void OKbuttonClick();
    void CancelButtonClick();
    void FormKeyDown(int& Key, TShiftState Shift);
    void HelpbuttonClick();
    void MouseHelpButtonClick();

    // The label's text for the selected printer.
    static QString SelectedPrinterText();

    // Closing the window any other way is Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdatePrinterLabel();
    void RepaintCard(int index);

    std::unique_ptr<Ui::TSelectSpecificLabels> ui_;
    QWidget* mainWindow_;
    TBaseReport& mainReport_;
};

// Shows the "Print Cards" dialog for a print. When the user confirms, the chosen positions are
// copied into `positions`, the number of sheets is left in mainReport's Copies and the result
// is true; otherwise `positions` stays as it was and the result is false.
bool DoPageSetup(QWidget* mainWindow, TCardPositions& positions, TBaseReport& mainReport);
