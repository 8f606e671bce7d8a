// TSuperShapeProperties: the live sample, the shared panels and the texture browser.
#include "supershape/Gssprop.h"

#include "objects/ColDrop.h"
#include "objects/WiaTile.h"
#include "supershape/Gbimageb.h"
#include "supershape/Gsshape.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FileLists.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/ImageControl.h"
#include "toolkit/ProgramFolder.h"
#include "ui_Gssprop.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Selects a list entry by index; an index the list does not hold selects nothing.
void SelectIndex(QComboBox* list, int index) {
    // QComboBox takes -1 as "no current item", so an index past the list's end shows a blank entry
    // instead of a wrong one. For example, with a list of four entries, index 4 becomes -1.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

// Builds the dialog from its generated form and puts a live TSuperShape sample on shapepanel.
// Every control edits that sample straight away, and FormActivate copies the sample's state back
// into the controls.
TSuperShapeProperties::TSuperShapeProperties(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TSuperShapeProperties>()),
      mainWindow_(mainWindow) {
    ui_->setupUi(this);
    // The named members are plain aliases of the generated form's widgets. The widgets belong to
    // the dialog through their Qt parents, so these pointers last as long as the dialog.
    ShapeCombo = ui_->ShapeCombo;
    StarPanel = ui_->StarPanel;
    PointsOnStar = ui_->PointsOnStar;
    PercentinVector = ui_->PercentinVector;
    RRPanel = ui_->RRPanel;
    RoundPercent = ui_->RoundPercent;
    SurfaceTypeCombo = ui_->SurfaceTypeCombo;
    PatternPanel = ui_->PatternPanel;
    BackGroundColorCombo = ui_->BackGroundColorCombo;
    FillPanel = ui_->FillPanel;
    FillDirectionCombo = ui_->FillDirectionCombo;
    BackGroundColorCombo2 = ui_->BackGroundColorCombo2;
    GradientToColorCombo = ui_->GradientToColorCombo;
    ImagePanel = ui_->ImagePanel;
    LoadImageButton = ui_->LoadImageButton;
    ShadowColorCombo = ui_->ShadowColorCombo;
    ShadowOrientationCombo = ui_->ShadowOrientationCombo;
    ShadowDepthSpinner = ui_->ShadowDepthSpinner;
    OutlineColorCombo = ui_->OutlineColorCombo;
    OutlineStyleCombo = ui_->OutlineStyleCombo;
    OutLineWidthSpinner = ui_->OutLineWidthSpinner;
    shapepanel = ui_->shapepanel;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;

    // The sample stands on a white square; it has no menu of its own.
    QPalette white = ui_->SampleBack->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui_->SampleBack->setPalette(white);
    // SetBounds places the sample at (20, 30) on shapepanel, 96 x 96 pixels. raise() keeps it
    // above the panel's other children so it is drawn on top.
    SampleShape = new TSuperShape();
    SampleShape->SetName(QStringLiteral("SampleShape"));
    SampleShape->SetParentControl(shapepanel);
    SampleShape->SetBounds(20, 30, 96, 96);
    SampleShape->raise();
    SampleShape->show();

    // LastUsedImage is a hidden holder for the last texture. When the surface type is switched
    // back to an image, SurfaceTypeComboChange restores the texture from here.
    LastUsedImage = new TImage();
    LastUsedImage->setParent(this);
    LastUsedImage->SetName(QStringLiteral("LastUsedImage"));
    LastUsedImage->hide();

    // One place for the shape's panels and one for the surface's: only one of each is shown.
    for (QFrame* p : {RRPanel, PatternPanel, FillPanel, ImagePanel})
        p->move(StarPanel->pos());
    // The panels share one position, so their frames are removed to keep stacked borders from
    // showing.
    for (QFrame* p : {StarPanel, RRPanel, PatternPanel, FillPanel, ImagePanel})
        p->setFrameShape(QFrame::NoFrame);

    // The combos use activated, which fires only on a user's choice. So FormActivate's SelectIndex
    // calls never write back into the sample.
    connect(ShapeCombo, &QComboBox::activated, this, &TSuperShapeProperties::ShapeComboClick);
    // Spin boxes use valueChanged, which also fires on setValue. That is why FormActivate's
    // setValue calls can change the sample.
    connect(PointsOnStar, &QSpinBox::valueChanged, this,
            &TSuperShapeProperties::PointsOnStarChange);
    connect(PercentinVector, &QSpinBox::valueChanged, this,
            &TSuperShapeProperties::PercentinVectorChange);
    connect(RoundPercent, &QSpinBox::valueChanged, this,
            &TSuperShapeProperties::RoundPercentChange);
    connect(SurfaceTypeCombo, &QComboBox::activated, this,
            &TSuperShapeProperties::SurfaceTypeComboChange);
    // The colour combos report through an OnChange callback. The lambda drops the sender and calls
    // the matching handler.
    BackGroundColorCombo->OnChange = [this](QObject*) { BackGroundColorComboChange(); };
    BackGroundColorCombo2->OnChange = [this](QObject*) { BackGroundColorCombo2Change(); };
    connect(FillDirectionCombo, &QComboBox::activated, this,
            &TSuperShapeProperties::FillDirectionComboChange);
    GradientToColorCombo->OnChange = [this](QObject*) { GradientToColorComboChange(); };
    connect(LoadImageButton, &QPushButton::clicked, this,
            &TSuperShapeProperties::LoadImageButtonClick);
    ShadowColorCombo->OnChange = [this](QObject*) { ShadowColorComboChange(); };
    connect(ShadowOrientationCombo, &QComboBox::activated, this,
            &TSuperShapeProperties::ShadowOrientationComboChange);
    connect(ShadowDepthSpinner, &QSpinBox::valueChanged, this,
            &TSuperShapeProperties::ShadowDepthSpinnerChange);
    OutlineColorCombo->OnChange = [this](QObject*) { OutlineColorComboChange(); };
    connect(OutlineStyleCombo, &QComboBox::activated, this,
            &TSuperShapeProperties::OutlineStyleComboChange);
    connect(OutLineWidthSpinner, &QSpinBox::valueChanged, this,
            &TSuperShapeProperties::OutLineWidthSpinnerChange);
    connect(OKButton, &QPushButton::clicked, this, &TSuperShapeProperties::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TSuperShapeProperties::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TSuperShapeProperties::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this,
            &TSuperShapeProperties::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    // SetVisiblePanels runs before adjustSize, so the size hint reflects only the panels that are
    // shown.
    SetVisiblePanels();
    adjustSize();
    CenterOverWindow(this, mainWindow_);
}

TSuperShapeProperties::~TSuperShapeProperties() = default;

void TSuperShapeProperties::showEvent(QShowEvent* event) {
    // The base class handles the show first; FormActivate then fills the controls from whatever
    // the sample holds when the dialog opens.
    QDialog::showEvent(event);
    FormActivate();
}

bool TSuperShapeProperties::event(QEvent* event) {
    // The event goes to QDialog first and its result is returned unchanged. FormActivate only adds
    // a refresh on activation.
    const bool handled = QDialog::event(event);
    // Also on coming back from the texture browser or the help window.
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return handled;
}

// Copies the sample's properties into the controls. Enum values serve directly as list indices, so
// each list's entries must stay in the same order as the enum they show.
void TSuperShapeProperties::FormActivate() {
    TSuperShape& s = *SampleShape;
    SelectIndex(ShapeCombo, s.Shape());
    SelectIndex(SurfaceTypeCombo, s.SurfaceType());
    SelectIndex(FillDirectionCombo, s.FillDirection());
    BackGroundColorCombo->SetSelectedColor(s.BackColor());
    BackGroundColorCombo2->SetSelectedColor(s.BackColor());
    GradientToColorCombo->SetSelectedColor(s.GradientToColor());
    OutlineColorCombo->SetSelectedColor(s.OutlineColor());
    SelectIndex(OutlineStyleCombo, s.OutlineStyle());
    ShadowColorCombo->SetSelectedColor(s.ShadowColor());
    SelectIndex(ShadowOrientationCombo, s.ShadowOrient());
    // A spin edit clamps what it is given to its range, and a number it shows anew is
    // written back: a 13-vertex star opens as 6 points and leaves with 12 vertices.
    PointsOnStar->setValue(s.Vectors() / 2);
    PercentinVector->setValue(s.InVectorPercent());
    RoundPercent->setValue(s.RoundPerc());
    OutLineWidthSpinner->setValue(s.OutlineWidth());
    ShadowDepthSpinner->setValue(s.ShadowDepth());
    // Where the number shown happened to stay the same, the sample still gets what the dialog
    // shows, so OK never hands back a value the user could not see.
    if (s.Vectors() != PointsOnStar->value() * 2) PointsOnStarChange(PointsOnStar->value());
    if (s.InVectorPercent() != PercentinVector->value())
        PercentinVectorChange(PercentinVector->value());
    if (s.RoundPerc() != RoundPercent->value()) RoundPercentChange(RoundPercent->value());
    if (s.OutlineWidth() != OutLineWidthSpinner->value())
        OutLineWidthSpinnerChange(OutLineWidthSpinner->value());
    if (s.ShadowDepth() != ShadowDepthSpinner->value())
        ShadowDepthSpinnerChange(ShadowDepthSpinner->value());
    // The panels follow the sample's state, which is only final after the setters above.
    SetVisiblePanels();
    // The sample's current texture becomes the one LastUsedImage restores; the picture takes
    // ownership of the copy.
    auto copy = std::make_unique<TBitmap>(s.Image());
    LastUsedImage->Picture().SetGraphic(std::move(copy));
}

// Visibility follows the sample rather than the combos. It must be called after every shape or
// surface-type change.
void TSuperShapeProperties::SetVisiblePanels() {
    const TSuperShape& s = *SampleShape;
    StarPanel->setVisible(s.Shape() == TSuperShape::gstStar);
    RRPanel->setVisible(s.Shape() == TSuperShape::gstRoundRect);
    PatternPanel->setVisible(s.SurfaceType() == TSuperShape::stBrushPattern);
    FillPanel->setVisible(s.SurfaceType() == TSuperShape::stGradientFill);
    ImagePanel->setVisible(s.SurfaceType() == TSuperShape::stBrushImage);
}

void TSuperShapeProperties::ShapeComboClick(int index) {
    // activated never passes -1, and the list index equals the enum value.
    SampleShape->SetShape(static_cast<TSuperShape::TGPShapeType>(index));
    SetVisiblePanels();
}

void TSuperShapeProperties::PointsOnStarChange(int value) {
    // The spinner counts star points and the shape counts vertices, two per point. Values set from
    // here are therefore always even.
    SampleShape->SetVectors(value * 2);
}

void TSuperShapeProperties::PercentinVectorChange(int value) {
    SampleShape->SetInVectorPercent(value);
}

void TSuperShapeProperties::RoundPercentChange(int value) {
    SampleShape->SetRoundPerc(value);
}

void TSuperShapeProperties::SurfaceTypeComboChange(int index) {
    const auto type = static_cast<TSuperShape::TSurfaceType>(index);
    SampleShape->SetSurfaceType(type);
    // The texture is set after the surface type, because Image() holds a texture only while the
    // surface is one.
    if (type == TSuperShape::stBrushImage) SampleShape->SetImage(LastUsedImage->Picture().Bitmap());
    SampleShape->update();
    SetVisiblePanels();
}

// Both background combos, on the pattern and fill panels, edit BackColor, so each one mirrors the
// other's choice.
void TSuperShapeProperties::BackGroundColorComboChange() {
    const TColor c = BackGroundColorCombo->SelectedColor();
    SampleShape->SetBackColor(c);
    BackGroundColorCombo2->SetSelectedColor(c);
}

void TSuperShapeProperties::BackGroundColorCombo2Change() {
    const TColor c = BackGroundColorCombo2->SelectedColor();
    SampleShape->SetBackColor(c);
    BackGroundColorCombo->SetSelectedColor(c);
}

void TSuperShapeProperties::FillDirectionComboChange(int index) {
    SampleShape->SetFillDirection(static_cast<TSuperShape::TFillDirection>(index));
}

void TSuperShapeProperties::GradientToColorComboChange() {
    SampleShape->SetGradientToColor(GradientToColorCombo->SelectedColor());
}

void TSuperShapeProperties::LoadImageButtonClick() {
    // The folder list makes each folder it opens the current one; the program's stays put.
    const QString currentDir = QDir::currentPath();
    {
        // The browser lives in this block so it is destroyed before the program's current
        // directory is restored below.
        TGBrushImageBrowser browser(mainWindow_);
        // The browser reopens on the last chosen file if it still exists; otherwise it starts in
        // the program's bmbrush subfolder.
        if (!LastTextureFile.isEmpty() && QFileInfo(LastTextureFile).isFile()) {
            // Selecting the file opens its folder, in the folder list too.
            browser.DirectoryListBox1->SetDirectory(QFileInfo(LastTextureFile).absolutePath());
            browser.FileListBox1->SetFileName(LastTextureFile);
        } else {
            browser.DirectoryListBox1->SetDirectory(ProgramSubfolder(QStringLiteral("bmbrush")));
        }
        // The browser's tile preview starts with the sample's present texture.
        browser.wiaTile1->SetImage(&SampleShape->Image());
        CenterOverWindow(&browser, mainWindow_);
        // Only OK changes anything: the sample takes the tile's image, LastUsedImage takes a copy
        // of it, and the file is remembered for the next browse. Cancel leaves all three
        // untouched.
        if (Dialogs().ExecModal(browser) == mrOk) {
            SampleShape->SetImage(&browser.wiaTile1->Image());
            LastUsedImage->Picture().SetGraphic(std::make_unique<TBitmap>(SampleShape->Image()));
            LastTextureFile = browser.FileListBox1->FileName();
        }
    }
    // Undoes the folder changes the folder list made while browsing.
    QDir::setCurrent(currentDir);
    SampleShape->update();
}

void TSuperShapeProperties::ShadowColorComboChange() {
    SampleShape->SetShadowColor(ShadowColorCombo->SelectedColor());
}

void TSuperShapeProperties::ShadowOrientationComboChange(int index) {
    SampleShape->SetShadowOrient(static_cast<TSuperShape::TShadowOrient>(index));
}

void TSuperShapeProperties::ShadowDepthSpinnerChange(int value) {
    SampleShape->SetShadowDepth(value);
}

void TSuperShapeProperties::OutlineColorComboChange() {
    SampleShape->SetOutlineColor(OutlineColorCombo->SelectedColor());
}

void TSuperShapeProperties::OutlineStyleComboChange(int index) {
    // The style list's entries must run in TPenStyle order, since the index is cast straight to a
    // pen style.
    SampleShape->SetOutlineStyle(static_cast<TPenStyle>(index));
}

void TSuperShapeProperties::OutLineWidthSpinnerChange(int value) {
    SampleShape->SetOutlineWidth(value);
}

void TSuperShapeProperties::OKButtonClick() {
    // exec returns mrOk, and on that result the caller copies the sample's properties back to the
    // edited shape.
    done(mrOk);
}

void TSuperShapeProperties::CancelbuttonClick() {
    done(mrCancel);
}

void TSuperShapeProperties::HelpbuttonClick() {
    // Opens the help topic at this dialog's HelpContext in the main window's help window.
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TSuperShapeProperties::MouseHelpButtonClick() {
    // Starts What's This mode, so the next click on a control shows that control's help.
    StartWhatsThisMode();
}
