// TFontDialog: the program's font dialog, listing faces under the names Windows gives them.
#pragma once

#include "toolkit/Dialogs.h"
#include "toolkit/GdiObjects.h"

#include <QDialog>
#include <QFrame>
#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace FontFaces {

// One face as a font dialog lists it.
struct TFace {
    QString Name;      // the name a card file uses for it ("Arial")
    QString DrawnWith; // the family that draws it on this machine, when not one of that name
    bool Scalable = true;
    bool Installed = true;
};

// The faces of this machine: fontconfig's families, plus the Windows faces served here by a
// metric-compatible substitute (Arial by Liberation Sans...) and Wingdings, whose pictures come
// from the symbol table. Sorted without regard to case, each name once.
QList<TFace> InstalledFaces();
// The listed face of that name, letter case ignored; nullptr when this machine lacks it.
const TFace* FindFace(const QList<TFace>& faces, const QString& name);
// The family fontconfig draws a face with (for a face this machine lacks, its substitute).
QString FamilyDrawing(const QString& face);

} // namespace FontFaces

// The sample of a font dialog: "AaBbYyZz" in the font, its colour and its effects.
class TFontSample : public QFrame {
    Q_OBJECT
public:
    TFontSample(const TFont& font, QWidget* parent);
    static QString SampleText() { return QStringLiteral("AaBbYyZz"); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TFont& font_;
};

class TFontDialog : public QDialog {
    Q_OBJECT
public:
    // The sixteen colours the colour list offers before "Custom".
    struct TNamedColor {
        const char* Name;
        TColor Color;
    };
    static const TNamedColor StandardColors[16];
    // The points a typed size may take.
    static constexpr int MinPoints = 1;
    static constexpr int MaxPoints = 1638;

    TFontDialog(const TFont& font, const TFontDialogOptions& options, QWidget* owner = nullptr);
    ~TFontDialog() override;

    // The font as the controls have made it: exactly the given one until the user changes
    // something, and then only in what was changed.
    const TFont& SelectedFont() const { return font_; }

    QLineEdit* FontEdit;
    QListWidget* FontList;
    QListWidget* StyleList; // "Regular", "Italic", "Bold", "Bold Italic"
    QLineEdit* SizeEdit;
    QListWidget* SizeList;
    QGroupBox* EffectsGroup;
    QCheckBox* StrikeOutCheck;
    QCheckBox* UnderlineCheck;
    QComboBox* ColorCombo; // the sixteen colours, then "Custom"
    QGroupBox* SampleGroup;
    TFontSample* Sample;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;

    // The listed face names, in list order.
    QStringList FaceNames() const;
    // The face the list has selected ("" when none).
    QString SelectedFace() const;

    void OKButtonClick();
    void CancelbuttonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillFaces();
    void FillSizes();
    void FillColors();
    void FontListChange(QListWidgetItem* item);
    void FontEditChange(const QString& text);
    void StyleListChange(int row);
    void SizeListChange(QListWidgetItem* item);
    void SizeEditChange(const QString& text);
    void ColorComboChange(int index);
    void ColorComboActivated(int index);
    void ApplyFace(const QString& listed);
    void ApplySize(int points);
    int ColorIndexOf(TColor color) const;
    void ShowCustomColor(TColor color);
    QListWidgetItem* FaceItem(const QString& name) const;
    QListWidgetItem* SizeItem(int points) const;

    TFontDialogOptions options_;
    TFont original_;
    TFont font_;
    int originalPoints_ = 0;
    int colorIndex_ = -1; // the colour list's entry before the user's last choice
    bool updating_ = false;
};

// Shows a font dialog on font: exec runs it (modally in the program, scripted in tests) and
// returns its modal result; on OK the dialog's font is copied into font.
bool ExecuteFontDialog(TFont& font, const TFontDialogOptions& options, QWidget* owner,
                       const std::function<int(TFontDialog&)>& exec);
