// TFontDialog: faces by their Windows names, style, size, effects, sample; nothing changes
// in the font but what the user changes.
#include "toolkit/FontDialog.h"

#include "toolkit/AppFonts.h"
#include "toolkit/FormHelp.h"
#include "toolkit/Numbers.h"
#include "toolkit/SymbolFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace FontFaces {

namespace {

// Windows faces that Linux serves through a metric-compatible twin: same advance widths, so
// text breaks and fits on the card as it did where the card was made.
struct TSubstitute {
    const char* Windows;
    const char* Family;
};
constexpr TSubstitute Substitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// Qt names a family that two foundries make "Family [Foundry]"; cards name the family.
QString WithoutFoundry(QString family) {
    // Strips a trailing bracketed foundry and the spaces before it, so "Foo [Bar]" becomes "Foo";
    // family is taken by value, so remove() edits a copy.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return family.remove(foundry);
}

// Orders names without regard to case, and falls back to a case-sensitive comparison only for
// names equal apart from case, so the order stays strict for std::sort.
bool LessWithoutCase(const TFace& a, const TFace& b) {
    const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.Name < b.Name;
}

} // namespace

QList<TFace> InstalledFaces() {
    AddApplicationFonts(); // MS Sans Serif, Symbol and Wingdings live outside fontconfig's folders
    QList<TFace> faces;
    QSet<QString> seen;
    // Deduplicates on the lower-cased name: the first add of a name wins, so a family installed
    // under a Windows name keeps its own entry and later substitute or Wingdings adds of that name
    // are dropped; empty names are never added, and every entry made here is marked installed.
    auto add = [&](const QString& name, const QString& drawnWith, bool scalable) {
        const QString key = name.toLower();
        if (name.isEmpty() || seen.contains(key)) return;
        seen.insert(key);
        faces.append({name, drawnWith, scalable, true});
    };
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        // Two foundries of one family reduce to the same name here, so only the first one reaches
        // the list, with that foundry's scalability.
        const QString name = WithoutFoundry(family);
        // Qt's generic names ("Sans Serif", "Serif") are fontconfig aliases, no font of their
        // own; a card naming one would name no face on Windows.
        if (FamilyDrawing(name).compare(name, Qt::CaseInsensitive) != 0) continue;
        // Only a family that IsWingdings accepts gets a DrawnWith here, naming the family
        // WingdingsStandIn returns; other families draw themselves and leave it empty.
        add(name, SymbolFonts::IsWingdings(name) ? SymbolFonts::WingdingsStandIn() : QString(),
            QFontDatabase::isSmoothlyScalable(family));
    }
    // A Windows name is added only when its twin family was itself listed by the loop above, so a
    // filtered or missing twin offers nothing.
    for (const TSubstitute& s : Substitutes) {
        const QString family = QString::fromLatin1(s.Family);
        if (seen.contains(family.toLower()))
            add(QString::fromLatin1(s.Windows), family, QFontDatabase::isSmoothlyScalable(family));
    }
    // Wingdings codes are drawn as their Unicode pictures, so the face is there whenever the
    // font holding the pictures is.
    const QString standIn = SymbolFonts::WingdingsStandIn();
    // Marked scalable unconditionally, so the TrueTypeOnly filter in FillFaces keeps it.
    if (seen.contains(standIn.toLower())) add(QStringLiteral("Wingdings"), standIn, true);
    // Sorting comes last because the substitute and Wingdings entries were appended after the
    // fontconfig families.
    std::sort(faces.begin(), faces.end(), LessWithoutCase);
    return faces;
}

// Linear search returning the first case-insensitive match; the pointer refers into faces and is
// only usable while that list lives unchanged.
const TFace* FindFace(const QList<TFace>& faces, const QString& name) {
    for (const TFace& f : faces)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Resolves the face with PreferMatch and reports the family QFontInfo says was actually used,
// without its foundry; InstalledFaces compares this with the name to drop alias families.
QString FamilyDrawing(const QString& face) {
    QFont f(face);
    f.setStyleStrategy(QFont::PreferMatch);
    return WithoutFoundry(QFontInfo(SymbolFonts::DisplayFont(f)).family());
}

} // namespace FontFaces

