// TGMultiLineBaseLabel: setters, wrapping, fitting, painting, printing and the font commands.
#include "objects/Gpmbasel.h"

#include "design/ObjStream.h"
#include "report/RepBase.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Numbers.h"

#include <QImage>
#include <QMenu>
#include <algorithm>

namespace {

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// How many blanks and tabs a line ends with.
qsizetype TrailingBlanks(const QString& s) {
    qsizetype n = 0;
    while (n < s.size() && IsBlank(s[s.size() - 1 - n]))
        ++n;
    return n;
}

// Runs fn with a canvas that measures text as the screen does.
template <typename F> void WithMeasuringCanvas(F fn) {
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&device);
    fn(canvas);
}

} // namespace

TGMultiLineBaseLabel::TGMultiLineBaseLabel(TComponentBase* owner) : TGGraphicControl(owner) {
    SetBounds(Left(), Top(), 190, 33);
    Font().SetName(QStringLiteral("Arial"));
    Font().SetSize(10);
}

// ---- Setters ----

void TGMultiLineBaseLabel::SetItems(const QStringList& value) {
    items_ = value;
    update();
}

void TGMultiLineBaseLabel::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    update();
}

void TGMultiLineBaseLabel::SetFontObject(TFont* value) {
    if (value) Font().Assign(*value);
}

void TGMultiLineBaseLabel::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    wordWrap_ = value;
    if (wordWrap_) Rewrap();
    update();
    NotifyChanged();
}

void TGMultiLineBaseLabel::DefineProperties(TFiler& filer) {
    DefineStringsProperty(
        filer, QStringLiteral("Items"), [this] { return items_; },
        [this](const QStringList& lines) { SetItems(lines); });
}

// ---- Menu and fonts ----

void TGMultiLineBaseLabel::Loaded() {
    TGGraphicControl::Loaded();
    // Bounds read from a card file skip the rewrap: wrap once all of them are in.
    Rewrap();
}

void TGMultiLineBaseLabel::BuildMenu() {
    TGGraphicControl::BuildMenu();
    QMenu* menu = ObjectMenu.Built();
    connect(menu, &QMenu::aboutToShow, this, &TGMultiLineBaseLabel::UpdateMenu);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Font")), &QAction::triggered, this,
            [this] { EditFont(); });
    QMenu* alignment = menu->addMenu(QStringLiteral("Alignment"));
    auto addAlignment = [this, alignment](const QString& caption, TAlignment value) {
        QAction* a = alignment->addAction(caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, value] { AlignmentClick(value); });
        return a;
    };
    LeftItem = addAlignment(QStringLiteral("Left"), taLeftJustify);
    CenterItem = addAlignment(QStringLiteral("Center"), taCenter);
    RightItem = addAlignment(QStringLiteral("Right"), taRightJustify);
}

void TGMultiLineBaseLabel::UpdateMenu() {
    if (LeftItem) LeftItem->setChecked(alignment_ == taLeftJustify);
    if (RightItem) RightItem->setChecked(alignment_ == taRightJustify);
    if (CenterItem) CenterItem->setChecked(alignment_ == taCenter);
}

void TGMultiLineBaseLabel::AlignmentClick(TAlignment value) {
    SetAlignment(value);
    NotifyChanged();
}

void TGMultiLineBaseLabel::ApplyFont(const TFont& font) {
    Font().Assign(font);
    FontChanged();
    Rewrap();
    update();
}

void TGMultiLineBaseLabel::EditFont() {
    TFont chosen;
    chosen.Assign(Font());
    if (Dialogs().ChooseFont(chosen, {.TrueTypeOnly = true})) Font().Assign(chosen);
    FontChanged();
    Rewrap();
    update();
}

void TGMultiLineBaseLabel::SelectZoomedFont(TCanvas& canvas) const {
    TFont& f = canvas.Font();
    f.Assign(const_cast<TGMultiLineBaseLabel*>(this)->Font());
    if (ZoomFactor != 1.0f) f.SetSize(num::Trunc(static_cast<long double>(f.Size()) * ZoomFactor));
}

// ---- Wrapping and fitting ----

QStringList TGMultiLineBaseLabel::WrapLine(const QString& line, int width,
                                           const std::function<int(const QString&)>& textWidth) {
    // As in an edit box: blanks and tabs at a break hang past the edge and stay on the line
    // they end, so only the text before them has to fit.
    const auto inkWidth = [&textWidth](const QString& s) {
        return textWidth(s.left(s.size() - TrailingBlanks(s)));
    };
    QStringList out;
    QString rest = line;
    // Blanks alone always hang, whatever the width.
    while (TrailingBlanks(rest) < rest.size() && inkWidth(rest) > width) {
        // The last word start (a character after blanks) before which the line fits. A word
        // after leading blanks may start the next line, leaving the blanks on their own.
        qsizetype cut = -1;
        for (qsizetype p = rest.size() - 1; p >= 1 && cut < 0; --p)
            if (!IsBlank(rest[p]) && IsBlank(rest[p - 1]) && inkWidth(rest.left(p)) <= width)
                cut = p;
        if (cut < 0) {
            // A word too wide for the box alone breaks after its last character that fits.
            qsizetype fits = 0;
            while (fits < rest.size() && textWidth(rest.left(fits + 1)) <= width)
                ++fits;
            cut = std::max<qsizetype>(1, fits);
        }
        out << rest.left(cut);
        rest = rest.mid(cut);
    }
    // A break at the very end leaves nothing over, and no empty line follows.
    if (!rest.isEmpty() || out.isEmpty()) out << rest;
    return out;
}

