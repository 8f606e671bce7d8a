// TSelectSpecificLabels: the sheet picture, clicking cards on and off, printer, sheets and OK.
#include "printing/Selectsl.h"

#include "report/RepDevice.h"
#include "report/RepPrinter.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Numbers.h"
#include "toolkit/PaintBox.h"
#include "ui_Selectsl.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace {

// A length of the sheet in picture pixels, truncated.
int PicturePixels(float inches) {
    // PictureScale is 0.2 × 96 = 19.2 pixels per inch, so a margin of 0.75 inch gives 14.4,
    // truncated to 14 pixels.
    return num::Trunc(inches * TSelectSpecificLabels::PictureScale);
}

} // namespace

// The widgets come from the generated form, and the dialog gets its own printer report. A key
// filter is installed across the whole application. FormCreate runs last, because it needs
// PrinterLabel already bound to centre the dialog and show the printer name.
TSelectSpecificLabels::TSelectSpecificLabels(QWidget* mainWindow, TBaseReport& mainReport)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TSelectSpecificLabels>()),
      mainWindow_(mainWindow), mainReport_(mainReport) {
    ui_->setupUi(this);
    Label1 = ui_->Label1;
    PaintBox1 = ui_->PaintBox1;
    SelectAll = ui_->SelectAll;
    Selectnone = ui_->Selectnone;
    Label2 = ui_->Label2;
    PrinterLabel = ui_->PrinterLabel;
    PrinterSetupButton = ui_->PrinterSetupButton;
    Label5 = ui_->Label5;
    Label3 = ui_->Label3;
    Label4 = ui_->Label4;
    pages = ui_->pages;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;

    // Owned by the dialog's own object tree: freed with the dialog.
    PrinterReport1 = new TPrinterReport();
    // Parenting to the dialog makes Qt delete the report with the dialog, so no explicit delete is
    // needed.
    PrinterReport1->setParent(this);
    PrinterReport1->SetName(QStringLiteral("PrinterReport1"));
    PrinterReport1->SetTitle(QStringLiteral("Report"));

    PaintBox1->OnPaint = [this](QObject*) { PaintBox1Paint(); };
    PaintBox1->OnMouseDown = [this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        PaintBox1MouseDown(button, x, y);
    };
    connect(SelectAll, &QPushButton::clicked, this, &TSelectSpecificLabels::SelectAllClick);
    connect(Selectnone, &QPushButton::clicked, this, &TSelectSpecificLabels::SelectnoneClick);
    connect(PrinterSetupButton, &QPushButton::clicked, this,
            &TSelectSpecificLabels::PrinterSetupButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &TSelectSpecificLabels::OKbuttonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TSelectSpecificLabels::CancelButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TSelectSpecificLabels::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this,
            &TSelectSpecificLabels::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    // Either mouse button toggles a card, so the picture has no menu (help mode still explains
    // it).
    PaintBox1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Key preview: the form sees Enter and Escape before the control that has the focus.
    qApp->installEventFilter(this);
    // The dialog is grown to at least its size hint, but never shrunk below its designed size.
    resize(sizeHint().expandedTo(size()));
    FormCreate();
}

TSelectSpecificLabels::~TSelectSpecificLabels() {
    // The filter was installed on qApp, which outlives the dialog. Leaving it installed would send
    // later key presses to a destroyed object.
    qApp->removeEventFilter(this);
}

void TSelectSpecificLabels::FormCreate() {
    CenterOverWindow(this, mainWindow_);
    UpdatePrinterLabel();
}

void TSelectSpecificLabels::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing recomputes the card rectangles and asks for a repaint.
    FormActivate();
}

void TSelectSpecificLabels::FormActivate() {
    DetermineRectangles();
    PaintBox1->update();
}

void TSelectSpecificLabels::DetermineRectangles() {
    // With the default values: left0 = 10 + 14 = 24, top0 = 10 + trunc(9.6) = 19, columnStep and
    // width = trunc(67.2) = 67, rowStep and height = trunc(38.4) = 38. So card 1 spans x 91–158
    // and card 9 ends at y = 19 + 4×38 + 38 = 209.
    const int left0 = PictureOffset + PicturePixels(LeftMargin);
    const int top0 = PictureOffset + PicturePixels(TopMargin);
    const int columnStep = PicturePixels(HorizontalPitch);
    const int rowStep = PicturePixels(VerticalPitch);
    const int width = PicturePixels(CardWidth);
    const int height = PicturePixels(CardHeight);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const int index = r * Columns + c;
            // If Rows or Columns are raised past ten positions, the extra indices are skipped
            // rather than written outside CardRects.
            if (index >= static_cast<int>(CardRects.size())) continue;
            const int left = left0 + c * columnStep;
            const int top = top0 + r * rowStep;
            CardRects[index] = {left, top, left + width, top + height};
        }
}

