// TODSHelp: the pop-up help of a window, its help lists, the pop-up window and the help-mode mask.
#include "help/Odshelpp.h"

#include "toolkit/Canvas.h"
#include "toolkit/Cursors.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormHelp.h"
#include "toolkit/HelpWindow.h"
#include "toolkit/Win1252.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtEndian>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Help lists

int TODSHelpText::Add(const QString& name, std::unique_ptr<TODSHelpData> entry) {
    // The name and the entry go into two parallel lists that share one index. The return value is
    // that index, so the first Add into an empty list returns 0. A null entry is allowed and marks
    // a name with no help.
    strings_.append(name);
    objects_.push_back(std::move(entry));
    return Count() - 1;
}

void TODSHelpText::Clear() {
    strings_.clear();
    objects_.clear();
}

// Sorts a list of indices rather than the two lists themselves, then rebuilds both lists in that
// order so each name keeps its entry. The comparison ignores case and the sort is stable. For
// names "b", "A", "a" the order is 1, 2, 0, so "A" stays ahead of "a".
void TODSHelpText::Sort() {
    std::vector<int> order(strings_.size());
    for (int i = 0; i < Count(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return strings_[a].compare(strings_[b], Qt::CaseInsensitive) < 0;
    });
    QStringList names;
    std::vector<std::unique_ptr<TODSHelpData>> entries;
    for (int i : order) {
        names.append(strings_[i]);
        // Moving out leaves objects_[i] null, but objects_ is replaced as a whole a few lines
        // below.
        entries.push_back(std::move(objects_[i]));
    }
    strings_ = names;
    objects_ = std::move(entries);
}

void TODSHelpText::Assign(const TODSHelpText& other) {
    // Without this guard, Clear would empty the source list before it is copied.
    if (&other == this) return;
    Clear();
    // Each entry is copied as a new TODSHelpData. A null entry stays null, so the copy matches the
    // source name by name and hole by hole.
    for (int i = 0; i < other.Count(); ++i)
        Add(other.Strings(i),
            other.Objects(i) ? std::make_unique<TODSHelpData>(*other.Objects(i)) : nullptr);
}

// Layout, all little-endian: an int16 count, then one presence byte per entry. A present entry
// follows with Reserved, a uint16 length, the Windows-1252 text, ReservedByte and HelpContext,
// each field in its own width. Names are not written: entries are matched to names only by
// position.
QByteArray TODSHelpText::WriteHelpData() const {
    QByteArray out;
    auto put = [&out](auto value) {
        char bytes[sizeof(value)];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof(value));
    };
    put(qint16(Count()));
    for (const auto& entry : objects_) {
        put(quint8(entry ? 1 : 0));
        if (!entry) continue;
        put(entry->Reserved);
        const QByteArray text = ToWin1252(entry->Text);
        // The length counts the terminating zero, and empty text is written as length 0 with no
        // bytes. For example, "Hi" gives length 3 followed by 'H', 'i', 0. The zero comes from the
        // QByteArray's own terminator.
        put(quint16(text.isEmpty() ? 0 : text.size() + 1));
        if (!text.isEmpty()) out.append(text.constData(), text.size() + 1);
        put(entry->ReservedByte);
        put(entry->HelpContext);
    }
    return out;
}

