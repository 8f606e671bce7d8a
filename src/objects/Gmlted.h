// TMultiLineTextEditor: the dialog that edits the lines of a multi-line text object.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <memory>

class QMenu;
namespace Ui {
class TMultiLineTextEditor;
}

class TMultiLineTextEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 40001;
    // The most characters the memo takes (a line break counts as one).
    static constexpr int MaxLength = 254;

    // Centres itself over the main window (the owner window); the help window belongs to it.
    explicit TMultiLineTextEditor(QWidget* mainWindow);
    ~TMultiLineTextEditor() override;

    QPlainTextEdit* Memo;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
    QMenu* WhatsThisMenu;

    // The memo's text as lines, and back; a final line break adds no empty line.
    QStringList Lines() const;
    void SetLines(const QStringList& lines);

    void OKButtonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void MouseHelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MemoChange();

    std::unique_ptr<Ui::TMultiLineTextEditor> ui_;
    QWidget* mainWindow_;
    int length_ = 0; // characters in the memo after the last change
};