// The white page is drawn first and each card on top of it: red when its position prints, white
// otherwise. The page box is 10..173 by 10..221 pixels by default.
void TSelectSpecificLabels::PaintBox1Paint() {
    TCanvas* canvas = PaintBox1->Canvas();
    if (!canvas) return;
    canvas->Brush().SetColor(clWhite);
    canvas->Brush().SetStyle(bsSolid);
    canvas->Rectangle(PictureOffset, PictureOffset, PictureOffset + PicturePixels(PageWidth),
                      PictureOffset + PicturePixels(PageHeight));
    for (size_t i = 0; i < Positions.size(); ++i)
        FillLabelRect(CardRects[i], Positions[i]);
}

void TSelectSpecificLabels::FillLabelRect(const TRect& rect, bool on) {
    // Drawing happens only inside the paint box's paint; elsewhere ask for a repaint.
    TCanvas* canvas = PaintBox1->Canvas();
    // Outside a paint there is no canvas. Only the card's area is invalidated, and the next paint
    // redraws every card from Positions.
    if (!canvas) {
        PaintBox1->update(rect.ToQRect());
        return;
    }
    canvas->Brush().SetStyle(bsSolid);
    canvas->Brush().SetColor(on ? clRed : clWhite);
    canvas->Rectangle(rect);
}

void TSelectSpecificLabels::RepaintCard(int index) {
    FillLabelRect(CardRects[index], Positions[index]);
}

// Either button toggles the first card whose rectangle holds the point. A click on the margins or
// the page changes nothing.
void TSelectSpecificLabels::PaintBox1MouseDown(TMouseButton, int x, int y) {
    for (size_t i = 0; i < CardRects.size(); ++i) {
        if (!CardRects[i].Contains(x, y)) continue;
        Positions[i] = !Positions[i];
        RepaintCard(static_cast<int>(i));
        return;
    }
}

void TSelectSpecificLabels::SelectAllClick() {
    for (size_t i = 0; i < Positions.size(); ++i) {
        Positions[i] = true;
        RepaintCard(static_cast<int>(i));
    }
}

void TSelectSpecificLabels::SelectnoneClick() {
    for (size_t i = 0; i < Positions.size(); ++i) {
        Positions[i] = false;
        RepaintCard(static_cast<int>(i));
    }
}

QString TSelectSpecificLabels::SelectedPrinterText() {
    TOutputDevice& device = OutputDevice();
    if (!device.HasPrinters()) return QStringLiteral("No printer is installed");
    return device.SelectedPrinterText();
}

void TSelectSpecificLabels::UpdatePrinterLabel() {
    PrinterLabel->setText(SelectedPrinterText());
}

void TSelectSpecificLabels::PrinterSetupButtonClick() {
    PrinterReport1->ShowPrinterSetupDialog();
    UpdatePrinterLabel();
}

void TSelectSpecificLabels::OKbuttonClick() {
    // With no card selected, a message is shown and the dialog stays open.
    const bool any = std::any_of(Positions.begin(), Positions.end(), [](bool on) { return on; });
    if (any)
        done(mrOk);
    else
        Dialogs().ShowMessage(QStringLiteral("You must select at least one card to print"),
                              QStringLiteral("Information"), TMessageKind::Information);
    // These two lines run on both branches. The main report therefore takes portrait and the spin
    // box's sheet count even when the dialog stays open.
    mainReport_.SetOrientation(poPortrait);
    mainReport_.SetCopies(pages->value());
}

void TSelectSpecificLabels::CancelButtonClick() {
    done(mrCancel);
}

void TSelectSpecificLabels::reject() {
    CancelButtonClick();
}

void TSelectSpecificLabels::FormKeyDown(int& Key, TShiftState) {
    // Enter acts as OK and Escape as Cancel. Setting Key to 0 tells eventFilter that the form
    // consumed the key.
    if (Key == VK_RETURN) {
        Key = 0;
        OKbuttonClick();
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        CancelButtonClick();
    }
}

// The filter sees every key press in the application. It acts only on presses aimed at widgets in
// this visible window. It swallows a press only when FormKeyDown zeroed it, so other keys still
// reach the focused control.
bool TSelectSpecificLabels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !isVisible()) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    int key = TControl::VirtualKey(ke);
    if (key == 0) return false;
    FormKeyDown(key, TControl::ShiftOf(ke->modifiers(), Qt::NoButton));
    return key == 0; // the form used the key
}

void TSelectSpecificLabels::HelpbuttonClick() {
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TSelectSpecificLabels::MouseHelpButtonClick() {
    StartWhatsThisMode();
}

bool DoPageSetup(QWidget* mainWindow, TCardPositions& positions, TBaseReport& mainReport) {
    // The dialog edits a copy of the positions. The caller's array is overwritten only on mrOk, so
    // Cancel or Escape leave it untouched.
    TSelectSpecificLabels dialog(mainWindow, mainReport);
    dialog.Positions = positions;
    if (Dialogs().ExecModal(dialog) != mrOk) return false;
    positions = dialog.Positions;
    return true;
}
