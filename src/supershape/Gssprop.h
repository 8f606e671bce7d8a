// TSuperShapeProperties: edits a SuperShape through a live sample copied back on OK.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QToolButton>
#include <memory>

class QMenu;
class TColorDrop;
class TImage;
class TSuperShape;
namespace Ui {
class TSuperShapeProperties;
}

class TSuperShapeProperties : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 40011;

    // Centres itself over the main window (the owner window); the help window belongs to it.
    explicit TSuperShapeProperties(QWidget* mainWindow);
    ~TSuperShapeProperties() override;

    // The shape being edited: every control writes to it through its setters at once.
    TSuperShape* SampleShape;
    // The texture file last chosen; handed in from and back to the shape on the card.
    QString LastTextureFile;
    // Keeps the texture last used, so choosing "Texture" again brings it back.
    TImage* LastUsedImage;

    QComboBox* ShapeCombo;
    QFrame* StarPanel;
    QSpinBox* PointsOnStar;
    QSpinBox* PercentinVector;
    QFrame* RRPanel;
    QSpinBox* RoundPercent;
    QComboBox* SurfaceTypeCombo;
    QFrame* PatternPanel;
    TColorDrop* BackGroundColorCombo;
    QFrame* FillPanel;
    QComboBox* FillDirectionCombo;
    TColorDrop* BackGroundColorCombo2;
    TColorDrop* GradientToColorCombo;
    QFrame* ImagePanel;
    QPushButton* LoadImageButton;
    TColorDrop* ShadowColorCombo;
    QComboBox* ShadowOrientationCombo;
    QSpinBox* ShadowDepthSpinner;
    TColorDrop* OutlineColorCombo;
    QComboBox* OutlineStyleCombo;
    QSpinBox* OutLineWidthSpinner;
    QFrame* shapepanel;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    // Sets every control from the sample; runs each time the dialog becomes active.
    void FormActivate();
    void SetVisiblePanels();
    void ShapeComboClick(int index);
    void PointsOnStarChange(int value);
    void PercentinVectorChange(int value);
    void RoundPercentChange(int value);
    void SurfaceTypeComboChange(int index);
    void BackGroundColorComboChange();
    void BackGroundColorCombo2Change();
    void FillDirectionComboChange(int index);
    void GradientToColorComboChange();
    void LoadImageButtonClick();
    void ShadowColorComboChange();
    void ShadowOrientationComboChange(int index);
    void ShadowDepthSpinnerChange(int value);
    void OutlineColorComboChange();
    void OutlineStyleComboChange(int index);
    void OutLineWidthSpinnerChange(int value);
    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::unique_ptr<Ui::TSuperShapeProperties> ui_;
    QWidget* mainWindow_;
};
