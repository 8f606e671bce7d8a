// TGFont3DEffects: loading the sample from the label, live changes, and copying back on OK.
#include "objects/Gf3d.h"

#include "objects/ColDrop.h"
#include "objects/Gplabel.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "ui_Gf3d.h"

TGFont3DEffects::TGFont3DEffects(QWidget* mainWindow)
    : QDialog(mainWindow), ui_(std::make_unique<Ui::TGFont3DEffects>()), mainWindow_(mainWindow) {
    ui_->setupUi(this);
    // The generated widgets are copied into public members so other code reaches them by name.
    ShadowDirection = ui_->ShadowDirection;
    ShadowColorCombo = ui_->ShadowColorCombo;
    ShadowDepth = ui_->ShadowDepth;
    HighlightDirection = ui_->HighlightDirection;
    HighLightColorCombo = ui_->HighLightColorCombo;
    HighLightDepth = ui_->HighLightDepth;
    FontColorCombo = ui_->FontColorCombo;
    SamplePanel = ui_->SamplePanel;
    OKButton = ui_->OKButton;
    Cancelbutton = ui_->Cancelbutton;
    Helpbutton = ui_->Helpbutton;
    MouseHelpButton = ui_->MouseHelpButton;

    QPalette white = SamplePanel->palette();
    // A white background for the sample, so the shadow and highlight colours show as they will on
    // the card.
    white.setColor(QPalette::Window, Qt::white);
    SamplePanel->setPalette(white);
    // The sample is a real text object; the panel it stands on frees it.
    Sample = new TGPLabel();
    Sample->SetName(QStringLiteral("Sample"));
    Sample->SetParentControl(SamplePanel);
    Sample->SetCaption(QStringLiteral("Sample"));
    Sample->Font().SetName(QStringLiteral("Arial"));
    Sample->Font().SetColor(clBlack);
    Sample->SetTransparent(true);
    // Sized to the panel's minimum size for now; FormActivate stretches it to the panel's real
    // size.
    Sample->SetBounds(0, 0, SamplePanel->minimumWidth(), SamplePanel->minimumHeight());
    Sample->show();

    for (TColorDrop* drop : {ShadowColorCombo, HighLightColorCombo, FontColorCombo})
        drop->SetDropDownCount(18);

    // activated fires only on user picks, so FormActivate's setCurrentIndex calls never push
    // values back into the sample.
    connect(ShadowDirection, &QComboBox::activated, this, &TGFont3DEffects::ShadowDirectionClick);
    connect(ShadowDepth, &QComboBox::activated, this, &TGFont3DEffects::ShadowDepthClick);
    connect(HighlightDirection, &QComboBox::activated, this,
            &TGFont3DEffects::HighlightDirectionClick);
    connect(HighLightDepth, &QComboBox::activated, this, &TGFont3DEffects::HighLightDepthClick);
    // TColorDrop raises OnChange after a pick with SelectedColor already updated, so each handler
    // reads the new colour straight from its list.
    ShadowColorCombo->OnChange = [this](QObject*) { ShadowColorComboChange(); };
    HighLightColorCombo->OnChange = [this](QObject*) { HighLightColorComboChange(); };
    FontColorCombo->OnChange = [this](QObject*) { FontColorComboChange(); };
    connect(OKButton, &QPushButton::clicked, this, &TGFont3DEffects::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TGFont3DEffects::CancelbuttonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TGFont3DEffects::HelpbuttonClick);
    connect(MouseHelpButton, &QToolButton::clicked, this, &TGFont3DEffects::MouseHelpButtonClick);
    WhatsThisMenu = CreateWhatsThisMenu(this);
    // Sized before centring, so centring uses the final size.
    adjustSize();
    CenterOverWindow(this, mainWindow_);
}

TGFont3DEffects::~TGFont3DEffects() = default;

void TGFont3DEffects::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loaded each time the dialog is shown, not on every activation: coming back from the help
    // window must not throw away the choices made so far.
    FormActivate();
}

