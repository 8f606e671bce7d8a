// What keeps large cards fast, checked as behaviour (no timing): a loaded object makes its menu
// only when the menu is first asked for, and an owner finds names, in any letter case, the way a
// walk of its components would.
#include "DesignFixture.h"

#include <QMenu>

namespace {

class LargeCardTest : public DesignFixture {};

TEST_F(LargeCardTest, ALoadedObjectMakesItsMenuWhenTheMenuIsFirstAskedFor) {
    TBoxObject* o = AddBox(10, 10, 40, 20);
    // A loaded object reports that it has a menu while ObjectMenu.Built() is still nullptr, and
    // the object has no QMenu child yet.
    EXPECT_TRUE(o->HasObjectMenu());
    EXPECT_EQ(o->ObjectMenu.Built(), nullptr) << "no menu is made before it is wanted";
    EXPECT_TRUE(o->findChildren<QMenu*>().isEmpty());
    // Converting ObjectMenu to QMenu* builds the menu. After that there is exactly one QMenu
    // child, LockedItem exists too, and a second conversion gives the same menu.
    QMenu* menu = o->ObjectMenu;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(o->ObjectMenu.Built(), menu);
    EXPECT_EQ(o->findChildren<QMenu*>().size(), 1);
    EXPECT_NE(o->LockedItem.Built(), nullptr) << "every entry comes with the menu";
    EXPECT_EQ(static_cast<QMenu*>(o->ObjectMenu), menu) << "made once";
}

TEST_F(LargeCardTest, AnObjectInDesignModeHasNoMenu) {
    auto* o = new TBoxObject(form.get());
    // The object is put in design mode before Loaded, so it gets no menu and no LockedItem at all.
    o->SetState(csDesigning);
    o->Loaded();
    EXPECT_FALSE(o->HasObjectMenu());
    EXPECT_EQ(o->ObjectMenu, nullptr);
    EXPECT_EQ(o->LockedItem, nullptr);
    // Deleted here by hand, before the fixture releases form.
    delete o;
}

TEST_F(LargeCardTest, AnOwnerFindsNamesInAnyCaseAndTheFirstOfEqualNames) {
    TComponent owner;
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    auto* c = new TComponent(&owner);
    a->SetName(QStringLiteral("Straße7"));
    b->SetName(QStringLiteral("COMPONENT1"));
    c->SetName(QStringLiteral("component1"));
    // Names match with letter case ignored character by character. Straße7 matches STRAßE7, but
    // not strasse7, so ß never counts as ss.
    EXPECT_EQ(owner.FindComponent(QStringLiteral("strasse7")), nullptr);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("STRAßE7")), a);
    // When two names differ only in case, the first component added wins.
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Component1")), b) << "the first of equal names";
    b->SetName(QStringLiteral("Other"));
    // Lookups follow renames, deletion and a move to another owner. An empty name finds nothing.
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Component1")), c) << "a renamed one is not found";
    EXPECT_EQ(owner.FindComponent(QStringLiteral("other")), b);
    delete c;
    EXPECT_EQ(owner.FindComponent(QStringLiteral("component1")), nullptr) << "a freed one neither";
    TComponent other;
    other.InsertComponent(a);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("straße7")), nullptr) << "nor one given away";
    EXPECT_EQ(other.FindComponent(QStringLiteral("straße7")), a);
    EXPECT_EQ(owner.FindComponent(QString()), nullptr);
}

} // namespace