// Everything is parsed into a temporary vector first, and the list changes only after the whole
// buffer has been read. Damaged data therefore throws and leaves the list exactly as it was.
void TODSHelpText::ReadHelpData(const QByteArray& bytes) {
    const QString damaged = QStringLiteral("The help texts of this window are damaged.");
    qsizetype at = 0;
    auto take = [&](auto& value) {
        if (at + qsizetype(sizeof(value)) > bytes.size()) throw Exception(damaged);
        value = qFromLittleEndian<std::remove_reference_t<decltype(value)>>(bytes.constData() + at);
        at += sizeof(value);
    };
    qint16 n = 0;
    take(n);
    // The stored entries attach by position to names already in the list, so the count may not
    // exceed Count(). Entries past n keep their current objects.
    if (n < 0 || n > Count()) throw Exception(damaged);
    std::vector<std::unique_ptr<TODSHelpData>> read(n);
    for (int i = 0; i < n; ++i) {
        quint8 present = 0;
        take(present);
        // An absent entry stays null in `read`, and the copy loop below uses it to replace
        // whatever entry was there before.
        if (!present) continue;
        auto entry = std::make_unique<TODSHelpData>();
        take(entry->Reserved);
        quint16 length = 0;
        take(length);
        if (length > 0) {
            // The last byte counted by the length must be the zero. With length 3, two characters
            // are read starting at `at`, and the zero sits at at+2.
            if (at + length > bytes.size() || bytes[at + length - 1] != '\0')
                throw Exception(damaged);
            entry->Text = FromWin1252(bytes.constData() + at, length - 1);
            at += length;
        }
        take(entry->ReservedByte);
        take(entry->HelpContext);
        read[i] = std::move(entry);
    }
    for (int i = 0; i < n; ++i)
        objects_[i] = std::move(read[i]);
}

// ---------------------------------------------------------------------------------------------
// Settings, lookup and the component

TODSHelpSettings& PopUpHelpSettings() {
    // One settings object is shared by every form. CopySettings refills it before each showing or
    // help mode, so it describes the form whose help ran last.
    static TODSHelpSettings settings;
    return settings;
}

namespace {

// A top-level window already has its geometry in screen coordinates, while a child must be mapped
// to global ones. The rect is Left, Top, Right, Bottom with Right and Bottom exclusive: a child at
// global (100,50) that is 80×20 gives {100,50,180,70}.
TRect ScreenRectOf(QWidget* control) {
    const QPoint topLeft =
        control->isWindow() ? control->geometry().topLeft() : control->mapToGlobal(QPoint(0, 0));
    return TRect{topLeft.x(), topLeft.y(), topLeft.x() + control->width(),
                 topLeft.y() + control->height()};
}

// Draws an outlined arrow and a bold question mark onto a transparent 32×32 pixmap. The hotspot
// (1,1) is the arrow's tip.
QCursor QuestionCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath arrow;
    arrow.addPolygon(QPolygonF({QPointF(1, 1), QPointF(1, 17), QPointF(5, 13), QPointF(8, 20),
                                QPointF(10, 19), QPointF(7, 12), QPointF(12, 12)}));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    QPainterPath mark;
    mark.addText(14, 18, f, QStringLiteral("?"));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::black);
    p.drawPath(mark);
    p.end();
    return QCursor(pm, 1, 1);
}

} // namespace

TODSHelp* FormHelpOf(QWidget* form) {
    if (!form) return nullptr;
    // Only direct children of the form count. If there are several, the last one found is used.
    const auto helps = form->findChildren<TODSHelp*>(QString(), Qt::FindDirectChildrenOnly);
    return helps.isEmpty() ? nullptr : helps.last();
}

// The form comes first, then all of its descendants. Objects with no name, with Qt's internal
// "qt_" prefix, or with a name already seen are skipped, so the first object in that order wins.
// An entry is created only when textOf gives text; otherwise the name gets a null entry. The list
// ends up sorted.
void ListFormComponents(QWidget* form, TODSHelpText& list,
                        const std::function<QString(QObject*)>& textOf) {
    list.Clear();
    QList<QObject*> components{form};
    components += form->findChildren<QObject*>();
    QStringList seen;
    for (QObject* c : components) {
        const QString name = c->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || seen.contains(name))
            continue;
        seen.append(name);
        std::unique_ptr<TODSHelpData> entry;
        if (const QString text = textOf(c); !text.isEmpty()) {
            entry = std::make_unique<TODSHelpData>();
            entry->Text = text;
        }
        list.Add(name, std::move(entry));
    }
    list.Sort();
}

// A form gets its help component on first need, named and filled from its widgets' What's This
// texts.
TODSHelp* EnsureFormHelp(QWidget* form) {
    if (!form) return nullptr;
    if (TODSHelp* help = FormHelpOf(form)) return help;
    auto* help = new TODSHelp(form);
    help->setObjectName(QStringLiteral("VUVHelp1"));
    ListFormComponents(form, help->HelpText(), [](QObject* c) {
        auto* w = qobject_cast<QWidget*>(c);
        return w ? w->whatsThis() : QString();
    });
    return help;
}

