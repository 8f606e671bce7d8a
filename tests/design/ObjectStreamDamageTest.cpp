// Damaged card files: each error ends in its message, frees the object being read, keeps the
// objects completed before it, and never crashes. This file also runs under AddressSanitizer.
#include "DesignFixture.h"
#include "StreamTestClasses.h"
#include "design/ObjFiler.h"
#include "toolkit/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>

using namespace streamtest;

namespace {

// One complete TBCShapes record. It stands before each fault, so the kept counts show that objects
// finished earlier survive.
const QByteArray kGood =
    Record("TBCShapes", "a", Bounds(1, 2, 30, 30) + Prop("Transparent", Hex("08")));

// Records named b. The messages below call this object Component1, not b.
QByteArray Shape(const QByteArray& properties) {
    return Record("TBCShapes", "b", properties);
}
QByteArray Kinds(const QByteArray& properties) {
    return Record("TAllKinds", "b", properties);
}

// A record holding `depth` records inside each other.
QByteArray Nested(int depth) {
    // Each level writes a signature, a class, a name and a 00 byte, then its inner record, then a
    // closing 00. Nested(2) is read as two objects, and Nested(40) is rejected as too deep.
    QByteArray r = "TPF0" + Str("TBCShapes") + Str("n") + Hex("00");
    if (depth > 1) r += Nested(depth - 1);
    return r + Hex("00");
}

} // namespace

class DamagedStreamTest : public DesignFixture {
protected:
    void SetUp() override {
        DesignFixture::SetUp();
        streamtest::RegisterStreamTestClasses();
    }

    // Reads the bytes onto an empty card; returns the error message (empty when none).
    QString Read(const QByteArray& bytes) {
        // Empties the card, so Kept() counts only what this read left behind.
        panel->ClearCard();
        QString message;
        try {
            TGLabelObjectFiler().ReadObjects(bytes, form.get(), panel);
        } catch (const Exception& e) {
            message = e.Message();
        }
        // Runs whether the read succeeded or threw. Its ASSERT only leaves this helper, so callers
        // check HasFatalFailure or use ASSERT themselves.
        CheckNothingHalfRead();
        return message;
    }

    // Every object the owner holds stands on the panel, Loaded, and out of the reading state.
    void CheckNothingHalfRead() {
        const QList<TGGraphicControl*> objects = panel->DesignObjects();
        // The owner may hold only the panel and one component per object on it. An object left in
        // form but not on the panel makes the counts differ.
        ASSERT_EQ(form->ComponentCount(), 1 + objects.size()) << "only the panel and its objects";
        for (TGGraphicControl* o : objects) {
            // A kept object that has its menu went through Loaded.
            EXPECT_TRUE(o->ObjectMenu) << o->Name().toStdString();
            EXPECT_FALSE(o->HasState(csLoading | csReading)) << o->Name().toStdString();
        }
    }

    qsizetype Kept() const { return panel->DesignObjects().size(); }
};

