// Records marked inherited (prefix flag 1) reach only the objects the same stream created: a
// card file cannot move, rename or reconfigure anything else its owner holds.
#include "DesignFixture.h"
#include "StreamTestClasses.h"
#include "design/ObjFiler.h"
#include "toolkit/Exceptions.h"

using namespace streamtest;

namespace {

QByteArray Inherited(const QByteArray& className, const QByteArray& name,
                     const QByteArray& properties) {
    return "TPF0" + Hex("F1") + Str(className) + Str(name) + properties + Hex("00 00");
}

} // namespace

class InheritedRecordTest : public DesignFixture {
protected:
    void SetUp() override {
        DesignFixture::SetUp();
        streamtest::RegisterStreamTestClasses();
        panel->SetName(QStringLiteral("BusinessCardPanel"));
    }

    QString Read(const QByteArray& bytes) {
        try {
            TGLabelObjectFiler().ReadObjects(bytes, form.get(), panel);
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }
};

TEST_F(InheritedRecordTest, ComponentsOfTheOwnerAreOutOfReach) {
    TBoxObject* before = AddBox(5, 5, 20, 20);
    before->SetName(QStringLiteral("Existing"));
    const QRect panelGeometry = panel->geometry();
    const struct {
        const char* name;
        QByteArray record;
    } cases[] = {
        {"BusinessCardPanel",
         Inherited("TGBusinessCardPanel", "BusinessCardPanel",
                   Prop("Left", Hex("03 88 13")) + Prop("Width", Hex("02 03")))},
        {"businesscardpanel",
         Inherited("TGBasePanel", "businesscardpanel", Prop("Left", Hex("03 88 13")))},
        // An object that was on the panel before the stream was read.
        {"Existing", Inherited("TBCShapes", "Existing", Prop("Left", Hex("02 50")))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(List(c.record)), QStringLiteral("Ancestor for '%1' not found").arg(c.name));
        EXPECT_EQ(panel->geometry(), panelGeometry) << c.name;
        EXPECT_EQ(before->Left(), 5) << c.name;
        EXPECT_EQ(panel->DesignObjects().size(), 1) << c.name;
    }
}

TEST_F(InheritedRecordTest, AnObjectTheStreamCreatedCanBeComeBackTo) {
    // The first record becomes Component0; the inherited one sets it again.
    const QByteArray card =
        List(Record("TBCShapes", "a", Bounds(1, 2, 30, 30) + Prop("Transparent", Hex("08"))) +
             Inherited("TBCShapes", "Component0", Prop("Left", Hex("02 28"))));
    EXPECT_EQ(Read(card), QString());
    ASSERT_EQ(panel->DesignObjects().size(), 1);
    EXPECT_EQ(panel->DesignObjects().first()->Left(), 40);
}