TODSHelp::TODSHelp(QWidget* form) : QObject(form), font_(std::make_unique<TFont>()) {
    font_->SetName(QStringLiteral("MS Sans Serif"));
    font_->SetHeight(-11);
}

// HelpText points into this object, so the shared settings stay usable only while this component
// exists. The font is the form's own when parentFont_ is set and the parent is a widget; otherwise
// it is this component's font.
void TODSHelp::CopySettings() {
    TODSHelpSettings& s = PopUpHelpSettings();
    s.HelpText = &helpText_;
    s.Color = color_;
    s.MoreText = moreText_;
    s.MaxWidth = maxWidth_;
    auto* form = qobject_cast<QWidget*>(parent());
    s.Font = parentFont_ && form ? form->font() : font_->ToQFont();
    s.OnHelpDone = OnHelpDone;
}

void TODSHelp::ShowHelpForComponent(QWidget* control) {
    CopySettings();
    // With no control there is nothing to show, but OnHelpDone still runs so the caller learns
    // that help has ended.
    if (!control) {
        if (OnHelpDone) OnHelpDone();
        return;
    }
    // Walks up from the control and stops at its window. The first control that has help shows it
    // and ends the walk.
    for (QWidget* c = control; c; c = c->isWindow() ? nullptr : c->parentWidget())
        if (ShowHelpFor(c, ScreenRectOf(c))) return;
}

void TODSHelp::StartHelpMode() {
    CopySettings();
    auto* form = qobject_cast<QWidget*>(parent());
    if (!form) return;
    // The question-mark cursor is built and registered only once per program, on the first help
    // mode.
    static bool cursorLoaded = false;
    if (!cursorLoaded) {
        RegisterCursor(HelpCursor, QuestionCursor());
        cursorLoaded = true;
    }
    Screen::SetCursor(HelpCursor);
    // The mask records the current focus widget so focus can return there when help mode ends. The
    // mask frees itself in EndHelpMode.
    new TODSHelpMask(form, form->focusWidget());
}

TODSHelpPopUp* TODSHelp::PopUp() {
    // Lives until the program ends; nothing else frees a window without a parent, so go with
    // the event loop (the loop no longer runs to serve a deferred delete then).
    static QPointer<TODSHelpPopUp> popUp;
    // A single pop-up window is shared by all forms. The QPointer becomes null if the window is
    // deleted, and the next call then creates a new one.
    if (!popUp) {
        popUp = new TODSHelpPopUp;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, popUp, [] { delete popUp.data(); });
    }
    return popUp;
}

bool ShowHelpFor(QWidget* control, const TRect& screenRect) {
    TODSHelpPopUp* popUp = TODSHelp::PopUp();
    TODSHelp* help = FormHelpOf(control->window());
    if (!help) return false;
    const TODSHelpText& list = help->HelpText();
    QString name = control->objectName();
    // Each text starting with "->" redirects the lookup to the name that follows, and at most 255
    // characters of it are used. The guard allows Count()+1 lookups, so a cycle such as A->B->A
    // ends with false instead of looping forever.
    for (int guard = 0; guard <= list.Count(); ++guard) {
        int found = -1;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Strings(i) == name && list.Objects(i) && !list.Objects(i)->Text.isEmpty()) {
                found = i;
                break;
            }
        if (found < 0) return false;
        TODSHelpData* entry = list.Objects(found);
        if (entry->Text.startsWith(QLatin1String("->"))) {
            name = entry->Text.mid(2, 255);
            continue;
        }
        // The context found on the control's "HelpContext" property is stored into the entry, so
        // later showings keep it. The control used is always the original one, even after a
        // redirection.
        if (entry->HelpContext == 0) entry->HelpContext = control->property("HelpContext").toInt();
        popUp->HelpOwner = control->window();
        popUp->ShowEntry(entry, screenRect, PopUpHelpSettings().Color);
        return true;
    }
    return false; // redirections that go round in a circle
}

