// TODSHelp: the pop-up help of a window, its help lists, the pop-up window and the help-mode mask.
#pragma once

#include "toolkit/Colors.h"
#include "toolkit/GdiObjects.h"
#include "toolkit/Types.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// One help entry of a control name.
struct TODSHelpData {
    quint16 Reserved = 0;    // stored and copied, never read
    QString Text;            // may hold CR LF line breaks; empty = no text
    quint8 ReservedByte = 1; // stored and copied, never read
    qint32 HelpContext = 0;  // help page of the "more" link; 0 = no link
};

// The control names of a window, each with its entry or none.
class TODSHelpText {
public:
    int Count() const { return int(strings_.size()); }
    const QString& Strings(int i) const { return strings_[i]; }
    TODSHelpData* Objects(int i) const { return objects_[i].get(); }
    int Add(const QString& name, std::unique_ptr<TODSHelpData> entry = nullptr);
    void Clear();
    // Keeps the names sorted without regard to case.
    void Sort();
    void Assign(const TODSHelpText& other);

    // The "HelpText.HelpData" bytes of the form resource.
    QByteArray WriteHelpData() const;
    // Attaches the entries stored in the bytes to the names already in the list; damaged
    // bytes raise an Exception and leave the list as it was.
    void ReadHelpData(const QByteArray& bytes);

private:
    QStringList strings_;
    std::vector<std::unique_ptr<TODSHelpData>> objects_;
};

// Settings the pop-up uses while shown: copied from the component that asked.
struct TODSHelpSettings {
    const TODSHelpText* HelpText = nullptr;
    TColor Color = TColor(0xE8FFFF);
    QString MoreText;
    int MaxWidth = 300;
    QFont Font;
    std::function<void()> OnHelpDone;
};

class TODSHelpPopUp;

// The pop-up help component a form carries (owned by the form, named "VUVHelp1").
class TODSHelp : public QObject {
    Q_OBJECT
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(QString MoreText READ MoreText WRITE SetMoreText)
public:
    explicit TODSHelp(QWidget* form);

    TODSHelpText& HelpText() { return helpText_; }
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    TFont& Font() { return *font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v) { parentFont_ = v; }
    int MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int w) {
        if (w >= 0 && w <= 0xFFFF) maxWidth_ = w;
    }
    QString MoreText() const { return moreText_; }
    void SetMoreText(const QString& t) { moreText_ = t; }
    std::function<void()> OnHelpDone;

    // "What's this?" for a control (nullptr: only OnHelpDone is raised).
    void ShowHelpForComponent(QWidget* control);
    // Help mode: the question-mark pointer, and the next click shows that control's text.
    void StartHelpMode();

    // The pop-up window, created on first use and kept until the program ends.
    static TODSHelpPopUp* PopUp();
    // Cursor number of the help pointer.
    static constexpr int HelpCursor = 31111;

private:
    void CopySettings();

    TODSHelpText helpText_;
    TColor color_ = TColor(0xE8FFFF);
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    int maxWidth_ = 300;
    QString moreText_ = QStringLiteral("Click here or press F1 for more...");
};

// Shows the entry of the control, or nothing; true when a pop-up was shown.
bool ShowHelpFor(QWidget* control, const TRect& screenRect);
// The last pop-up help component among the form's components, or nullptr.
TODSHelp* FormHelpOf(QWidget* form);
// Fills the list with every named component of the form (the form too), sorted without regard to
// case; a component gets an entry when textOf gives it a text.
void ListFormComponents(QWidget* form, TODSHelpText& list,
                        const std::function<QString(QObject*)>& textOf);
// The form's component; without one, a "VUVHelp1" listing every named control of the form, with
// the what's-this texts of the form's controls as their entries.
TODSHelp* EnsureFormHelp(QWidget* form);
// Routes the dialogs' "What's this?" and help-pointer buttons through the pop-up help.
void InstallPopUpHelp();

// The pop-up window: a box in the help colour with the text, and a dotted shadow.
class TODSHelpPopUp : public QWidget {
    Q_OBJECT
public:
    TODSHelpPopUp();

    void ShowEntry(TODSHelpData* entry, const TRect& controlRect, TColor color);
    void ClosePopUp(bool deactivated);

    QWidget* PaintBox1;
    // The window whose help window the "more" link opens.
    QPointer<QWidget> HelpOwner;
    TRect TextRect() const { return textRect_; }
    bool HasLink() const { return hasLink_; }
    QString Text() const { return text_; }
    // What lay on the screen under the window when it was shown (the shadow darkens it).
    const QImage& ScreenBits() const { return screenBits_; }
    // The link text's box in paint-box coordinates (valid while there is a link).
    QRect LinkBox() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void PaintBox1Paint();
    void OpenHelpContext();

    TODSHelpData* entry_ = nullptr;
    QString text_;
    TRect controlRect_;
    TColor color_ = TColor(0xE8FFFF);
    bool hasLink_ = false;
    int linkWidth_ = 0, linkHeight_ = 0;
    TRect textRect_;
    bool deactivated_ = false;
    bool closing_ = false;
    QImage screenBits_;
    QMetaObject::Connection deactivation_;
};

// The invisible control that holds the mouse and keyboard while help mode lasts.
class TODSHelpMask : public QWidget {
    Q_OBJECT
public:
    TODSHelpMask(QWidget* form, QWidget* previousActive);
    // Ends help mode; shows the help of the control at the point when clickAt is set.
    void EndHelpMode(const QPoint* clickAt);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent*) override {}

private:
    QPointer<QWidget> form_;
    QPointer<QWidget> previousActive_;
    bool ended_ = false;
};

// The settings of the last component that asked for help (what the pop-up shows).
TODSHelpSettings& PopUpHelpSettings();
