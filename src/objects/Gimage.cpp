// TGImage: menu, the picture-changed step, painting at zoom and printing of clip-art.
#include "objects/Gimage.h"

#include "design/Gbasepnl.h"
#include "design/ObjStream.h"
#include "objects/Gimageb.h"
#include "report/RepBase.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Icon.h"
#include "toolkit/Metafile.h"

#include <QDir>
#include <QMenu>

// Each factory is keyed by class name, so a stored picture of that class can be rebuilt when a
// card file is read. The caller owns the returned graphic.
void RegisterImageGraphicClasses() {
    RegisterGraphicClass(QStringLiteral("TMetafile"),
                         [] { return std::unique_ptr<TGraphic>(new TMetafile()); });
    RegisterGraphicClass(QStringLiteral("TIcon"),
                         [] { return std::unique_ptr<TGraphic>(new TIcon()); });
}

TGImage::TGImage(TComponentBase* owner) : TGGraphicControl(owner) {
    // A new image keeps its position and starts 105 x 105.
    SetBounds(Left(), Top(), 105, 105);
}

void TGImage::SetStretch(bool value) {
    stretch_ = value;
    // Turning Stretch on clears AutoSize; turning it off leaves AutoSize alone. There is no
    // NotifyChanged here: the menu command adds it.
    if (value) autoSize_ = false;
    update();
}

void TGImage::SetAutoSize(bool value) {
    autoSize_ = value;
    // Turning AutoSize on clears Stretch. PictureChanged then resizes the box to the picture, and
    // the card is marked changed.
    if (value) stretch_ = false;
    PictureChanged();
    NotifyChanged();
}

void TGImage::SetPicture(const TPicture* picture) {
    // The picture is copied with Assign; nullptr empties it instead.
    if (picture)
        picture_.Assign(*picture);
    else
        picture_.Clear();
    PictureChanged();
}

bool TGImage::Opaque() const {
    const TBitmap* bitmap = picture_.Bitmap();
    // Only a non-empty bitmap exactly the box's size counts as opaque; metafiles and icons never
    // do.
    return bitmap && !bitmap->Empty() && bitmap->Width() == Width() && bitmap->Height() == Height();
}

void TGImage::PictureChanged() {
    // A picture with zero width or height is skipped, so an empty picture under AutoSize keeps the
    // current box.
    if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    // WA_OpaquePaintEvent tells Qt the widget paints every pixel, so nothing is drawn beneath it.
    // It is set only while Opaque holds.
    setAttribute(Qt::WA_OpaquePaintEvent, Opaque());
    update();
}

void TGImage::BoundsChanged() {
    TGGraphicControl::BoundsChanged();
    // A change of size can make the bitmap match the box, or stop matching it, so the mark is
    // reworked here.
    setAttribute(Qt::WA_OpaquePaintEvent, Opaque());
}

void TGImage::DefineProperties(TFiler& filer) {
    // The picture is stored and read under the name "Picture".
    DefinePictureProperty(filer, QStringLiteral("Picture"), picture_);
}

void TGImage::Loaded() {
    TGGraphicControl::Loaded();
    // A picture read from a card file takes effect as one given any other way.
    PictureChanged();
}

void TGImage::BuildMenu() {
    TGGraphicControl::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    // Check marks are refreshed each time the menu opens, because Stretch and AutoSize also change
    // through the image browser and property setters.
    connect(menu, &QMenu::aboutToShow, this, &TGImage::UpdateMenu);
    menu->addSeparator();
    QAction* load = menu->addAction(QStringLiteral("Load Image From Disk"));
    connect(load, &QAction::triggered, this, &TGImage::LoadImageFromDiskClick);
    LoadImageItem = load;
    menu->addSeparator();
    QAction* stretch = menu->addAction(QStringLiteral("Stretch to Fit"));
    stretch->setCheckable(true);
    StretchToFitItem = stretch;
    connect(stretch, &QAction::triggered, this, [this] {
        // SetStretch does not mark the card changed, so the command does it here.
        SetStretch(!stretch_);
        // The card has changed like with any other command, so closing asks to save it.
        NotifyChanged();
        update();
    });
    QAction* autoSize = menu->addAction(QStringLiteral("AutoSize"));
    autoSize->setCheckable(true);
    AutoSizeItem = autoSize;
    connect(autoSize, &QAction::triggered, this, [this] {
        // SetAutoSize already calls NotifyChanged.
        SetAutoSize(!autoSize_);
        update();
    });
}