void InstallPopUpHelp() {
    // The first hook shows help for one control and the second starts help mode on a form. Each
    // creates the form's help component on demand.
    InstallFormHelpHooks(
        [](QWidget* control) {
            if (TODSHelp* help = EnsureFormHelp(control ? control->window() : nullptr))
                help->ShowHelpForComponent(control);
        },
        [](QWidget* form) {
            if (TODSHelp* help = EnsureFormHelp(form)) help->StartHelpMode();
        });
}

// ---------------------------------------------------------------------------------------------
// The pop-up window

constexpr int ShadowWidth = 6;

// As a Qt::Popup, the window is closed by Qt when the user clicks outside it, and hideEvent
// handles that case. It paints its whole area itself from the grabbed screen image, so no system
// background is drawn. PaintBox1's paint and mouse events reach this window through eventFilter.
TODSHelpPopUp::TODSHelpPopUp()
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("ODSHelpPopUp"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    PaintBox1 = new QWidget(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->move(0, 0);
    PaintBox1->installEventFilter(this);
}

QRect TODSHelpPopUp::LinkBox() const {
    // The link sits at the bottom right of the box: its right edge is 8 px left of the text area,
    // its bottom 2 px above the link row. With Right 200, Bottom 60 and a 40×15 link, the box is
    // QRect(152,58,40,15).
    const int right = textRect_.Right - 8;
    const int bottom = textRect_.Bottom + linkHeight_ - 2;
    return QRect(right - linkWidth_, bottom - linkHeight_, linkWidth_, linkHeight_);
}

void TODSHelpPopUp::ShowEntry(TODSHelpData* entry, const TRect& controlRect, TColor color) {
    // The previous help closes first, which also runs OnHelpDone and drops its application-state
    // connection.
    if (isVisible()) ClosePopUp(false);
    const TODSHelpSettings& s = PopUpHelpSettings();
    // If the application stops being active, the pop-up closes and the close is recorded as a
    // deactivation. The connection is dropped again in hideEvent.
    deactivation_ = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                            [this](Qt::ApplicationState state) {
                                if (state != Qt::ApplicationActive && isVisible()) ClosePopUp(true);
                            });
    deactivated_ = false;

    entry_ = entry;
    text_ = entry->Text;
    controlRect_ = controlRect;
    color_ = color;
    hasLink_ = entry->HelpContext != 0;
    const QFontMetrics fm(s.Font);
    if (hasLink_) {
        QFont bold = s.Font;
        // The link uses the help font with its boldness flipped: bold over regular text, regular
        // over bold text.
        bold.setBold(!bold.bold());
        const QFontMetrics lm(bold);
        linkWidth_ = lm.horizontalAdvance(s.MoreText);
        linkHeight_ = lm.height();
    } else {
        linkWidth_ = linkHeight_ = 0;
    }

    QString shown = text_;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The text is measured wrapped to MaxWidth, and the starting height of 10 grows to fit the
    // text. The padding then adds 8 px on each side and 10 px in height.
    const QRect needed = fm.boundingRect(QRect(0, 0, s.MaxWidth, 10),
                                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    textRect_ = TRect{0, 0, needed.width() + 16, needed.height() + 10};

    int boxHeight = textRect_.Bottom;
    if (hasLink_) boxHeight += 3 + linkHeight_;
    PaintBox1->resize(textRect_.Right, boxHeight);
    const int w = textRect_.Right + ShadowWidth, h = boxHeight + ShadowWidth;

    QScreen* screen = QGuiApplication::screenAt(QPoint(controlRect.Left, controlRect.Top));
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The box is centred on the control's left edge and starts 8 px below its top. It is then
    // pushed back inside the screen, keeping 10 px clear at the right or bottom. For example, a
    // control at Left 500 with a 200 px wide box gives left 400.
    int left = controlRect.Left - textRect_.Right / 2;
    if (left < area.left()) left = area.left();
    if (left + w > area.left() + area.width()) left = area.left() + area.width() - w - 10;
    int top = controlRect.Top + 8;
    if (top + h > area.top() + area.height()) top = area.top() + area.height() - h - 10;

    // What lies under the window stays visible through the shadow's dots.
    screenBits_ = screen ? screen->grabWindow(0, left, top, w, h).toImage() : QImage();
    if (screenBits_.size() != QSize(w, h)) {
        screenBits_ = QImage(w, h, QImage::Format_RGB32);
        screenBits_.fill(palette().color(QPalette::Window));
    }
    // The screen is opaque: a grab may leave the unused byte of its pixels undefined.
    screenBits_ = screenBits_.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < screenBits_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(screenBits_.scanLine(y));
        for (int x = 0; x < screenBits_.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    setGeometry(left, top, w, h);
    show();
    raise();
    update();
}

// Draws what lay under the window, then ANDs the mono pattern over it starting at the shadow
// offset. PaintBox1 covers everything except a strip ShadowWidth wide along the right and bottom,
// so only that strip shows as the shadow.
void TODSHelpPopUp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, screenBits_);
    TCanvas canvas(&painter);
    static const unsigned char rows[8] = {0xAA, 0x00, 0x55, 0x00, 0xAA, 0x00, 0x55, 0x00};
    canvas.Brush().SetBitmap(TBrush::MonoPattern(rows));
    canvas.SetBkMode(bkTransparentMode);
    canvas.PatBlt(ShadowWidth, ShadowWidth, width(), height(), PATAND);
}

