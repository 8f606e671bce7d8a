// TPreviewForm: playing the recording's first page, the zoom buttons and clicks, the scrolling
// keys, the placement, help, and the program's own magnifier cursor and button pictures.
#include "printing/Prevue.h"

#include "report/RepPlayer.h"
#include "report/RepPreview.h"
#include "toolkit/Cursors.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/ImageControl.h"
#include "ui_Prevue.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {

// A magnifying glass: a round lens with a handle to the lower right, and an optional plus or
// minus in the lens. The lens centre is at (r + 2, r + 2) of a square of the given size.
QPixmap Magnifier(int size, int sign) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double r = size * 0.3;
    const QPointF centre(r + 2, r + 2);
    // The handle first, so the lens rim covers its end.
    p.setPen(QPen(Qt::black, size / 6.0, Qt::SolidLine, Qt::RoundCap));
    const double reach = r * 0.72;
    p.drawLine(centre + QPointF(reach, reach), QPointF(size - 3, size - 3));
    p.setPen(QPen(Qt::black, std::max(1.5, size / 16.0)));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(centre, r, r);
    if (sign != 0) {
        p.setPen(QPen(Qt::black, std::max(1.5, size / 14.0)));
        const double arm = r * 0.55;
        p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
        if (sign > 0) p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    }
    return pm;
}

// A sheet of paper, with arrows to its sides for the page-width button.
QPixmap PagePicture(bool widthArrows) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    const QRect page = widthArrows ? QRect(5, 2, 9, 15) : QRect(4, 1, 11, 17);
    p.drawRect(page);
    p.setPen(QColor(128, 128, 128));
    for (int y = page.top() + 3; y < page.bottom() - 1; y += 3)
        p.drawLine(page.left() + 2, y, page.right() - 2, y);
    if (widthArrows) {
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        const QPolygon left{{0, 10}, {3, 7}, {3, 13}};
        const QPolygon right{{19, 10}, {16, 7}, {16, 13}};
        p.drawPolygon(left);
        p.drawPolygon(right);
    }
    return pm;
}

} // namespace

QCursor TPreviewForm::MagnifierCursor() {
    const int size = 32;
    const int r = static_cast<int>(size * 0.3);
    return QCursor(Magnifier(size, 0), r + 2, r + 2);
}

TPreviewForm::TPreviewForm(QWidget* owner)
    : QDialog(owner), TComponentBase(nullptr), ui_(std::make_unique<Ui::TPreviewForm>()),
      owner_(owner) {
    ui_->setupUi(this);
    // System menu and maximise box, no minimise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    ScrollBox1 = ui_->ScrollBox1;
    Panel2 = ui_->Panel2;
    CloseButton = ui_->CloseButton;
    sbZoomIn = ui_->sbZoomIn;
    sbZoomOut = ui_->sbZoomOut;
    sbZoomPageWidth = ui_->sbZoomPageWidth;
    sbZoomPage = ui_->sbZoomPage;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;
    sbZoomIn->setIcon(QIcon(Magnifier(20, +1)));
    sbZoomOut->setIcon(QIcon(Magnifier(20, -1)));
    sbZoomPageWidth->setIcon(QIcon(PagePicture(true)));
    sbZoomPage->setIcon(QIcon(PagePicture(false)));
    for (QToolButton* b : {sbZoomIn, sbZoomOut, sbZoomPageWidth, sbZoomPage})
        b->setIconSize(QSize(20, 20));

    // The page area's own text shows in help mode only: its right button zooms out.
    const QString pageHelp = ScrollBox1->whatsThis();
    ScrollBox1->setWhatsThis(QString());
    WhatsThisMenu = CreateWhatsThisMenu(this);
    ScrollBox1->setWhatsThis(pageHelp);

    StreamPreview1 = new TStreamPreview(this);
    StreamPreview1->SetName(QStringLiteral("StreamPreview1"));
    StreamPreview1->SetStreamMode(smUser);
    StreamPreview1->SetScrollBox(ScrollBox1);
    StreamPreview1->SetZoomFactor(100.0);
    StreamPreview1->SetMarginPercent(2.5);
    StreamPreview1->SetShadowDepth(5);
    StreamPreview1->OnZoomChange = [this](QObject* sender) { StreamPreview1ZoomChange(sender); };
    StreamPreview1->OnPageChange = [this](QObject* sender) { StreamPreview1PageChange(sender); };
    StreamPrinter1 = new TStreamPrinter(this);
    StreamPrinter1->SetName(QStringLiteral("StreamPrinter1"));
    StreamPrinter1->SetStreamMode(smUser);

    connect(CloseButton, &QPushButton::clicked, this, &TPreviewForm::CloseButtonClick);
    connect(sbZoomIn, &QToolButton::clicked, this, &TPreviewForm::SBZoomInClick);
    connect(sbZoomOut, &QToolButton::clicked, this, &TPreviewForm::SBZoomOutClick);
    connect(sbZoomPageWidth, &QToolButton::clicked, this, &TPreviewForm::SBZoomPageWidthClick);
    connect(sbZoomPage, &QToolButton::clicked, this, &TPreviewForm::SBZoomPageClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TPreviewForm::HelpButtonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TPreviewForm::MouseHelpButtonClick);
    // Clicks on the grey area around the page; the page image gets its handler at activation.
    ScrollBox1->viewport()->installEventFilter(this);
    ScrollBox1->widget()->installEventFilter(this);
    // The window sees the arrow keys before the focused control does.
    qApp->installEventFilter(this);
    FormCreate();
}