void TGImage::UpdateMenu() {
    // Each check mark is set only while its action exists.
    if (StretchToFitItem) StretchToFitItem->setChecked(stretch_);
    if (AutoSizeItem) AutoSizeItem->setChecked(autoSize_);
}

void TGImage::LoadImageFromDiskClick() {
    const QString folder = QDir::currentPath();
    struct BackToFolder {
        QString folder;
        ~BackToFolder() { QDir::setCurrent(folder); }
    } back{folder};
    TGImageBrowser browser(window());
    browser.CBStretch->setChecked(stretch_);
    browser.CBAutoSize->setChecked(autoSize_);
    // Only Ok goes on; Cancel or a closed browser changes nothing.
    if (Dialogs().ExecModal(browser) != mrOk) return;
    const QString file = browser.FileListBox1->FileName();
    if (file.isEmpty()) return;
    // The picture the object had stays: a file that cannot be read changes nothing.
    if (!LoadPictureOrSay(picture_, file)) return;
    // Taken as the dialog left them, which keeps them apart already.
    stretch_ = browser.CBStretch->isChecked();
    autoSize_ = browser.CBAutoSize->isChecked();
    // The object is resized and repainted for the new picture and options, and the card is marked
    // changed.
    PictureChanged();
    NotifyChanged();
}

void TGImage::Paint() {
    TCanvas& canvas = *Canvas();
    const int pw = picture_.Width(), ph = picture_.Height();
    // The correction runs only at zoom 1, so a zoomed view is never reset to the unzoomed picture
    // size. Example: an 80 x 60 picture in a 105 x 105 box makes the box 80 x 60.
    if (ZoomFactor == 1.0f && autoSize_ && pw > 0 && ph > 0 && (Width() != pw || Height() != ph))
        SetBounds(Left(), Top(), pw, ph);
    if (HasState(csDesigning)) {
        // At design time a dashed outline marks the box; the pen and brush are then set back to
        // solid for the drawing below.
        canvas.Pen().SetStyle(psDash);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(0, 0, Width(), Height());
        canvas.Pen().SetStyle(psSolid);
        canvas.Brush().SetStyle(bsSolid);
    }
    // A zoomed image always fills its zoomed box.
    const TRect target = stretch_ || ZoomFactor != 1.0f ? ClientRect() : TRect{0, 0, pw, ph};
    if (!picture_.Empty()) {
        canvas.StretchDraw(target, *picture_.Graphic());
    } else {
        // An empty image stays visible: a white box with a black frame.
        canvas.Rectangle(0, 0, Width(), Height());
    }
    TGGraphicControl::Paint();
}

void TGImage::PrintOnReport(TBaseReport& report, double X, double Y) {
    if (picture_.Empty()) return;
    const double ppi = ScreenPixelsPerInch();
    // Pixels become inches from the report origin. Example: at 96 ppi, Left 96 and Width 192 give
    // X1 = X + 1 and X2 = X + 3.
    const double X1 = X + Left() / ppi, Y1 = Y + Top() / ppi;
    const double X2 = X + (Left() + Width()) / ppi, Y2 = Y + (Top() + Height()) / ppi;
    // On paper the picture always fills the object's box.
    if (const TBitmap* bitmap = picture_.Bitmap()) {
        report.DrawBitmapRect(X1, Y1, X2, Y2, *bitmap);
    } else if (const auto* metafile = dynamic_cast<const TMetafile*>(picture_.Graphic())) {
        report.StretchDraw(report.CreateRect(X1, Y1, X2, Y2), *metafile);
    }
    // Icons are shown on the card but not printed.
}

bool TGImage::LoadPictureOrSay(TPicture& picture, const QString& file) {
    // Loading goes into a temporary, so a failure leaves the caller's picture as it was. Any
    // std::exception is treated as an unreadable file.
    TPicture loaded;
    try {
        loaded.LoadFromFile(file);
    } catch (const std::exception&) {
        Dialogs().ShowMessage(QString::fromLatin1(ErrorLoadingFile), QStringLiteral("Error"),
                              TMessageKind::Error);
        return false;
    }
    // The result is assigned only after a successful read.
    picture = loaded;
    return true;
}
