// Every dialog of the program keeps its labels, fields and buttons off its edges, as the desktop's
// style lays dialogs out.
#include "MainScreenFixture.h"
#include "app/Loadbg.h"
#include "app/Persinfo.h"
#include "app/Splash.h"
#include "objects/Gf3d.h"
#include "objects/Ggbctext.h"
#include "objects/Ggetsym.h"
#include "objects/Ggettext.h"
#include "objects/Gimageb.h"
#include "objects/Gmlted.h"
#include "printing/Prevue.h"
#include "printing/Printft.h"
#include "printing/Printlbl.h"
#include "printing/Selectsl.h"
#include "printing/Warnbot.h"
#include "report/RepPrinter.h"
#include "supershape/Gbimageb.h"
#include "supershape/Gssprop.h"
#include "toolkit/FontDialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>

using DialogLayoutTest = MainScreenFixture;

// Builds each of the program's dialogs in turn over the started main window, then shows it and
// processes events so its layout takes effect. It then checks that every visible label, edit,
// button, combo box, spin box and group box lies wholly inside the dialog's rectangle shrunk by 6
// pixels on each side. Widgets in another window, and the inner parts of spin and combo boxes, are
// skipped.
TEST_F(DialogLayoutTest, NoLabelFieldOrButtonTouchesTheEdgeOfItsDialog) {
    Start();
    QWidget* m = main.get();
    // The fine-tuning dialog is given pointers to these four values, so they live in the test's
    // own scope.
    int nudges[4] = {};
    // Each entry pairs a name for failure messages with a factory, so each dialog is created only
    // when its turn comes.
    const std::pair<const char*, std::function<QDialog*()>> dialogs[] = {
        {"background art", [m] { return new TLoadBackGround(m); }},
        {"personal information", [m] { return new TPersonalInformation(m); }},
        {"about", [m] { return new TSplashform(m); }},
        {"3-D effects", [m] { return new TGFont3DEffects(m); }},
        {"card text", [m] { return new TGetBCLabelText(m); }},
        {"text", [m] { return new TGetLabelText(m); }},
        {"clip-art browser", [m] { return new TGImageBrowser(m); }},
        {"multi-line text", [m] { return new TMultiLineTextEditor(m); }},
        {"symbol selector", [m] { return new TGetSymbol(m); }},
        {"preview", [m] { return new TPreviewForm(m); }},
        {"fine tuning",
         [&] {
             return new TPrintFineTune(m, {&nudges[0], &nudges[1], &nudges[2], &nudges[3]});
         }},
        {"print status", [m] { return new TLabelPrinter(m); }},
        {"choosing cards", [&] { return new TSelectSpecificLabels(m, *main->PrinterReport1); }},
        {"bottom margin", [m] { return new TWarnBottomMargin(m); }},
        {"texture browser", [m] { return new TGBrushImageBrowser(m); }},
        {"SuperShape properties", [m] { return new TSuperShapeProperties(m); }},
        {"font", [m] { return new TFontDialog(TFont(), {}, m); }},
    };
    constexpr int Margin = 6;
    for (const auto& [name, make] : dialogs) {
        // The unique_ptr deletes each dialog at the end of its round.
        std::unique_ptr<QDialog> d(make());
        d->show();
        QCoreApplication::processEvents();
        // For a 300x200 dialog the inner rectangle runs from (6,6) to (293,193) inclusive, so a
        // button at x=3, or one reaching x=297, fails.
        const QRect inner = d->rect().adjusted(Margin, Margin, -Margin, -Margin);
        for (QWidget* w : d->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QGroupBox*>(w);
            // Hidden widgets and those in another top-level window, such as a popup, are not
            // checked.
            if (!control || !w->isVisibleTo(d.get()) || w->window() != d.get()) continue;
            // Parts of a combined control (a spin box's editor, a combo box's) count with it.
            if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            // The position is mapped into dialog coordinates so that widgets nested in group boxes
            // are measured against the dialog itself.
            const QRect r(w->mapTo(d.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(inner.contains(r)) << name << ": " << w->objectName().toStdString() << " at "
                                           << r.x() << "," << r.y() << " " << r.width() << "x"
                                           << r.height() << " in " << d->width() << "x"
                                           << d->height();
        }
        d->hide();
    }
}
