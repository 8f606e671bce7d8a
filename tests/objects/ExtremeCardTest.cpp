// Card objects with values at the edge of what a card file can hold: characters that measure
// nothing, bounds and sizes near the limits of 32-bit integers.
#include "ObjectsTestSupport.h"
#include "objects/Gbcpanel.h"
#include "objects/Gpbasel.h"
#include "objects/Gpslabel.h"

#include <gtest/gtest.h>

namespace {

class ExtremeCardTest : public ObjectsFixture {
protected:
    TGBasePanel* MakePanel(TComponentBase* owner) override {
        return card = new TGBusinessCardPanel(owner);
    }
    TGBusinessCardPanel* card = nullptr;
};

} // namespace

TEST_F(ExtremeCardTest, ASymbolThatMeasuresNothingKeepsABoxOfOnePixel) {
    auto* symbol = Place(new TGSymbolLabel(form.get()), 40, 30, 20, 20);
    // A card file may give a symbol an empty caption: it measures nothing across.
    symbol->SetCaption(QString());
    symbol->BoundsChanged();
    const int height = symbol->Height();
    EXPECT_EQ(symbol->Width(), 1);
    EXPECT_GT(height, 1);
    // Dragged to another size, it snaps back to the same box.
    symbol->SetBounds(50, 60, 80, 3);
    EXPECT_EQ(QRect(symbol->Left(), symbol->Top(), symbol->Width(), symbol->Height()),
              QRect(50, 60, 1, height));
    Grab(symbol);
    TRecordingReport report;
    symbol->PrintOnReport(report, 1.0, 1.0);
}

TEST_F(ExtremeCardTest, MeasuresNearTheEndsOfThirtyTwoBitsAreKeptWithinSixteen) {
    card->LoadFromFile(QStringLiteral(PRINDLE_TEST_DATA "/fuzz/card/measures-at-int-limits.prd"));
    const QList<TGGraphicControl*> objects = card->DesignObjects();
    ASSERT_EQ(objects.size(), 4);
    for (TGGraphicControl* o : objects) {
        for (int v : {o->Left(), o->Top(), o->Width(), o->Height()}) {
            EXPECT_GE(v, -32768) << o->metaObject()->className();
            EXPECT_LE(v, 32767) << o->metaObject()->className();
        }
    }
    auto* label = qobject_cast<TGBaseLabel*>(objects[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Font().Height(), -32768);
    EXPECT_EQ(label->DepthShadow(), -32768);
    EXPECT_EQ(label->Caption(), QStringLiteral("Wide"));
    EXPECT_EQ(label->BackColor(), TColor(0xFFFFFF)); // colours are not measures
    // The card shows at both zooms.
    card->SetZoom(1.5f);
    card->grab();
    card->SetZoom(1.0f);
}
