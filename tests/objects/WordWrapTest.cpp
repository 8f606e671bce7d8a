// Word wrap of the multi-line text as an edit box breaks lines: blanks and tabs hang at the end
// of the line they end, a word too wide breaks inside, and the lines reach the screen, the
// paper and the height FitToText gives.
#include "ObjectsTestSupport.h"
#include "objects/Gpmlabel.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide, the tab included.
int TenEach(const QString& s) {
    return 10 * static_cast<int>(s.size());
}

TEST(WordWrapRule, BreaksAsAnEditBoxDoes) {
    // 50 pixels of text width: five characters.
    const std::pair<QString, QStringList> cases[] = {
        {"", {""}},
        {"Hello", {"Hello"}},
        {"Hello ", {"Hello "}},         // the blank hangs: no empty line after it
        {"Hello \t  ", {"Hello \t  "}}, // so does a run of blanks and tabs
        {"       ", {"       "}},       // blanks alone never break
        {"Hello world", {"Hello ", "world"}},
        {"Hello  \t world", {"Hello  \t ", "world"}},
        {"ab cd ef gh", {"ab cd ", "ef gh"}}, // as many words as fit
        {"ab cdefghij", {"ab ", "cdefg", "hij"}},
        {"Helloworld!", {"Hello", "world", "!"}}, // a word too wide breaks inside
        {" Helloworld", {" ", "Hello", "world"}}, // a leading blank before it is a break
        {"  \tHelloworld", {"  \t", "Hello", "world"}},
        {"a\tb cc", {"a\tb ", "cc"}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(TGMultiLineBaseLabel::WrapLine(line, 50, TenEach), expected)
            << line.toStdString();
    EXPECT_EQ(TGMultiLineBaseLabel::WrapLine("abc", 0, TenEach), QStringList({"a", "b", "c"}))
        << "a box narrower than one character still ends";
}

class WordWrapObject : public ObjectsFixture {
protected:
    static int Measure(const TGMultiLineBaseLabel& o, const QString& text, bool height = false) {
        QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
        TCanvas canvas(&device);
        o.SelectZoomedFont(canvas);
        return height ? canvas.TextHeight(text) : canvas.TextWidth(text);
    }
    ScriptedDialogs dialogs;
};

// A recording report that measures text, as a running job does.
class MeasuringReport : public TRecordingReport {
public:
    MeasuringReport() { SetJobActive(true); }
    TCanvas& Canvas() override { return canvas_; }

private:
    QImage device_{1, 1, QImage::Format_ARGB32_Premultiplied};
    TCanvas canvas_{&device_};
};

// A box whose text width holds "Hello" exactly, in Arial 10 as a new text has it.
TEST_F(WordWrapObject, LinesOnScreenOnPaperAndTheHeightsFitToTextGives) {
    struct Case {
        QStringList items;
        QStringList lines;
    } const cases[] = {
        {{"Hello"}, {"Hello"}},
        {{"Hello "}, {"Hello "}},
        {{"Hello \t "}, {"Hello \t "}},
        {{"Hello Hello"}, {"Hello ", "Hello"}},
        {{"Hello \t  Hello"}, {"Hello \t  ", "Hello"}},
        {{"HelloHello"}, {"Hello", "Hello"}},
        {{" HelloHello"}, {" ", "Hello", "Hello"}},
        {{"Hello ", "", "Hello Hello"}, {"Hello ", "", "Hello ", "Hello"}},
    };
    auto* o = Place(new TGMultiLineLabel(form.get()), 10, 10, 190, 33);
    const int width = Measure(*o, "Hello") + 2 * TGMultiLineBaseLabel::EditFrame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.join('|').toStdString());
        o->SetWordWrap(false);
        o->SetItems(c.items);
        o->SetBounds(10, 10, width, 33);
        o->SetWordWrap(true);
        EXPECT_EQ(o->WrappedLines, c.lines);

        o->FitToText();
        EXPECT_EQ(o->Width(), width) << "every line fits, so the box keeps its width";
        EXPECT_EQ(o->Height(), Measure(*o, "XXX", true) * c.lines.size());
        EXPECT_EQ(o->WrappedLines, c.lines);

        MeasuringReport report;
        o->PrintOnReport(report, 0, 0);
        QStringList printed;
        for (const TReportCall& call : report.Of("TextRect"))
            printed << call.Text;
        EXPECT_EQ(printed, c.lines);
    }
}

TEST_F(WordWrapObject, TheBoxWidensOnlyForTextNotForHangingBlanks) {
    auto* o = Place(new TGMultiLineLabel(form.get()), 10, 10, 190, 33);
    const int width = Measure(*o, "Hello") + 2 * TGMultiLineBaseLabel::EditFrame;
    o->SetBounds(10, 10, width, 33);
    o->SetItems({"Hello" + QString(40, ' ')});
    o->SetWordWrap(true);
    o->FitToText();
    EXPECT_EQ(o->Width(), width);
    EXPECT_EQ(o->WrappedLines.size(), 1);
    // Without wrapping the lines are the typed ones, measured whole.
    o->SetWordWrap(false);
    o->SetItems({"Hello Hello Hello"});
    o->FitToText();
    EXPECT_EQ(o->Width(), Measure(*o, "Hello Hello Hello"));
    EXPECT_EQ(o->Height(), Measure(*o, "XXX", true));
}

} // namespace
