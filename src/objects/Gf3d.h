// TGFont3DEffects: the dialog that edits a text object's shadow, highlight and font colour.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <memory>

class QMenu;
class TColorDrop;
class TGBaseLabel;
class TGPLabel;
namespace Ui {
class TGFont3DEffects;
}

class TGFont3DEffects : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 40008;

    // Centres itself over the main window (the owner window); the help window belongs to it.
    explicit TGFont3DEffects(QWidget* mainWindow);
    ~TGFont3DEffects() override;

    // The label being edited; set before the dialog is shown.
    QPointer<TGBaseLabel> TargetLabel;

    QComboBox* ShadowDirection;
    TColorDrop* ShadowColorCombo;
    QComboBox* ShadowDepth;
    QComboBox* HighlightDirection;
    TColorDrop* HighLightColorCombo;
    QComboBox* HighLightDepth;
    TColorDrop* FontColorCombo;
    QFrame* SamplePanel;
    // The live sample: takes every choice at once.
    TGPLabel* Sample;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    // Loads the sample and the controls from the target label.
    void FormActivate();
    void ShadowDirectionClick(int index);
    void ShadowDepthClick(int index);
    void HighlightDirectionClick(int index);
    void HighLightDepthClick(int index);
    void ShadowColorComboChange();
    void HighLightColorComboChange();
    void FontColorComboChange();
    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TGFont3DEffects> ui_;
    QWidget* mainWindow_;
};