void TGFont3DEffects::FormActivate() {
    TGBaseLabel* label = TargetLabel.data();
    // TargetLabel is a guarded pointer. Once the label is gone, or if none was set, nothing is
    // loaded and the sample keeps what it had.
    if (!label) return;
    Sample->Font().Assign(label->Font());
    Sample->SetDepthHighlight(label->DepthHighlight());
    Sample->SetDepthShadow(label->DepthShadow());
    Sample->SetDirectionHighlight(label->DirectionHighlight());
    Sample->SetDirectionShadow(label->DirectionShadow());
    Sample->SetcolorHighlight(label->colorHighlight());
    Sample->SetcolorShadow(label->colorShadow());
    // Keeps the sample's position and makes it fill the panel.
    Sample->SetBounds(Sample->Left(), Sample->Top(), SamplePanel->width(), SamplePanel->height());
    // A colour the table does not hold leaves that list's selection unchanged, because
    // SetSelectedColor ignores it.
    HighLightColorCombo->SetSelectedColor(label->colorHighlight());
    ShadowColorCombo->SetSelectedColor(label->colorShadow());
    FontColorCombo->SetSelectedColor(label->Font().Color());
    // An index the list does not hold (a depth above 10) selects nothing.
    auto select = [](QComboBox* list, int index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    // Each list's item index is used directly as the direction or depth value.
    select(ShadowDirection, label->DirectionShadow());
    select(ShadowDepth, label->DepthShadow());
    select(HighlightDirection, label->DirectionHighlight());
    select(HighLightDepth, label->DepthHighlight());
}

void TGFont3DEffects::ShadowDirectionClick(int index) {
    // The list index is cast straight to the enum, so the list's item order must follow the enum's
    // order.
    Sample->SetDirectionShadow(static_cast<TGBaseLabel::TShadowDirection>(index));
}

void TGFont3DEffects::ShadowDepthClick(int index) {
    // The depth is the list index, so the first item is depth 0.
    Sample->SetDepthShadow(index);
}

void TGFont3DEffects::HighlightDirectionClick(int index) {
    Sample->SetDirectionHighlight(static_cast<TGBaseLabel::THighlightDirection>(index));
}

void TGFont3DEffects::HighLightDepthClick(int index) {
    Sample->SetDepthHighlight(index);
}

// The sample alone changes while the dialog is open; the label changes only through OK.
void TGFont3DEffects::ShadowColorComboChange() {
    Sample->SetcolorShadow(ShadowColorCombo->SelectedColor());
}

void TGFont3DEffects::HighLightColorComboChange() {
    Sample->SetcolorHighlight(HighLightColorCombo->SelectedColor());
}

void TGFont3DEffects::FontColorComboChange() {
    Sample->Font().SetColor(FontColorCombo->SelectedColor());
}

void TGFont3DEffects::OKButtonClick() {
    // Every change so far went to Sample, so copying it back is the only place the label changes.
    // If the label is gone, the dialog still closes with mrOk and copies nothing.
    if (TGBaseLabel* label = TargetLabel.data()) {
        label->Font().Assign(Sample->Font());
        label->SetDepthHighlight(Sample->DepthHighlight());
        label->SetDepthShadow(Sample->DepthShadow());
        label->SetDirectionHighlight(Sample->DirectionHighlight());
        label->SetDirectionShadow(Sample->DirectionShadow());
        label->SetcolorHighlight(Sample->colorHighlight());
        label->SetcolorShadow(Sample->colorShadow());
    }
    done(mrOk);
}

void TGFont3DEffects::CancelbuttonClick() {
    // Nothing is copied, so the label keeps its earlier values.
    done(mrCancel);
}

void TGFont3DEffects::HelpbuttonClick() {
    // Opens the main window's help window at this dialog's HelpContext. Because loading happens
    // only in showEvent, returning from help keeps the dialog's choices.
    THelpWindow::Of(mainWindow_)->ShowContext(HelpContext);
}

void TGFont3DEffects::MouseHelpButtonClick() {
    // The next click on a control shows that control's help text.
    StartWhatsThisMode();
}
