// A panel on screen with a few plain design objects, and mouse/key helpers that go through
// Qt's real event routing (the top-level window), so grabs and stacking count.
#pragma once

#include "design/GGraphc.h"
#include "design/GHandle.h"
#include "design/Gbasepnl.h"
#include "toolkit/Clock.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

// A filled box that paints itself in one colour.
class TBoxObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
    // Colour that Paint fills the box with; a test can change it before the box repaints.
    TColor Fill = clRed;

protected:
    // Fills the whole client rectangle with Fill, so every pixel inside the box shows that one
    // colour in a grab.
    void Paint() override {
        Canvas()->Brush().SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
};

class DesignFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Pins the tick clock at 100000 so that the advances in Click, Drag and the tests give
        // exact intervals. TearDown hands the clock back with nullopt.
        TickClock::Set(100000);
        form = std::make_unique<TComponent>();
        panel = MakePanel(form.get());
        panel->SetBounds(0, 0, 336, 192);
        panel->SetShape(lsRectangle);
        // Counts each label-changed notification. Tests set changes to 0 before the step they
        // measure.
        panel->LabelChangedEvent = [this](QObject*) { ++changes; };
        panel->show();
        // The panel must be exposed before QTest events sent to its window reach it. An ASSERT
        // here ends the test before the body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        // Each test starts with nothing selected.
        panel->ClearSelection();
    }
    void TearDown() override {
        // The panel is deleted before form, the owner it was made with, is released.
        delete panel;
        form.reset();
        TickClock::Set(std::nullopt);
    }
    // The kind of panel under test.
    virtual TGBasePanel* MakePanel(TComponentBase* owner) { return new TGBasePanel(owner); }

    // Makes a box owned by form, marks it Loaded and places it at left l, top t, width w, height
    // h. processEvents lets posted work finish before the test looks at the box.
    TBoxObject* AddBox(int l, int t, int w, int h) {
        auto* o = new TBoxObject(form.get());
        o->Loaded();
        panel->PlaceNewObject(o, TRect::FromBounds(l, t, w, h));
        QCoreApplication::processEvents();
        return o;
    }

    QWindow* Window() const { return panel->window()->windowHandle(); }
    // Maps a point from panel coordinates to top-level window coordinates, because every event
    // goes to Window().
    QPoint At(int x, int y) const { return panel->mapTo(panel->window(), QPoint(x, y)); }

    void Press(int x, int y, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(Window(), b, m, At(x, y));
    }
    void Move(int x, int y, Qt::KeyboardModifiers m = {}) {
        QTest::mouseMove(Window(), At(x, y));
        Q_UNUSED(m);
    }
    void Release(int x, int y, Qt::KeyboardModifiers m = {}, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(Window(), b, m, At(x, y));
    }
    void Click(int x, int y, Qt::KeyboardModifiers m = {}) {
        Press(x, y, m);
        // Only 50 ticks pass between press and release, so the click stays short; the slow drags
        // wait 200.
        TickClock::Advance(50);
        Release(x, y, m);
        QCoreApplication::processEvents();
    }
    // Press, wait, move in steps and release, as a user drags.
    void Drag(int x1, int y1, int x2, int y2, Qt::KeyboardModifiers m = {}) {
        Press(x1, y1, m);
        TickClock::Advance(20);
        // The first step moves one pixel toward the target on each axis: Drag(60, 100, 10, 5)
        // moves to (59, 99) first, then waits 200 ticks, then goes through the midpoint (35, 52)
        // to the end.
        Move(x1 + (x2 > x1) - (x2 < x1), y1 + (y2 > y1) - (y2 < y1));
        TickClock::Advance(200);
        Move((x1 + x2) / 2, (y1 + y2) / 2);
        Move(x2, y2);
        Release(x2, y2, m);
        QCoreApplication::processEvents();
    }
    // Key events go to the window, and focus decides which widget receives them.
    void Key(Qt::Key qtKey, Qt::KeyboardModifiers m = {}) {
        QTest::keyPress(Window(), qtKey, m);
        QTest::keyRelease(Window(), qtKey, m);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TComponent> form;
    TGBasePanel* panel = nullptr;
    int changes = 0;
};