// Each case checks the message and how many objects stayed on the card. No message means the read
// succeeded.
TEST_F(DamagedStreamTest, EachFaultEndsInItsMessageKeepingTheObjectsBeforeIt) {
    const QByteArray notABitmap = Str("TBitmap") + Hex("04 00 00 00") + "BMxx";
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
        int kept;
    } cases[] = {
        {"wrong signature", List(kGood + "TPF1" + Str("TBCShapes") + Str("b") + Hex("00 00")),
         "Invalid stream format", 1},
        {"no list", kGood, "Invalid property value", 0},
        {"unknown class", List(kGood + Record("TGBaseLabel", "b", {})),
         "Class TGBaseLabel not found", 1},
        {"unknown property", List(kGood + Shape(Bounds(1, 1, 9, 9) + Prop("Colour", Hex("02 01")))),
         "Error reading Component1.Colour: Property does not exist", 1},
        {"unknown nested property", List(kGood + Shape(Prop("Pen.Colour", Hex("02 01")))),
         "Error reading Component1.Pen.Colour: Property does not exist", 1},
        {"path through a plain value", List(kGood + Shape(Prop("Left.Color", Hex("02 01")))),
         "Error reading Component1.Left.Color: Property does not exist", 1},
        {"a widget's own property", List(kGood + Shape(Prop("enabled", Hex("08")))),
         "Error reading Component1.enabled: Property does not exist", 1},
        {"string for an integer", List(kGood + Shape(Prop("Left", Hex("06") + Str("7")))),
         "Invalid property value", 1},
        {"unknown enumeration value", List(kGood + Shape(Prop("Shape", Ident("stHexagon")))),
         "Invalid property value", 1},
        {"unknown colour", List(kGood + Shape(Prop("Pen.Color", Ident("clMauve")))),
         "Invalid property value", 1},
        {"identifier for a plain integer", List(kGood + Shape(Prop("RoundPerc", Ident("clRed")))),
         "Invalid property value", 1},
        {"integer for a Boolean", List(kGood + Shape(Prop("Transparent", Hex("02 01")))),
         "Invalid property value", 1},
        {"unknown set member",
         List(kGood + Kinds(Prop("Font.Style", Hex("0B") + Str("fsShadow") + Hex("00")))),
         "Invalid property value", 1},
        {"value for a nested object", List(kGood + Shape(Prop("Pen", Ident("Pen1")))),
         "Invalid property value", 1},
        {"read-only property", List(kGood + Kinds(Prop("Computed", Hex("02 01")))),
         "Invalid property value", 1},
        {"unknown value type", List(kGood + Shape(Prop("Left", Hex("20 01")))),
         "Invalid property value", 1},
        {"long string beyond the data",
         List(kGood + Kinds(Prop("Text", Hex("0C 00 00 01 00") + "ab"))), "Stream read error", 1},
        {"huge binary length", List(kGood + Kinds(Prop("Image.Data", Hex("0A FF FF FF FF 00 00")))),
         "Stream read error", 1},
        {"graphic class unknown",
         List(kGood +
              Kinds(Prop("Picture.Data", Hex("0A 09 00 00 00") + Str("TIcon") + Hex("00 00 00")))),
         "Class TIcon not found", 1},
        {"broken bitmap",
         List(kGood + Kinds(Prop("Picture.Data", Hex("0A") + char(notABitmap.size()) +
                                                     Hex("00 00 00") + notABitmap))),
         "Bitmap image is not valid", 1},
        {"records nested too deep", List(kGood + Nested(40)), "Invalid stream format", 1},
        {"inherited object that is not there",
         List(kGood + "TPF0" + Hex("F1") + Str("TBCShapes") + Str("Missing") + Hex("00 00")),
         "Ancestor for 'Missing' not found", 1},
        {"an empty file", {}, "Stream read error", 0},
        // Not faults: children are read as objects of their own; bytes after the list are ignored.
        {"a child record", List(Nested(2)), "", 2},
        {"bytes after the list", List(kGood) + "junk", "", 1},
    };
    for (const auto& c : cases) {
        // What names the case in the failure output.
        EXPECT_EQ(Read(c.bytes), c.message) << c.what;
        EXPECT_EQ(Kept(), c.kept) << c.what;
    }
}

TEST_F(DamagedStreamTest, CardFileErrorsReachTheCallerWithTheObjectsReadBeforeHooked) {
    QTemporaryDir dir;
    // The block below closes the file before LoadFromFile opens it.
    const QString file = dir.filePath("bad.prd");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(List(kGood + Record("TGBaseLabel", "x", {})));
    }
    // Zoom is set before loading, so the object read before the error must still take 1.2.
    panel->SetZoom(1.2f);
    try {
        panel->LoadFromFile(file);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class TGBaseLabel not found"));
    }
    ASSERT_EQ(Kept(), 1);
    EXPECT_EQ(panel->DesignObjects().first()->ZoomFactor, 1.2f);
    // The kept object also has its mouse handler set, so it is hooked into the panel like a
    // normally loaded one.
    EXPECT_TRUE(panel->DesignObjects().first()->OnMouseDown != nullptr);
}