void TODSHelpPopUp::PaintBox1Paint() {
    const TODSHelpSettings& s = PopUpHelpSettings();
    QPainter painter(PaintBox1);
    TCanvas canvas(&painter);
    // The filled box covers the text area plus the link row when there is one. The text is inset 8
    // px left and right and 4 px at the top.
    TRect link = textRect_;
    const TRect inner{textRect_.Left + 8, textRect_.Top + 4, textRect_.Right - 8,
                      textRect_.Bottom + 10};
    canvas.Brush().SetColor(color_);
    if (hasLink_) link.Bottom += linkHeight_;
    canvas.Rectangle(0, 0, link.Right, link.Bottom);

    QString shown = text_;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    painter.setFont(s.Font);
    painter.setPen(Qt::black);
    painter.drawText(
        QRect(inner.Left, inner.Top, inner.Right - inner.Left, inner.Bottom - inner.Top),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    if (hasLink_) {
        QFont flipped = s.Font;
        flipped.setBold(!flipped.bold());
        painter.setFont(flipped);
        link.Right = inner.Right;
        link.Bottom -= 2;
        // The link text is drawn right-aligned on the bottom line, 8 px in from the right edge and
        // 2 px up, which matches LinkBox.
        painter.drawText(QRect(link.Left, link.Top, link.Right - link.Left, link.Bottom - link.Top),
                         Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, s.MoreText);
    }
}

bool TODSHelpPopUp::eventFilter(QObject* watched, QEvent* e) {
    if (watched == PaintBox1) {
        if (e->type() == QEvent::Paint) {
            PaintBox1Paint();
            return true;
        }
        // Any left click closes the pop-up, and a click on the link also opens its help context.
        // PaintBox1 sits at 0,0, so its coordinates are the same as LinkBox's. Other buttons are
        // swallowed.
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton) return true;
            const bool onLink = hasLink_ && LinkBox().contains(me->position().toPoint());
            ClosePopUp(false);
            if (onLink) OpenHelpContext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TODSHelpPopUp::keyPressEvent(QKeyEvent* e) {
    // Any key closes the pop-up. F1 opens the help context only when a link is shown, and the
    // context is read before the pop-up closes.
    const bool help = e->key() == Qt::Key_F1 && hasLink_;
    const int context = entry_ ? entry_->HelpContext : 0;
    ClosePopUp(false);
    if (help && context) THelpWindow::Of(HelpOwner)->ShowContext(context);
}

void TODSHelpPopUp::OpenHelpContext() {
    // Called after closing: the entry pointer is still valid (it belongs to the form's list).
    if (entry_ && entry_->HelpContext) THelpWindow::Of(HelpOwner)->ShowContext(entry_->HelpContext);
}

void TODSHelpPopUp::ClosePopUp(bool deactivated) {
    // closing_ marks the hide as one this code asked for, so hideEvent does not treat it as a
    // click outside the pop-up.
    deactivated_ = deactivated;
    closing_ = true;
    hide();
    closing_ = false;
}

void TODSHelpPopUp::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Qt closes a pop-up by itself when the user clicks outside it: that is a deactivation.
    if (!closing_) deactivated_ = true;
    // Every hide, whatever its cause, clears the text, drops the application-state connection and
    // runs OnHelpDone once.
    text_.clear();
    disconnect(deactivation_);
    if (PopUpHelpSettings().OnHelpDone) PopUpHelpSettings().OnHelpDone();
}

// ---------------------------------------------------------------------------------------------
// Help mode

TODSHelpMask::TODSHelpMask(QWidget* form, QWidget* previousActive)
    : QWidget(form), form_(form), previousActive_(previousActive) {
    // The mask is a zero-size child of the form that holds the mouse grab and keyboard focus, so
    // every click and key during help mode comes to it. Losing focus ends help mode.
    setObjectName(QStringLiteral("VUVMask"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(0, 0, 0, 0);
    setMouseTracking(true);
    show();
    grabMouse();
    setFocus(Qt::OtherFocusReason);
}

namespace {

// The control under a screen point, disabled controls included.
QWidget* ControlAt(const QPoint& global, QWidget* ignore) {
    QWidget* w = QApplication::widgetAt(global);
    // A widget inside the window passed as `ignore` counts as nothing, which is how clicks on the
    // pop-up are skipped.
    return w && w->window() != ignore ? w : nullptr;
}

// A window behind a modal dialog takes no input, so it counts as disabled: only the modal
// dialog and the windows it owns answer.
bool UsableWindow(const QWidget* window) {
    if (!window->isEnabled()) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return true;
    // Walking parentWidget from a top-level window goes through its owners, so a window owned by
    // the modal dialog still answers.
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == modal) return true;
    return false;
}

} // namespace

void TODSHelpMask::mouseMoveEvent(QMouseEvent* e) {
    bool ours = false;
    QWidget* under = ControlAt(e->globalPosition().toPoint(), nullptr);
    if (under && UsableWindow(under->window()))
        for (QWidget* w = under; w && !ours; w = w->parentWidget())
            ours = w->isEnabled();
    Screen::SetCursor(ours ? TODSHelp::HelpCursor : crArrow);
}

void TODSHelpMask::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->globalPosition().toPoint();
    EndHelpMode(&at);
}

void TODSHelpMask::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) EndHelpMode(nullptr);
}

