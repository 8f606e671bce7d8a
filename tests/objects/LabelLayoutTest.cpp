// Text label layout: offsets, margins, box fitting, rotation with the box swap, auto-size.
#include "ObjectsTestSupport.h"
#include "objects/Gplabel.h"

#include <functional>

namespace {

// Line height and text width of a caption in the label's font, measured on a plain canvas.
struct Measure {
    int H = 0;     // height + internal + external leading
    int W = 0;     // the caption followed by one blank
    int Wide5 = 0; // the caption followed by five blanks
    int TextHeight = 0;
};

Measure MeasureOf(TGBaseLabel& label) {
    QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas c(&img);
    c.Font().Assign(label.Font());
    const TTextMetric tm = c.GetTextMetrics();
    return {tm.tmHeight + tm.tmInternalLeading + tm.tmExternalLeading,
            c.TextWidth(label.Caption() + QStringLiteral(" ")),
            c.TextWidth(label.Caption() + QStringLiteral("     ")), c.TextHeight(label.Caption())};
}

struct LayoutCase {
    const char* name;
    std::function<void(TGPLabel&)> setup;
    std::function<void(TGPLabel&, const Measure&)> check;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LabelLayout, FollowsTheLayoutRules) {
    TGPLabel label;
    const LayoutCase& c = GetParam();
    c.setup(label);
    const Measure m = MeasureOf(label);
    label.CalcLayout();
    EXPECT_FALSE(label.LayoutDirty);
    c.check(label, m);
}

const LayoutCase kCases[] = {
    {"default label", [](TGPLabel&) {},
     [](TGPLabel& l, const Measure& m) {
         EXPECT_EQ(l.Caption(), QStringLiteral("Text"));
         EXPECT_EQ(l.Margin, (TPoint{0, 0}));
         EXPECT_EQ(l.Width(), 142);                          // at angle 0 the width is left alone
         EXPECT_EQ(l.Height(), static_cast<int>(1.2 * m.H)); // 33 shrinks to 1.2 bands
         EXPECT_EQ(l.MainRect, (TRect{0, 0, 142, m.H}));
         EXPECT_EQ(l.ShadowRect, l.MainRect); // depth 0: the copies lie under the text
         EXPECT_EQ(l.HighlightRect, l.MainRect);
         EXPECT_EQ(l.MainOrigin, (TPoint{0, 0}));
     }},
    {"shadow left, depth 2",
     [](TGPLabel& l) {
         l.SetDirectionShadow(TGBaseLabel::sdLeft);
         l.SetDepthShadow(2);
     },
     [](TGPLabel& l, const Measure& m) {
         EXPECT_EQ(l.ShadowOffset, (TPoint{-2, 0}));
         EXPECT_EQ(l.Margin, (TPoint{2, 0}));
         EXPECT_EQ(l.MainRect, (TRect{2, 0, 142, m.H}));
         EXPECT_EQ(l.MainOrigin, (TPoint{2, 0})); // the text starts 2 pixels in
         EXPECT_EQ(l.ShadowOrigin, (TPoint{0, 0}));
         EXPECT_EQ(l.ShadowRect, (TRect{0, 0, 140, m.H}));
     }},
    {"shadow left 2 and highlight up-left 3",
     [](TGPLabel& l) {
         l.SetDirectionShadow(TGBaseLabel::sdLeft);
         l.SetDepthShadow(2);
         l.SetDepthHighlight(3); // hdUpLeft is the default direction
     },
     [](TGPLabel& l, const Measure& m) {
         EXPECT_EQ(l.HighlightOffset, (TPoint{-3, -3}));
         EXPECT_EQ(l.Margin, (TPoint{3, 3}));
         EXPECT_EQ(l.MainRect, (TRect{3, 3, 142, 3 + m.H}));
         EXPECT_EQ(l.HighlightRect, (TRect{0, 0, 139, m.H}));
         EXPECT_EQ(l.HighlightOrigin, (TPoint{0, 0}));
         EXPECT_EQ(l.Height(), static_cast<int>(1.2 * (m.H + 3))); // the band grows by 3
     }},
    {"shadow down-right 3 widens the band", [](TGPLabel& l) { l.SetDepthShadow(3); },
     [](TGPLabel& l, const Measure& m) {
         EXPECT_EQ(l.ShadowOffset, (TPoint{3, 3}));
         EXPECT_EQ(l.Margin, (TPoint{0, 0}));
         EXPECT_EQ(l.ShadowOrigin, (TPoint{3, 3}));
         EXPECT_EQ(l.Height(), static_cast<int>(1.2 * (m.H + 3)));
     }},
    {"right alignment", [](TGPLabel& l) { l.SetAlignment(taRightJustify); },
     [](TGPLabel& l, const Measure& m) {
         EXPECT_EQ(l.MainOrigin, (TPoint{142 - m.W, 0}));
     }},
    {"centre alignment",
     [](TGPLabel& l) {
         l.SetAlignment(taCenter);
         l.SetDirectionShadow(TGBaseLabel::sdRight);
         l.SetDepthShadow(4);
     },
     [](TGPLabel& l, const Measure& m) {
         const int x0 = 142 / 2 - m.W / 2;
         EXPECT_EQ(l.MainOrigin.x, x0);
         EXPECT_EQ(l.ShadowOrigin.x, x0 + 4);
         EXPECT_EQ(l.HighlightOrigin.x, x0);
     }},
    {"rotation to 90 swaps the box and forces left alignment",
     [](TGPLabel& l) {
         l.SetAlignment(taCenter);
         l.SetAngle(90);
         EXPECT_EQ(l.Width(), 33);
         EXPECT_EQ(l.Height(), 142);
         EXPECT_EQ(l.Alignment(), taLeftJustify);
     },
     [](TGPLabel& l, const Measure& m) {
         EXPECT_EQ(l.Height(), static_cast<int>(1.2 * m.W));
         EXPECT_EQ(l.Width(), std::max(m.H, static_cast<int>(1.2 * m.H)));
         // Moved down by Height - (rect height + 1): the text runs up from the bottom-left.
         EXPECT_EQ(l.MainRect, (TRect{0, -1, m.H, l.Height() - 1}));
         EXPECT_EQ(l.MainOrigin, (TPoint{0, l.Height() - 1}));
         // Back to 0 swaps again.
         const int w = l.Width(), h = l.Height();
         l.SetAngle(0);
         EXPECT_EQ(l.Width(), h);
         EXPECT_EQ(l.Height(), w);
     }},
    {"alignment has no effect at 90 degrees",
     [](TGPLabel& l) {
         l.SetAngle(90);
         l.SetAlignment(taCenter);
     },
     [](TGPLabel& l, const Measure&) {
         EXPECT_EQ(l.MainOrigin, (TPoint{0, l.Height() - 1}));
     }},
    {"at 270 the shadow turns with the text",
     [](TGPLabel& l) {
         l.SetAngle(270);
         l.SetDirectionShadow(TGBaseLabel::sdRight);
         l.SetDepthShadow(2);
     },
     [](TGPLabel& l, const Measure& m) {
         EXPECT_EQ(l.MainRect, (TRect{0, 0, m.H, l.Height()}));
         EXPECT_EQ(l.MainOrigin, (TPoint{m.H, 0}));            // top-right corner
         EXPECT_EQ(l.ShadowRect, l.MainRect.Translated(0, 2)); // (2, 0) turned: (0, 2)
     }},
    {"at 180 a wide box shrinks to twice the text width",
     [](TGPLabel& l) {
         l.SetAngle(180);
         l.SetWidth(400);
     },
     [](TGPLabel& l, const Measure& m) {
         EXPECT_EQ(l.Width(), 2 * m.W);
         EXPECT_EQ(l.MainRect, (TRect{-1, 0, 2 * m.W - 1, m.H}));
         EXPECT_EQ(l.MainOrigin, (TPoint{2 * m.W - 1, m.H})); // bottom-right corner
     }},
    {"angle 45 is ignored",
     [](TGPLabel& l) {
         l.SetAlignment(taCenter);
         l.SetAngle(45);
         EXPECT_EQ(l.Angle(), 0);
         EXPECT_EQ(l.Alignment(), taCenter);
         EXPECT_EQ(l.Width(), 142);
         EXPECT_EQ(l.Height(), 33);
     },
     [](TGPLabel& l, const Measure&) { EXPECT_EQ(l.Angle(), 0); }},
    {"an empty text measures one blank",
     [](TGPLabel& l) {
         l.SetCaption(QString());
         l.SetWidth(4);
     },
     [](TGPLabel& l, const Measure& m) {
         EXPECT_GT(m.W, 0);
         EXPECT_EQ(l.Width(), m.W); // a box of 5 or less takes the text width
         EXPECT_EQ(l.Height(), static_cast<int>(1.2 * m.H));
         EXPECT_EQ(l.MainRect.Height(), m.H);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, LabelLayout, ::testing::ValuesIn(kCases));

TEST(LabelLayoutRules, AutoSizeGrowsOnlyAndOnlyUpright) {
    TGPLabel label;
    label.SetDepthShadow(2); // down-right: the shadow rectangle sits 2 right and down
    label.CalcLayout();
    const Measure m = MeasureOf(label);
    label.SetBounds(0, 0, 10, 5);
    label.AutoSizeToText();
    EXPECT_TRUE(label.LayoutDirty);
    EXPECT_EQ(label.Width(), 2 + m.Wide5);
    EXPECT_EQ(label.Height(), 2 + m.TextHeight);

    label.SetBounds(0, 0, 500, 100);
    label.AutoSizeToText();
    EXPECT_EQ(label.Width(), 500);
    EXPECT_EQ(label.Height(), 100);

    label.SetAngle(90);
    label.SetBounds(0, 0, 4, 4);
    label.AutoSizeToText();
    EXPECT_EQ(label.Width(), 4);
    EXPECT_EQ(label.Height(), 4);
}

TEST(LabelLayoutRules, AFontTooLargeToMeasureGetsABoxTheNextLayoutKeeps) {
    // A font 20,000 pixels high, as a damaged card holds: its measures overflow, and a box fitted
    // to them once fell below the 1 x 1 the label keeps to, so every paint resized it again.
    struct TCountingLabel : TGPLabel {
        int boundsChanges = 0;
        void BoundsChanged() override {
            ++boundsChanges;
            TGPLabel::BoundsChanged();
        }
    } label;
    label.Font().SetHeight(20000);
    label.SetBounds(10, 10, 100, 33);
    label.CalcLayout();
    const QSize fitted(label.Width(), label.Height());
    EXPECT_GE(fitted.width(), 1);
    EXPECT_GE(fitted.height(), 1);
    label.boundsChanges = 0;
    label.LayoutDirty = true; // as each paint of a box under 5 pixels makes it
    label.CalcLayout();
    EXPECT_EQ(label.boundsChanges, 0);
    EXPECT_EQ(QSize(label.Width(), label.Height()), fitted);
    EXPECT_FALSE(label.LayoutDirty);
}

TEST(LabelLayoutRules, ZoomScalesTheFontButNotTheDepths) {
    TGPLabel label;
    label.ZoomFactor = 1.3f;
    label.SetDepthShadow(3);
    QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&img);
    label.SelectZoomedFont(canvas);
    // The zoom is single precision: 1.3f is a little below 1.3, so 10 points become 12.
    EXPECT_EQ(canvas.Font().Size(), 12);
    EXPECT_EQ(canvas.Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(label.Font().Size(), 10);
    label.CalcLayout();
    EXPECT_EQ(label.ShadowOffset, (TPoint{3, 3}));
    label.ZoomFactor = 1.5f;
    label.SelectZoomedFont(canvas);
    EXPECT_EQ(canvas.Font().Size(), 15);
}

TEST(LabelLayoutRules, SettersMarkTheLayoutStaleOnlyWhenTheyChangeSomething) {
    TGPLabel label;
    label.CalcLayout();
    label.SetDepthShadow(0);
    label.SetDirectionHighlight(TGBaseLabel::hdUpLeft);
    label.SetcolorShadow(clRed);
    label.SetCaption(QStringLiteral("Other")); // the text alone keeps the layout
    EXPECT_FALSE(label.LayoutDirty);
    label.SetDirectionHighlight(TGBaseLabel::hdUp);
    EXPECT_TRUE(label.LayoutDirty);
    label.CalcLayout();
    label.SetBounds(0, 0, 0, 0); // a box never gets smaller than 1 x 1
    EXPECT_TRUE(label.LayoutDirty);
    EXPECT_EQ(label.Width(), 1);
    EXPECT_EQ(label.Height(), 1);
}

} // namespace