TEST_F(DamagedStreamTest, NamesRunOutOnlyAfterComponentThousand) {
    std::vector<TComponent*> taken;
    // Takes the names Component0 through Component1000 in form before any read.
    for (int n = 0; n <= 1000; ++n) {
        taken.push_back(new TComponent(form.get()));
        taken.back()->SetName(QStringLiteral("Component%1").arg(n));
    }
    const auto read = [this](const QByteArray& name) {
        QString message;
        try {
            TGLabelObjectFiler().ReadObjects(List(Record("TBCShapes", name, {})), form.get(),
                                             panel);
        } catch (const Exception& e) {
            message = e.Message();
        }
        return message;
    };
    EXPECT_EQ(read("Special7"), QString());
    ASSERT_EQ(Kept(), 1);
    EXPECT_EQ(panel->DesignObjects().first()->Name(), QStringLiteral("Special7"));
    // Reading a second object with a name already used in form fails, and the card keeps its one
    // object.
    EXPECT_EQ(read("Special7"), QStringLiteral("A component named Special7 already exists"));
    EXPECT_EQ(Kept(), 1);
    for (TComponent* c : taken)
        delete c;
}

TEST_F(DamagedStreamTest, EveryTruncationEndsInAReadErrorKeepingTheCompletedObjects) {
    auto* shape = new TBCShapes(form.get());
    shape->Loaded();
    panel->PlaceNewObject(shape, TRect::FromBounds(10, 20, 300, 100));
    shape->Pen()->SetColor(0x123456);
    auto* kinds = new TAllKinds(form.get());
    kinds->Loaded();
    panel->PlaceNewObject(kinds, TRect::FromBounds(-5, 200, 40, 40));
    kinds->SetText(QString(300, QLatin1Char('t')));
    kinds->SetRatio(2.5);
    kinds->SetOptions(TAllKinds::opTwo);
    kinds->SetMode(TAllKinds::mdSecond);
    kinds->Font().SetName(QStringLiteral("Arial"));
    TBitmap bmp(2, 2);
    kinds->Picture.SetGraphic(std::make_unique<TBitmap>(bmp));
    kinds->Image = bmp;
    kinds->Items = {QStringLiteral("a"), QStringLiteral("b")};

    // Where each record ends in the list.
    const QList<TControl*> objects{shape, kinds};
    std::vector<qsizetype> ends;
    // The list adds one byte before the records and one after. A single-object write minus 2 is
    // that record's length. With records of 50 and 70 bytes, ends would be 51 and 121, and the
    // whole list 122.
    qsizetype at = 1;
    for (TControl* o : objects) {
        at += TGLabelObjectFiler::WriteObjects({o}).size() - 2;
        ends.push_back(at);
    }
    const QByteArray whole = TGLabelObjectFiler::WriteObjects(objects);
    ASSERT_EQ(whole.size(), at + 1);

    // Every prefix shorter than the whole list, the empty one included, must fail with a read
    // error. The objects whose records end within the prefix are kept.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        ASSERT_EQ(Read(whole.left(length)), QStringLiteral("Stream read error")) << length;
        const auto complete = std::count_if(ends.begin(), ends.end(),
                                            [length](qsizetype end) { return end <= length; });
        ASSERT_EQ(Kept(), complete) << length;
    }
    // Only the full bytes read without error, giving both objects.
    EXPECT_EQ(Read(whole), QString());
    EXPECT_EQ(Kept(), 2);
}

TEST_F(DamagedStreamTest, AnyDamagedByteEndsInAMessageOrAReadableCard) {
    auto* kinds = new TAllKinds(form.get());
    kinds->Loaded();
    panel->PlaceNewObject(kinds, TRect::FromBounds(5, 6, 40, 40));
    kinds->SetText(QStringLiteral("text"));
    kinds->Picture.SetGraphic(std::make_unique<TBitmap>(TBitmap(1, 1)));
    kinds->Items = {QStringLiteral("line")};
    const QByteArray whole = TGLabelObjectFiler::WriteObjects({kinds});
    // Each byte in turn is set to 0x00, 0x7F and 0xFF. Some of these damaged copies may still read
    // without error, so the message is not checked.
    for (qsizetype i = 0; i < whole.size(); ++i)
        for (char b : {'\x00', '\x7F', '\xFF'}) {
            QByteArray damaged = whole;
            damaged[i] = b;
            Read(damaged); // checks that nothing is left half read
            // Stops at the first damaged copy where CheckNothingHalfRead's ASSERT failed, naming
            // the byte index.
            ASSERT_FALSE(HasFatalFailure()) << i;
        }
}