// ---- Sample ----

TFontSample::TFontSample(const TFont& font, QWidget* parent) : QFrame(parent), font_(font) {
    setObjectName(QStringLiteral("Sample"));
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(160, 48);
}

void TFontSample::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect r = contentsRect();
    // Clipping keeps a large size from painting over the group box around the sample.
    painter.setClipRect(r);
    const TTextRun run(font_.ToQFont(), SampleText(), this);
    painter.setPen(ToQColor(font_.Color()));
    // Centred both ways; y is the baseline, so the ascent is added to the top of the centred box:
    // a 48-pixel-high area and a run 20 high with ascent 16 put the baseline 14 + 16 = 30 below
    // the top. A run wider than the area starts left of it and is cut evenly on both sides by the
    // clip.
    run.Draw(painter, QPointF(r.left() + (r.width() - run.Width()) / 2,
                              r.top() + (r.height() - run.Height()) / 2 + run.Ascent()));
}

// ---- Dialog ----

const TFontDialog::TNamedColor TFontDialog::StandardColors[16] = {
    {"Black", clBlack},   {"Maroon", clMaroon},   {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy},     {"Purple", clPurple},   {"Teal", clTeal},   {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},         {"Lime", clLime},   {"Yellow", clYellow},
    {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua},   {"White", clWhite},
};

