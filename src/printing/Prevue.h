// TPreviewForm: the preview window that shows the first sheet of a recorded print run, with
// zoom buttons, zooming clicks, scrolling keys and a placement kept between showings.
#pragma once

#include "toolkit/Components.h"

#include <QDialog>
#include <functional>
#include <memory>

class QFrame;
class QIODevice;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class TStreamPreview;
class TStreamPrinter;
namespace Ui {
class TPreviewForm;
}

// Where a window keeps its size and position between showings. The program points these at
// its INI file; without them nothing is stored and the window opens where it was put.
struct TPlacementHooks {
    std::function<void(QWidget*)> Restore;
    std::function<void(QWidget*)> Save;
};

class TPreviewForm : public QDialog, public TComponentBase {
    Q_OBJECT
public:
    static constexpr int HelpContext = 2039;
    // The number of the magnifier cursor in the screen's cursor table.
    static constexpr int MagnifyCursor = -17;
    // The zoom the page shows at once the window is up.
    static constexpr double OpeningZoom = 130.0;

    explicit TPreviewForm(QWidget* owner = nullptr);
    ~TPreviewForm() override;
    QObject* AsObject() override { return this; }

    QScrollArea* ScrollBox1;
    QFrame* Panel2;
    QPushButton* CloseButton;
    QToolButton* sbZoomIn;
    QToolButton* sbZoomOut;
    QToolButton* sbZoomPageWidth;
    QToolButton* sbZoomPage;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;
    TStreamPreview* StreamPreview1;
    // Kept with the window; there is no printing from the preview.
    TStreamPrinter* StreamPrinter1;

    bool FirstActivation = true;
    TPlacementHooks Placement;

    // The recording to show (the caller keeps it); set before the window is shown.
    void SetStream(QIODevice* stream);

    void FormCreate();
    // The first activation restores the placement and starts the preview.
    void FormActivate();
    // Plays page 1 at the opening zoom; a stream that cannot be played is reported.
    void StartPreview();
    void FormClose();
    void FormKeyDown(int& Key, TShiftState Shift);
    void CloseButtonClick();
    void SBZoomInClick();
    void SBZoomOutClick();
    void SBZoomPageWidthClick();
    void SBZoomPageClick();
    void StreamPreview1ZoomChange(QObject* Sender);
    void StreamPreview1PageChange(QObject* Sender);
    void ScrollBox1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void HelpButtonClick();
    void MouseHelpButtonClick();
    void WhatsthisMenuItemClick();

    // Closing, however it happens, runs FormClose first.
    void done(int result) override;

    // The magnifier the page area shows, drawn by the program.
    static QCursor MagnifierCursor();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a preview operation; a stream that cannot be played is reported and the window stays.
    void Guarded(const std::function<void()>& operation);

    std::unique_ptr<Ui::TPreviewForm> ui_;
    QWidget* owner_;
};