void TODSHelpMask::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    EndHelpMode(nullptr);
}

void TODSHelpMask::EndHelpMode(const QPoint* clickAt) {
    // Setting focus back to the previous widget makes the mask lose focus, and focusOutEvent calls
    // this again. The flag makes that second call do nothing.
    if (ended_) return;
    ended_ = true;
    releaseMouse();
    Screen::SetCursor(crDefault);
    QWidget* hit = clickAt ? ControlAt(*clickAt, TODSHelp::PopUp()) : nullptr;
    // A click on the mask itself hits no control.
    if (hit == this) hit = nullptr;
    if (previousActive_) previousActive_->setFocus(Qt::OtherFocusReason);
    bool shown = false;
    if (hit && UsableWindow(hit->window())) {
        // Walks up from the clicked control to its window, as ShowHelpForComponent does. When
        // nothing is shown, OnHelpDone runs here instead, once.
        for (QWidget* c = hit; c && !shown; c = c->isWindow() ? nullptr : c->parentWidget())
            shown = ShowHelpFor(c, ScreenRectOf(c));
    }
    if (!shown && PopUpHelpSettings().OnHelpDone) PopUpHelpSettings().OnHelpDone();
    // The mask is deleted later because this runs inside its own event handlers.
    deleteLater();
}