namespace {

// The entry after the sixteen standard colours.
constexpr int CustomColorIndex = 16;
// Row order encodes the style: bold adds 2 and italic adds 1, which StyleRow and StyleListChange
// both rely on.
const char* const StyleNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int StandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The outline rect is shrunk by one pixel at the right and bottom so the 1-pixel black border
// stays inside the 24x14 pixmap.
QIcon Swatch(TColor color) {
    QPixmap pixmap(24, 14);
    pixmap.fill(ToQColor(color));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Bold and italic give row 3 ("Bold Italic"); underline and strikeout do not affect the row.
int StyleRow(TFontStyles style) {
    return (style.testFlag(fsBold) ? 2 : 0) + (style.testFlag(fsItalic) ? 1 : 0);
}

// The buddy makes the label's & mnemonic move focus to that control.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TFontDialog::TFontDialog(const TFont& font, const TFontDialogOptions& options, QWidget* owner)
    : QDialog(owner), options_(options) {
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    // Same resolution as the given font, so heights copy across unconverted.
    original_.SetPixelsPerInch(font.PixelsPerInch());
    // original_ is kept as given: ApplyFace, ApplySize and ColorComboChange restore its spelling,
    // height and colour when the user returns to the original choice.
    original_.Assign(font);
    font_.SetPixelsPerInch(font.PixelsPerInch());
    font_.Assign(font);
    // The points the font shows: its character height, also when it was given as a cell height.
    originalPoints_ = num::MulDiv(font.ToQFont().pixelSize(), 72, font.PixelsPerInch());

    FontEdit = new QLineEdit(this);
    FontEdit->setObjectName(QStringLiteral("FontEdit"));
    FontList = new QListWidget(this);
    FontList->setObjectName(QStringLiteral("FontList"));
    StyleList = new QListWidget(this);
    StyleList->setObjectName(QStringLiteral("StyleList"));
    SizeEdit = new QLineEdit(this);
    SizeEdit->setObjectName(QStringLiteral("SizeEdit"));
    SizeList = new QListWidget(this);
    SizeList->setObjectName(QStringLiteral("SizeList"));
    EffectsGroup = new QGroupBox(QStringLiteral("Effects"), this);
    EffectsGroup->setObjectName(QStringLiteral("EffectsGroup"));
    StrikeOutCheck = new QCheckBox(QStringLiteral("Stri&keout"), EffectsGroup);
    StrikeOutCheck->setObjectName(QStringLiteral("StrikeOutCheck"));
    UnderlineCheck = new QCheckBox(QStringLiteral("&Underline"), EffectsGroup);
    UnderlineCheck->setObjectName(QStringLiteral("UnderlineCheck"));
    ColorCombo = new QComboBox(EffectsGroup);
    ColorCombo->setObjectName(QStringLiteral("ColorCombo"));
    SampleGroup = new QGroupBox(QStringLiteral("Sample"), this);
    SampleGroup->setObjectName(QStringLiteral("SampleGroup"));
    // The sample keeps a reference to font_ rather than a copy, so it always paints the font as
    // edited.
    Sample = new TFontSample(font_, SampleGroup);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    Cancelbutton = new QPushButton(QStringLiteral("Cancel"), this);
    Cancelbutton->setObjectName(QStringLiteral("Cancelbutton"));

    auto* effects = new QVBoxLayout(EffectsGroup);
    effects->addWidget(StrikeOutCheck);
    effects->addWidget(UnderlineCheck);
    effects->addWidget(Caption(QStringLiteral("&Color:"), ColorCombo, EffectsGroup));
    effects->addWidget(ColorCombo);
    effects->addStretch();
    auto* sample = new QVBoxLayout(SampleGroup);
    sample->addWidget(Sample);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(Cancelbutton);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption(QStringLiteral("&Font:"), FontEdit, this), 0, 0);
    grid->addWidget(Caption(QStringLiteral("Font st&yle:"), StyleList, this), 0, 1);
    grid->addWidget(Caption(QStringLiteral("&Size:"), SizeEdit, this), 0, 2);
    grid->addWidget(FontEdit, 1, 0);
    grid->addWidget(FontList, 2, 0, 2, 1);
    grid->addWidget(StyleList, 1, 1, 3, 1);
    grid->addWidget(SizeEdit, 1, 2);
    grid->addWidget(SizeList, 2, 2, 2, 1);
    grid->addLayout(buttons, 1, 3, 3, 1);
    grid->addWidget(EffectsGroup, 4, 0);
    grid->addWidget(SampleGroup, 4, 1, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    StyleList->setMaximumWidth(140);
    SizeList->setMaximumWidth(80);
    SizeEdit->setMaximumWidth(80);
    // With effects hidden, font_ still keeps the strikeout, underline and colour it was given,
    // since only user changes to these controls write them.
    EffectsGroup->setVisible(options_.Effects);

    // The controls are filled with updating_ set and before any handler is connected below, so the
    // initial selections never call ApplyFace or ApplySize and font_ stays equal to the given
    // font.
    updating_ = true;
    FillFaces();
    for (const char* name : StyleNames)
        StyleList->addItem(QString::fromLatin1(name));
    StyleList->setCurrentRow(StyleRow(font_.Style()));
    FillSizes();
    StrikeOutCheck->setChecked(font_.Style().testFlag(fsStrikeOut));
    UnderlineCheck->setChecked(font_.Style().testFlag(fsUnderline));
    FillColors();
    updating_ = false;

    connect(FontList, &QListWidget::currentItemChanged, this, &TFontDialog::FontListChange);
    connect(FontEdit, &QLineEdit::textEdited, this, &TFontDialog::FontEditChange);
    connect(StyleList, &QListWidget::currentRowChanged, this, &TFontDialog::StyleListChange);
    connect(SizeList, &QListWidget::currentItemChanged, this, &TFontDialog::SizeListChange);
    connect(SizeEdit, &QLineEdit::textEdited, this, &TFontDialog::SizeEditChange);
    // Each check box changes only its own flag, leaving bold, italic and the other effect as they
    // were.
    connect(StrikeOutCheck, &QCheckBox::toggled, this, [this](bool on) {
        TFontStyles s = font_.Style();
        s.setFlag(fsStrikeOut, on);
        font_.SetStyle(s);
    });
    connect(UnderlineCheck, &QCheckBox::toggled, this, [this](bool on) {
        TFontStyles s = font_.Style();
        s.setFlag(fsUnderline, on);
        font_.SetStyle(s);
    });
    // Index changes handle the sixteen standard colours; activated handles Custom because it fires
    // even when Custom is chosen again, reopening the colour chooser each time.
    connect(ColorCombo, &QComboBox::currentIndexChanged, this, &TFontDialog::ColorComboChange);
    connect(ColorCombo, &QComboBox::activated, this, &TFontDialog::ColorComboActivated);
    // Every change to font_, from any control, repaints the sample.
    connect(&font_, &TFont::Changed, Sample, qOverload<>(&QWidget::update));
    connect(OKButton, &QPushButton::clicked, this, &TFontDialog::OKButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TFontDialog::CancelbuttonClick);

    resize(560, 380);
    // Centring reads the dialog's size, so it comes after resize.
    CenterOverWindow(this, owner);
}

TFontDialog::~TFontDialog() = default;

void TFontDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the face edit with its text selected, so typing replaces the name at once.
    FontEdit->setFocus();
    FontEdit->selectAll();
    if (QListWidgetItem* item = FontList->currentItem()) FontList->scrollToItem(item);
}

void TFontDialog::FillFaces() {
    const QList<FontFaces::TFace> installed = FontFaces::InstalledFaces();
    QList<FontFaces::TFace> faces;
    // With TrueTypeOnly set, only faces marked scalable are offered.
    for (const FontFaces::TFace& f : installed)
        if (!options_.TrueTypeOnly || f.Scalable) faces.append(f);
    // The font's own face is always offered, also when this machine lacks it: the card keeps
    // naming it and the substitute fontconfig picks draws it meanwhile.
    if (!FontFaces::FindFace(faces, font_.Name())) {
        // The font's face may be installed but filtered out by TrueTypeOnly; then its installed
        // entry, with its DrawnWith and Scalable, is reused.
        const FontFaces::TFace* here = FontFaces::FindFace(installed, font_.Name());
        FontFaces::TFace own =
            here ? *here : FontFaces::TFace{font_.Name(), QString(), true, false};
        own.Name = font_.Name();
        // Only a face this machine lacks is marked not installed and given the family fontconfig
        // resolves it to, for the tooltip below.
        if (!here) own.DrawnWith = FontFaces::FamilyDrawing(font_.Name());
        // Inserting at the case-insensitive lower bound keeps the list in the order InstalledFaces
        // sorted it.
        const auto at = std::lower_bound(faces.begin(), faces.end(), own,
                                         [](const FontFaces::TFace& a, const FontFaces::TFace& b) {
                                             return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
                                         });
        faces.insert(at, own);
    }
    for (const FontFaces::TFace& f : faces) {
        auto* item = new QListWidgetItem(f.Name, FontList);
        if (!f.Installed)
            item->setToolTip(QStringLiteral("Not installed; shown in %1").arg(f.DrawnWith));
        else if (!f.DrawnWith.isEmpty())
            item->setToolTip(QStringLiteral("Drawn with %1").arg(f.DrawnWith));
    }
    FontEdit->setText(font_.Name());
    // FaceItem matches without case, so a card spelling such as "WingDings" still selects the
    // listed entry while the edit keeps the card's spelling.
    FontList->setCurrentItem(FaceItem(font_.Name()));
}

void TFontDialog::FillSizes() {
    for (int points : StandardSizes)
        SizeList->addItem(QString::number(points));
    // The edit shows the font's own points even when they are not a standard size; then SizeItem
    // finds nothing and no list row is selected, as for 13 points.
    SizeEdit->setText(QString::number(originalPoints_));
    SizeList->setCurrentItem(SizeItem(originalPoints_));
}

void TFontDialog::FillColors() {
    for (const TNamedColor& c : StandardColors)
        ColorCombo->addItem(Swatch(c.Color), QString::fromLatin1(c.Name));
    // The Custom swatch starts out showing the font's own colour.
    ColorCombo->addItem(Swatch(font_.Color()), QStringLiteral("Custom"));
    // A colour whose ColorToRGB value equals a standard entry selects that entry; any other lands
    // on Custom.
    colorIndex_ = ColorIndexOf(font_.Color());
    ColorCombo->setCurrentIndex(colorIndex_);
}

QStringList TFontDialog::FaceNames() const {
    QStringList names;
    for (int i = 0; i < FontList->count(); ++i)
        names << FontList->item(i)->text();
    return names;
}

QString TFontDialog::SelectedFace() const {
    const QListWidgetItem* item = FontList->currentItem();
    return item ? item->text() : QString();
}

QListWidgetItem* TFontDialog::FaceItem(const QString& name) const {
    // Tries the text as typed first, then trimmed, so " Arial " still finds "Arial".
    const QString wanted = name.trimmed();
    for (int i = 0; i < FontList->count(); ++i)
        if (FontList->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return FontList->item(i);
    for (int i = 0; i < FontList->count(); ++i)
        if (FontList->item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0)
            return FontList->item(i);
    return nullptr;
}

QListWidgetItem* TFontDialog::SizeItem(int points) const {
    const QList<QListWidgetItem*> found =
        SizeList->findItems(QString::number(points), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void TFontDialog::ApplyFace(const QString& listed) {
    // The card's own spelling stays ("WingDings", not the listed "Wingdings").
    font_.SetName(listed.compare(original_.Name(), Qt::CaseInsensitive) == 0 ? original_.Name()
                                                                             : listed);
}

// Example: a font given a cell height that shows as 12 points, changed to 14 and back to 12, gets
// its original height back rather than SetSize(12).
void TFontDialog::ApplySize(int points) {
    // Back at the size it came with, the font takes its own height again: points round, and a
    // cell height is no character height.
    if (points == originalPoints_)
        font_.SetHeight(original_.Height());
    else
        font_.SetSize(points);
}

void TFontDialog::FontListChange(QListWidgetItem* item) {
    // updating_ keeps this handler out while another handler moves the list itself.
    if (updating_ || !item) return;
    updating_ = true;
    // Picking the face the font came with shows its own spelling again.
    const bool own = item->text().compare(original_.Name(), Qt::CaseInsensitive) == 0;
    // The edit is updated before the face is applied; setText does not emit textEdited, so
    // FontEditChange does not run.
    FontEdit->setText(own ? original_.Name() : item->text());
    updating_ = false;
    ApplyFace(item->text());
}

void TFontDialog::FontEditChange(const QString& text) {
    if (updating_) return;
    // As in Windows: the list follows the typing to the first face that begins so.
    QListWidgetItem* item = FaceItem(text);
    if (!item && !text.isEmpty())
        for (int i = 0; i < FontList->count() && !item; ++i)
            if (FontList->item(i)->text().startsWith(text, Qt::CaseInsensitive))
                item = FontList->item(i);
    // Text matching nothing, or an empty edit, leaves the list and font_ as they were.
    if (!item) return;
    updating_ = true;
    FontList->setCurrentItem(item);
    FontList->scrollToItem(item);
    updating_ = false;
    ApplyFace(item->text());
}

void TFontDialog::StyleListChange(int row) {
    // Row -1 means the list has no current row and changes nothing.
    if (updating_ || row < 0) return;
    TFontStyles s = font_.Style();
    // Inverse of StyleRow: row 1 sets italic, row 2 bold, row 3 both, row 0 neither.
    s.setFlag(fsItalic, row == 1 || row == 3);
    s.setFlag(fsBold, row >= 2);
    font_.SetStyle(s);
}

void TFontDialog::SizeListChange(QListWidgetItem* item) {
    if (updating_ || !item) return;
    updating_ = true;
    SizeEdit->setText(item->text());
    updating_ = false;
    // List rows come only from StandardSizes, so the text always parses.
    ApplySize(item->text().toInt());
}

void TFontDialog::SizeEditChange(const QString& text) {
    if (updating_) return;
    bool ok = false;
    const int points = text.trimmed().toInt(&ok);
    updating_ = true;
    // Text that is not a number, or a number with no list row, clears the list selection.
    SizeList->setCurrentItem(ok ? SizeItem(points) : nullptr);
    updating_ = false;
    // Out-of-range or unparsable text leaves font_ at its last size; "2000" parses but exceeds
    // MaxPoints, so nothing is applied until OK reports it.
    if (ok && points >= MinPoints && points <= MaxPoints) ApplySize(points);
}

int TFontDialog::ColorIndexOf(TColor color) const {
    // Compares the ColorToRGB value, so a colour held in another form that resolves to a standard
    // RGB value selects that entry.
    const TColor rgb = ColorToRGB(color);
    for (int i = 0; i < 16; ++i)
        if (StandardColors[i].Color == rgb) return i;
    return CustomColorIndex;
}

void TFontDialog::ShowCustomColor(TColor color) {
    // Only the icon changes; the entry's text stays "Custom".
    ColorCombo->setItemIcon(CustomColorIndex, Swatch(color));
}

void TFontDialog::ColorComboChange(int index) {
    // Custom is left to ColorComboActivated; index -1 means the combo has no entry selected.
    if (updating_ || index < 0 || index == CustomColorIndex) return;
    // Back on the entry the font came with, its own value returns (a system colour, say).
    font_.SetColor(index == ColorIndexOf(original_.Color()) ? original_.Color()
                                                            : StandardColors[index].Color);
    // Remembered so ColorComboActivated can return the combo here after Custom.
    colorIndex_ = index;
}

void TFontDialog::ColorComboActivated(int index) {
    if (index != CustomColorIndex) return;
    TColor color = font_.Color();
    // The chooser starts from the font's current colour; when it is cancelled, font_ and the
    // swatch stay as they were.
    if (Dialogs().ChooseColor(color)) {
        font_.SetColor(color);
        ShowCustomColor(color);
        // A custom choice equal to a standard colour moves the combo to that standard entry;
        // otherwise it stays on Custom.
        colorIndex_ = ColorIndexOf(color);
    }
    // Signals are blocked so moving the combo back does not run ColorComboChange, which would
    // overwrite the chosen colour with a standard or original one.
    const QSignalBlocker block(ColorCombo);
    ColorCombo->setCurrentIndex(colorIndex_);
}

void TFontDialog::OKButtonClick() {
    // The edit must name a listed face exactly, ignoring case and surrounding spaces; a prefix
    // that only moved the list selection is refused here.
    QListWidgetItem* face = FaceItem(FontEdit->text());
    if (!face) {
        Dialogs().ShowMessage(QStringLiteral("There is no font with that name.\n"
                                             "Choose a font from the list of fonts."),
                              windowTitle(), TMessageKind::Warning);
        FontEdit->setFocus();
        FontEdit->selectAll();
        return;
    }
    bool ok = false;
    const int points = SizeEdit->text().trimmed().toInt(&ok);
    // "0" or "2000" gets the range message, "abc" the number message; both keep the dialog open
    // with the size edit focused.
    if (!ok || points < MinPoints || points > MaxPoints) {
        Dialogs().ShowMessage(ok ? QStringLiteral("Size must be between %1 and %2 points.")
                                       .arg(MinPoints)
                                       .arg(MaxPoints)
                                 : QStringLiteral("Size must be a number."),
                              windowTitle(), TMessageKind::Warning);
        SizeEdit->setFocus();
        SizeEdit->selectAll();
        return;
    }
    // Both are applied again from the checked values, since the handlers may have left font_ on a
    // prefix match or an earlier size.
    ApplyFace(face->text());
    ApplySize(points);
    done(mrOk);
}

void TFontDialog::CancelbuttonClick() {
    done(mrCancel);
}

bool ExecuteFontDialog(TFont& font, const TFontDialogOptions& options, QWidget* owner,
                       const std::function<int(TFontDialog&)>& exec) {
    TFontDialog dialog(font, options, owner);
    // The caller's font is changed only on mrOk; on any other result it is left untouched.
    if (exec(dialog) != mrOk) return false;
    // The dialog lives on this stack frame, so its font is copied out before the dialog is
    // destroyed on return.
    font.Assign(dialog.SelectedFont());
    return true;
}