TPreviewForm::~TPreviewForm() {
    qApp->removeEventFilter(this);
    // The preview is owned as a component and would go only after this part of the window;
    // free it now, while the handlers it may call and the scroll box are intact.
    StreamPreview1->OnZoomChange = nullptr;
    StreamPreview1->OnPageChange = nullptr;
    delete StreamPreview1;
    delete StreamPrinter1;
}

void TPreviewForm::SetStream(QIODevice* stream) {
    StreamPreview1->SetStream(stream);
    StreamPrinter1->SetStream(stream);
}

void TPreviewForm::FormCreate() {
    FirstActivation = true;
    RegisterCursor(MagnifyCursor, MagnifierCursor());
    ScrollBox1->viewport()->setCursor(CursorFor(MagnifyCursor));
}

void TPreviewForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activation work runs once the window is laid out and its event loop runs.
    QMetaObject::invokeMethod(this, &TPreviewForm::FormActivate, Qt::QueuedConnection);
}

void TPreviewForm::FormActivate() {
    if (!FirstActivation || !isVisible()) return;
    FirstActivation = false;
    if (Placement.Restore) Placement.Restore(this);
    StartPreview();
}

void TPreviewForm::StartPreview() {
    Guarded([this] {
        // The zoom is set while the preview is idle, so page 1 is played once, at the opening
        // zoom: nobody ever sees it at the 100 % the preview starts with.
        StreamPreview1->SetZoomFactor(OpeningZoom);
        StreamPreview1->Start();
        for (QObject* child : ScrollBox1->widget()->children()) {
            if (auto* image = qobject_cast<TImage*>(child)) {
                image->OnMouseDown = [this](QObject* sender, TMouseButton button, TShiftState shift,
                                            int x, int y) {
                    ScrollBox1MouseDown(sender, button, shift, x, y);
                };
            }
        }
    });
}

void TPreviewForm::Guarded(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        Dialogs().ShowMessage(ExceptionMessage(e), QStringLiteral("Prindle"), TMessageKind::Error);
    }
}

void TPreviewForm::StreamPreview1PageChange(QObject*) {
    setWindowTitle(
        QStringLiteral("Preview Page ") +
        QString::number(StreamPreview1->CurrentPage() - StreamPreview1->FirstPage() + 1) +
        QStringLiteral(" of ") + QString::number(StreamPreview1->PageCount()));
}

void TPreviewForm::StreamPreview1ZoomChange(QObject*) {
    if (StreamPreview1->JobActive()) StreamPreview1->RedrawPage();
    // At either end of the zoom range its button has nothing to do.
    sbZoomIn->setEnabled(StreamPreview1->ZoomFactor() < TStreamPreview::MaxZoom);
    sbZoomOut->setEnabled(StreamPreview1->ZoomFactor() > TStreamPreview::MinZoom);
}

void TPreviewForm::SBZoomInClick() {
    Guarded([this] { StreamPreview1->ZoomIn(); });
}

void TPreviewForm::SBZoomOutClick() {
    Guarded([this] { StreamPreview1->ZoomOut(); });
}

void TPreviewForm::SBZoomPageWidthClick() {
    Guarded([this] { StreamPreview1->SetZoomFactor(StreamPreview1->ZoomPageWidthFactor()); });
}

void TPreviewForm::SBZoomPageClick() {
    Guarded([this] { StreamPreview1->SetZoomFactor(StreamPreview1->ZoomPageFactor()); });
}

void TPreviewForm::ScrollBox1MouseDown(QObject*, TMouseButton Button, TShiftState Shift, int, int) {
    // The second press of a double click arrives twice; it zooms once.
    if (Shift.testFlag(ssDouble)) return;
    if (Button == mbLeft)
        SBZoomInClick();
    else
        SBZoomOutClick();
}

void TPreviewForm::FormKeyDown(int& Key, TShiftState) {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    if (Key == VK_UP) {
        bar->setValue(std::max(0, bar->value() - bar->singleStep()));
        Key = 0;
    } else if (Key == VK_DOWN) {
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->singleStep()));
        Key = 0;
    }
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            int key = TControl::VirtualKey(static_cast<QKeyEvent*>(event));
            const int pressed = key;
            FormKeyDown(key, TControl::ShiftOf(static_cast<QKeyEvent*>(event)->modifiers(), {}));
            if (pressed != 0 && key == 0) return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress &&
               (watched == ScrollBox1->viewport() || watched == ScrollBox1->widget())) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        ScrollBox1MouseDown(ScrollBox1,
                            mouse->button() == Qt::LeftButton    ? mbLeft
                            : mouse->button() == Qt::RightButton ? mbRight
                                                                 : mbMiddle,
                            TControl::ShiftOf(mouse->modifiers(), mouse->buttons()), p.x(), p.y());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::CloseButtonClick() {
    close();
}

void TPreviewForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TPreviewForm::FormClose() {
    if (Placement.Save) Placement.Save(this);
    // The page bitmap goes; the stream stays with the print run, which frees it.
    if (StreamPreview1->JobActive()) StreamPreview1->Finish();
}

void TPreviewForm::HelpButtonClick() {
    THelpWindow::Of(owner_ ? owner_ : this)->ShowContext(HelpContext);
}

void TPreviewForm::MouseHelpButtonClick() {
    StartWhatsThisMode();
}

void TPreviewForm::WhatsthisMenuItemClick() {
    if (QAction* entry = WhatsThisMenu->findChild<QAction*>(QStringLiteral("Whatsthis")))
        entry->trigger();
}
