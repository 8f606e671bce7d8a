// TGMultiLineBaseLabel: a block of text lines in one font, aligned and optionally word-wrapped.
#pragma once

#include "design/GGraphc.h"
#include "toolkit/Alignment.h"

#include <QAction>
#include <QStringList>
#include <functional>

class TGMultiLineBaseLabel : public TGGraphicControl {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TkText::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TFont* Font READ FontObject WRITE SetFontObject)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_CLASSINFO("default:Alignment", "taLeftJustify")
    Q_CLASSINFO("default:WordWrap", "false")

public:
    // The frame of the edit box whose line breaks the wrapping follows: border and inner
    // margin on each side, in pixels. The text has the box's width less twice this.
    static constexpr int EditFrame = 3;

    explicit TGMultiLineBaseLabel(TComponentBase* owner = nullptr);

    const QStringList& Items() const { return items_; }
    void SetItems(const QStringList& value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value) { autoSize_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TFont* FontObject() { return &Font(); }
    void SetFontObject(TFont* value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);

    // The display lines of the last wrap; rebuilt, never edited.
    QStringList WrappedLines;

    TMenuPart<QAction> LeftItem{this};
    TMenuPart<QAction> CenterItem{this};
    TMenuPart<QAction> RightItem{this};

    // Breaks Items into WrappedLines at the box's width; does nothing unless WordWrap is set.
    void Rewrap();
    // Puts the object's font on the canvas, scaled by the zoom.
    void SelectZoomedFont(TCanvas& canvas) const;
    // Makes the box as high as its lines and at least as wide as the widest.
    void FitToText();
    // The "Font" command.
    void EditFont();

    // Breaks one line of text as an edit box of the given text width would: after a run of
    // blanks and tabs, which stays with the line it ends and may hang past the edge; inside a
    // word only when the word alone is too wide.
    static QStringList WrapLine(const QString& line, int width,
                                const std::function<int(const QString&)>& textWidth);

    void Loaded() override;
    void UpdateMenu() override;
    void ApplyFont(const TFont& font) override;
    void PrintOnReport(TBaseReport& report, double X, double Y) override;
    void DefineProperties(TFiler& filer) override;
    const char* DefinedPropertiesBefore() const override { return "AutoSize"; }

protected:
    void BuildMenu() override;
    void Paint() override;
    void WindowPosChanged() override;
    // The lines drawn: the wrapped ones when wrapping, the typed ones otherwise.
    QStringList DisplayLines() const { return wordWrap_ ? WrappedLines : items_; }

private:
    void AlignmentClick(TAlignment value);

    QStringList items_;
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
    bool wordWrap_ = false;
};
