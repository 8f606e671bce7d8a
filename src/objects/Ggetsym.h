// TGetSymbol: the symbol chooser, a grid of the 224 characters 32..255 of a font.
#pragma once

#include "toolkit/GdiObjects.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

class QMenu;

// The grid: a list box laid out in columns whose items are drawn in a TFont, so that
// symbol fonts show their own pictures.
class TSymbolList : public QListWidget {
    Q_OBJECT
public:
    explicit TSymbolList(QWidget* parent);

    TFont& Font() { return font_; }
    int Columns() const { return columns_; }
    void SetColumns(int count);
    static constexpr int ItemHeight = 30;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateGrid();
    TFont font_;
    int columns_ = 1;
};

class TGetSymbol : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 40005;

    // Centres itself over the main window (the owner window); the help window belongs to it.
    explicit TGetSymbol(QWidget* mainWindow);

    QLabel* Label1;
    QPushButton* Fontbutton;
    TSymbolList* SymbolList;
    QLabel* SelectedChar; // hidden: only carries the font chosen for the symbol
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    // The font SelectedChar carries.
    TFont& SelectedFont() { return selectedFont_; }

    // The column count for a grid font size in points.
    static int ColumnsForSize(int points);
    void FormActivate();
    void SetSymbolListcolumns();
    void UpdateFontbutton();
    void FontbuttonClick();
    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

protected:
    bool event(QEvent* e) override;

private:
    QWidget* mainWindow_;
    TFont selectedFont_;
};