void TGMultiLineBaseLabel::Rewrap() {
    if (!wordWrap_) return;
    WrappedLines.clear();
    WithMeasuringCanvas([this](TCanvas& canvas) {
        SelectZoomedFont(canvas);
        const int width = Width() - 2 * EditFrame;
        auto measure = [&canvas](const QString& s) { return canvas.TextWidth(s); };
        // The edit box shows no line at all for an empty text.
        if (items_.isEmpty()) return;
        for (const QString& line : items_)
            WrappedLines << WrapLine(line, width, measure);
    });
    update();
}

void TGMultiLineBaseLabel::FitToText() {
    int lineHeight = 0;
    int widest = 0;
    Rewrap();
    WithMeasuringCanvas([&](TCanvas& canvas) {
        SelectZoomedFont(canvas);
        lineHeight = canvas.TextHeight(QStringLiteral("XXX"));
        for (const QString& line : DisplayLines()) {
            // Blanks that hang past the edge of a wrapped line take no room in the box.
            const QString shown = wordWrap_ ? line.left(line.size() - TrailingBlanks(line)) : line;
            widest = std::max(widest, canvas.TextWidth(shown));
        }
    });
    // Widening rewraps; the height then counts the lines of the new width.
    if (wordWrap_ && widest > Width()) SetBounds(Left(), Top(), widest, Height());
    // An object without text keeps one line's height, so it can still be seen and picked.
    const int count = std::max<int>(1, DisplayLines().size());
    SetBounds(Left(), Top(), std::max(Width(), widest), lineHeight * count);
    update();
}

void TGMultiLineBaseLabel::WindowPosChanged() {
    if (wordWrap_ && !HasState(csLoading | csReading)) Rewrap();
    TGGraphicControl::WindowPosChanged();
}

// ---- Drawing ----

void TGMultiLineBaseLabel::Paint() {
    TCanvas& canvas = *Canvas();
    QStringList lines = DisplayLines();
    SelectZoomedFont(canvas);
    canvas.Brush().SetStyle(bsClear);
    if (lines.isEmpty()) lines << QStringLiteral("<blank>");
    if (lines.size() == 1 && TrimBlanks(lines[0]).isEmpty()) lines << QStringLiteral("<blank>");
    const int h = canvas.TextHeight(QStringLiteral("XXX"));
    for (int i = 0; i < lines.size(); ++i) {
        const int w = canvas.TextWidth(lines[i]);
        int x = 0;
        if (alignment_ == taRightJustify)
            x = Width() - w - 1;
        else if (alignment_ == taCenter)
            x = Width() / 2 - w / 2 + 1;
        const TRect band{0, i * h, Width(), (i + 1) * h};
        canvas.TextRect(band, x, band.Top, lines[i]);
    }
    TGGraphicControl::Paint();
}

void TGMultiLineBaseLabel::PrintOnReport(TBaseReport& report, double X, double Y) {
    const QStringList lines = DisplayLines();
    const double ppi = ScreenPixelsPerInch();
    const int e = report.ResolutionX() / ScreenPixelsPerInch();

    report.SetLineHeightMethod(lhmFont);
    report.SetFont(Font().Name(), Font().Size());
    report.SetFontBold(Font().Style().testFlag(fsBold));
    report.SetFontColor(Font().Color());
    report.SetFontItalic(Font().Style().testFlag(fsItalic));
    report.SetFontRotation(0);
    report.UpdateLineHeight();
    const int lh = num::Round(report.LineHeight() * report.ResolutionY());
    report.SetBrush(clWhite, bsClear, nullptr);

    const TRect box = report.CreateRect(X + Left() / ppi, Y + Top() / ppi,
                                        X + (Left() + Width()) / ppi, Y + (Top() + Height()) / ppi);
    int top = box.Top;
    for (const QString& line : lines) {
        if (top >= box.Bottom) break;
        const int bottom = std::min(top + lh, box.Bottom);
        const int w = num::Round(report.TextWidth(line) * report.ResolutionX());
        int x = 0;
        if (alignment_ == taRightJustify)
            x = (box.Right - box.Left) - w - e;
        else if (alignment_ == taCenter)
            x = (box.Right - box.Left) / 2 + e - w / 2;
        report.TextRect({box.Left, top, box.Right, bottom},
                        X + Left() / ppi + static_cast<double>(x) / report.ResolutionX(),
                        static_cast<double>(top) / report.ResolutionY() + report.UnprintableTop(),
                        line);
        top = bottom;
    }
}
