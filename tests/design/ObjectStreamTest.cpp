// The object stream: value encodings, records byte for byte, round trips, paste and clone.
#include "DesignFixture.h"
#include "StreamTestClasses.h"
#include "design/ObjFiler.h"
#include "toolkit/Cursors.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Extended.h"
#include "toolkit/Win1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

using namespace streamtest;

namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's fatal assertions only work in functions
// returning void. A file that fails to open is reported with its path, and the test goes on with
// whatever readAll gives.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The function returns void, so ASSERT_TRUE can be used here. It ends the helper at once when the
// file cannot be created. The QFile destructor closes the file, so the bytes are on disk by the
// time the caller reads or loads it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// QByteArray::toHex writes lowercase digits separated by spaces. Comparing two HexOf strings gives
// a readable byte dump on failure. Literal comparisons such as "06 ff" must therefore be written
// in lowercase.
std::string HexOf(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// Runs one write call against a TWriter bound to a fresh array and hands back exactly the bytes
// that call produced. Each value test can then compare a single encoding with nothing before or
// after it.
QByteArray Written(const std::function<void(TWriter&)>& write) {
    QByteArray out;
    TWriter w(out);
    write(w);
    return out;
}

} // namespace

// ---- Values -----------------------------------------------------------------------------------

TEST(StreamValues, IntegersTakeTheSmallestFormThatHoldsThem) {
    // Each value is one tag byte followed by a little-endian payload in the smallest signed width
    // that holds it. 127 and -128 fit one byte (tag 02). 128 does not, so it takes two bytes "80
    // 00" under tag 03. -129 becomes 0xFF7F, written "7F FF". 32768 needs four bytes under tag 04.
    const struct {
        int32_t value;
        const char* bytes;
    } cases[] = {
        {0, "02 00"},
        {-5, "02 FB"},
        {127, "02 7F"},
        {-128, "02 80"},
        {128, "03 80 00"},
        {200, "03 C8 00"},
        {-129, "03 7F FF"},
        {32767, "03 FF 7F"},
        {-32768, "03 00 80"},
        {32768, "04 00 80 00 00"},
        {-32769, "04 FF 7F FF FF"},
        {std::numeric_limits<int32_t>::max(), "04 FF FF FF 7F"},
        {std::numeric_limits<int32_t>::min(), "04 00 00 00 80"},
    };
    // Every case is checked both ways: the writer must produce the listed bytes, and the reader
    // must get the value back.
    for (const auto& c : cases) {
        const QByteArray bytes = Written([&](TWriter& w) { w.WriteInteger(c.value); });
        EXPECT_EQ(HexOf(bytes), HexOf(Hex(c.bytes))) << c.value;
        TReader r(bytes);
        EXPECT_EQ(r.ReadInteger(), c.value);
        // AtEnd proves the reader consumed exactly the written bytes, no more and no fewer.
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(StreamValues, DoublesBecomeTenByteExtendedFloats) {
    // Floats are tag 05 followed by the ten-byte x87 extended format, little-endian. Eight
    // mantissa bytes carry an explicit leading bit, so byte 8 is 80 for any normal value. The last
    // two bytes hold the sign and the 15-bit exponent; 1.0 has exponent 3FFF, hence "FF 3F".
    const struct {
        double value;
        const char* bytes;
    } cases[] = {
        {0.0, "00 00 00 00 00 00 00 00 00 00"},
        {-0.0, "00 00 00 00 00 00 00 00 00 80"},
        {1.0, "00 00 00 00 00 00 00 80 FF 3F"},
        {0.5, "00 00 00 00 00 00 00 80 FE 3F"},
        {-2.0, "00 00 00 00 00 00 00 80 00 C0"},
        {0.1, "00 D0 CC CC CC CC CC CC FB 3F"},
        {std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00 00 80 CD 3B"},
        {std::numeric_limits<double>::infinity(), "00 00 00 00 00 00 00 80 FF 7F"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = Written([&](TWriter& w) { w.WriteFloat(c.value); });
        EXPECT_EQ(HexOf(bytes), HexOf(Hex("05") + Hex(c.bytes))) << c.value;
        TReader r(bytes);
        const double back = r.ReadFloat();
        // EXPECT_EQ treats -0.0 and 0.0 as equal. The signbit check on the next line is what tells
        // the negative-zero case apart.
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
    // These values are checked only through the conversion functions, not against bytes. Every
    // double fits the extended format exactly, with a wider exponent and a longer mantissa. The
    // way back must therefore be exact, including for the largest finite value, the smallest
    // normal value and the subnormal 3.0e-310.
    for (double d : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                     3.0e-310, -123.456e200, 1.0 / 3.0}) {
        const TExtendedBytes e = DoubleToExtended(d);
        EXPECT_EQ(ExtendedToDouble(e.data()), d);
    }
    // NaN never compares equal to itself, so only NaN-ness is checked. The payload is not.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")).data())));
}

TEST(StreamValues, ExtendedValuesRoundToTheNearestDoubleTiesToEven) {
    // Converting to a double drops the low 11 of the 64 mantissa bits and rounds to nearest, ties
    // to even. Overflow gives infinity; values too small give zero with their sign kept.
    const struct {
        const char* bytes;
        double value;
    } cases[] = {
        // 0.1 as the FPU holds it rounds to the double 0.1.
        {"CD CC CC CC CC CC CC CC FB 3F", 0.1},
        // Exactly between 1 and the next double: stays even (1).
        {"00 04 00 00 00 00 00 80 FF 3F", 1.0},
        // Exactly between 1 + 2^-52 and 1 + 2^-51: goes to the even one above.
        {"00 0C 00 00 00 00 00 80 FF 3F", 1.0 + std::ldexp(1.0, -51)},
        // 2^1024 is beyond double.
        {"00 00 00 00 00 00 00 80 FF 43", std::numeric_limits<double>::infinity()},
        // 2^-1075 is half the smallest subnormal: ties to even gives 0; 1.5 times it rounds up.
        {"00 00 00 00 00 00 00 80 CC 3B", 0.0},
        {"00 00 00 00 00 00 00 C0 CC 3B", std::numeric_limits<double>::denorm_min()},
        // Far below double's range.
        {"00 00 00 00 00 00 00 80 01 00", 0.0},
        // A denormal extended value (exponent 0) is tiny too.
        {"01 00 00 00 00 00 00 00 00 80", -0.0},
    };
    // Worked tie: mantissa 0x8000000000000400 drops 0x400, exactly half of 2^11. The kept last bit
    // is 0, so it stays at 1.0. With 0xC00 the kept last bit is 1 and the dropped half ties, so it
    // rounds up to the even neighbour.
    for (const auto& c : cases) {
        const QByteArray b = Hex(c.bytes);
        // ExtendedToDouble takes a raw byte pointer and reads ten bytes. Every case string
        // therefore lists exactly ten bytes.
        const double d = ExtendedToDouble(reinterpret_cast<const uint8_t*>(b.constData()));
        EXPECT_EQ(d, c.value) << c.bytes;
        // The last case expects -0.0. The sign check catches a conversion that loses the sign of
        // an underflowed negative value.
        EXPECT_EQ(std::signbit(d), std::signbit(c.value)) << c.bytes;
    }
}

TEST(StreamValues, TextIsWindows1252BothWays) {
    // The characters in the 0x80 to 0x9F block (euro, S caron, oe, Y diaeresis, trade mark) take
    // their code-page bytes. Latin-1 letters keep their code points as bytes.
    EXPECT_EQ(HexOf(ToWin1252(QStringLiteral("\u20AC\u0160\u0153\u0178 \u00E9\u00FF\u2122"))),
              HexOf(Hex("80 8A 9C 9F 20 E9 FF 99")));
    EXPECT_EQ(FromWin1252(Hex("80 8A 9C 9F 20 E9 FF 99")),
              QStringLiteral("\u20AC\u0160\u0153\u0178 \u00E9\u00FF\u2122"));
    // Every byte survives the way there and back, the five undefined ones included.
    QByteArray all;
    // Builds all 256 byte values in order, so one comparison covers the whole code page.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(ToWin1252(FromWin1252(all)), all);
    // An undefined byte such as 0x81 becomes the code point of the same value. That is why the
    // round trip above can return every byte unchanged.
    EXPECT_EQ(FromWin1252(Hex("81")), QString(QChar(0x81)));
    // Outside the code page: one '?' per character, a surrogate pair included.
    EXPECT_EQ(ToWin1252(QStringLiteral("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
}

TEST(StreamValues, StringsAbove255BytesAreLongStringsAndShortStringsAreCut) {
    // Worked sizes. 255 characters take tag 06, one length byte FF and the text, 257 bytes in all.
    // 256 characters need tag 0C and a four-byte length 00 01 00 00 (256), 1 + 4 + 256 = 261
    // bytes.
    const QString s255(255, QLatin1Char('a'));
    const QString s256(256, QLatin1Char('b'));
    const QByteArray shortValue = Written([&](TWriter& w) { w.WriteString(s255); });
    EXPECT_EQ(HexOf(shortValue.left(2)), "06 ff");
    EXPECT_EQ(shortValue.size(), 257);
    const QByteArray longValue = Written([&](TWriter& w) { w.WriteString(s256); });
    EXPECT_EQ(HexOf(longValue.left(5)), "0c 00 01 00 00");
    EXPECT_EQ(longValue.size(), 261);
    EXPECT_EQ(TReader(shortValue).ReadString(), s255);
    EXPECT_EQ(TReader(longValue).ReadString(), s256);
    // WriteStr has no tag and only a one-byte length. A 300-character name is cut to 255
    // characters: the length byte plus 255 bytes makes 256. Reading gives back the cut name, not
    // the original.
    const QByteArray name =
        Written([&](TWriter& w) { w.WriteStr(QString(300, QLatin1Char('n'))); });
    EXPECT_EQ(name.size(), 256);
    EXPECT_EQ(TReader(name).ReadStr(), QString(255, QLatin1Char('n')));
}

// ---- Records on a panel -----------------------------------------------------------------------

class ObjectStreamTest : public DesignFixture {
protected:
    // The base fixture is set up first. The stream test classes are then registered before any
    // test body runs, so the cards loaded below can name them.
    void SetUp() override {
        DesignFixture::SetUp();
        streamtest::RegisterStreamTestClasses();
    }

    // Every file lives in the fixture's QTemporaryDir. That folder is removed, with its contents,
    // when the fixture is destroyed.
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Loaded runs before placement, as it does for objects read from a card; the rectangle test
    // checks that it builds the object menu. PlaceNewObject then gives the object its SpecialN
    // name and its box.
    template <class T> T* Place(int l, int t, int w, int h) {
        auto* o = new T(form.get());
        o->Loaded();
        panel->PlaceNewObject(o, TRect::FromBounds(l, t, w, h));
        return o;
    }

    // Always overwrites card.prd. The font test reloads that file directly, relying on the bytes
    // of the most recent Save being left there.
    QByteArray Save() {
        panel->SaveToFile(Path("card.prd"));
        return FileBytes(Path("card.prd"));
    }

    // Clears the card and reads bytes as a card file.
    void Load(const QByteArray& bytes) {
        // Without clearing, a load adds its objects beside the existing ones; the renaming test
        // relies on exactly that. The input goes to in.prd, apart from card.prd, so a Save during
        // a test cannot overwrite a card that may be read again.
        panel->ClearCard();
        WriteBytes(Path("in.prd"), bytes);
        panel->LoadFromFile(Path("in.prd"));
    }

    // Records a failure unless the card holds exactly one object. It returns null when the card is
    // empty or the object is of another class, which is why callers ASSERT_TRUE the result before
    // using it.
    template <class T> T* Only() {
        const QList<TGGraphicControl*> objects = panel->DesignObjects();
        EXPECT_EQ(objects.size(), 1);
        return objects.isEmpty() ? nullptr : qobject_cast<T*>(objects.first());
    }

    QTemporaryDir dir;
};

// An empty card is just the list start 01 and the end marker 00.
TEST_F(ObjectStreamTest, EmptyCardIsTheTwoBytesOfAnEmptyList) {
    EXPECT_EQ(HexOf(Save()), "01 00");
    Load(Hex("01 00"));
    EXPECT_TRUE(panel->DesignObjects().isEmpty());
}

TEST_F(ObjectStreamTest, RectangleOfTheWorkedExampleIsSeventyBytes) {
    const QByteArray fixture = FileBytes(PRINDLE_TEST_DATA "/stream/rectangle.prd");
    // The expected bytes come from a stored file. Its size is asserted first, so a missing or
    // truncated fixture fails here with a clear size mismatch.
    ASSERT_EQ(fixture.size(), 70);
    auto* shape = Place<TBCShapes>(10, 20, 100, 50);
    EXPECT_EQ(shape->Name(), QStringLiteral("Special1"));
    EXPECT_EQ(HexOf(Save()), HexOf(fixture));

    // On reading, the stored name Special1 is replaced by a fresh ComponentN name. The object gets
    // the form as owner, and its menu and visibility are set up as for a placed object.
    Load(fixture);
    auto* read = Only<TBCShapes>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->BoundsRect(), TRect::FromBounds(10, 20, 100, 50));
    EXPECT_FALSE(read->Transparent());
    EXPECT_EQ(read->Name(), QStringLiteral("Component0"));
    EXPECT_EQ(read->Owner(), form.get());
    EXPECT_TRUE(read->ObjectMenu) << "Loaded builds the menu";
    EXPECT_TRUE(read->isVisible());
}

TEST_F(ObjectStreamTest, ValuesAreWrittenAsTheTablesSay) {
    const struct {
        const char* what;
        std::function<void(TBCShapes&)> set;
        QByteArray entry;
    } cases[] = {
        {"Left 200", [](TBCShapes& s) { s.SetLeft(200); }, Prop("Left", Hex("03 C8 00"))},
        {"Left -5", [](TBCShapes& s) { s.SetLeft(-5); }, Prop("Left", Hex("02 FB"))},
        {"named colour", [](TBCShapes& s) { s.Pen()->SetColor(clRed); },
         Prop("Pen.Color", Ident("clRed"))},
        {"other colour", [](TBCShapes& s) { s.Pen()->SetColor(0x123456); },
         Prop("Pen.Color", Hex("04 56 34 12 00"))},
        {"system colour", [](TBCShapes& s) { s.Brush()->SetColor(clBtnFace); },
         Prop("Brush.Color", Ident("clBtnFace"))},
        {"enumeration", [](TBCShapes& s) { s.SetShape(TBCShapes::stEllipse); },
         Prop("Shape", Ident("stEllipse"))},
        {"nested enumeration", [](TBCShapes& s) { s.Brush()->SetStyle(bsClear); },
         Prop("Brush.Style", Ident("bsClear"))},
        {"Boolean", [](TBCShapes& s) { s.SetTransparent(true); }, Prop("Transparent", Hex("09"))},
        {"cursor", [](TBCShapes& s) { s.SetCursor(crHandPoint); },
         Prop("Cursor", Ident("crHandPoint"))},
        {"hint", [](TBCShapes& s) { s.SetHint(QStringLiteral("tip")); },
         Prop("Hint", Hex("06") + Str("tip"))},
        {"tag", [](TBCShapes& s) { s.SetTag(100000); }, Prop("Tag", Hex("04 A0 86 01 00"))},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty card, so the shape is again Special1 and only the one
        // property set differs from a fresh placement. The check asks only that the entry appears
        // somewhere, not where.
        panel->ClearCard();
        auto* shape = Place<TBCShapes>(10, 20, 100, 50);
        c.set(*shape);
        const QByteArray bytes = Save();
        EXPECT_TRUE(bytes.contains(c.entry)) << c.what << ": " << HexOf(bytes);
    }
}

TEST_F(ObjectStreamTest, FontStyleIsASetAndTheFontIsStoredOnlyWhenItIsTheObjectsOwn) {
    // The panel's font is changed before placing. The object, still following its parent font,
    // takes this name.
    panel->Font().SetName(QStringLiteral("Courier New"));
    auto* object = Place<TAllKinds>(0, 0, 50, 20);
    ASSERT_TRUE(object->ParentFont());
    EXPECT_FALSE(Save().contains("Font.")) << "a font never assigned is not stored";

    // Loads the card.prd written by the Save on the line above, which held no font entries.
    Load(FileBytes(Path("card.prd")));
    auto* read = Only<TAllKinds>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Font().Name(), QStringLiteral("Courier New")) << "takes the panel's font";
    EXPECT_TRUE(read->ParentFont());

    read->Font().SetName(QStringLiteral("Arial"));
    read->Font().SetStyle(fsBold | fsItalic);
    // The four font entries must appear back to back in this order. Height is built as a one-byte
    // integer, which assumes the font height fits a signed byte. The style set lists its member
    // names after tag 0B and ends with an empty name, 00.
    const QByteArray font =
        Prop("Font.Color", Ident("clWindowText")) +
        Prop("Font.Height", Hex("02") + char(read->Font().Height())) +
        Prop("Font.Name", Hex("06") + Str("Arial")) +
        Prop("Font.Style", Hex("0B") + Str("fsBold") + Str("fsItalic") + Hex("00"));
    const QByteArray bytes = Save();
    EXPECT_TRUE(bytes.contains(font)) << HexOf(bytes);

    // Reading any font entry makes the font the object's own, even when it equals the panel's.
    panel->Font().SetName(QStringLiteral("Arial"));
    panel->Font().SetStyle(fsBold | fsItalic);
    // The panel's font now equals the stored one, yet the loaded object's ParentFont must still be
    // false. Saving it again must reproduce the same bytes.
    Load(bytes);
    read = Only<TAllKinds>();
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->ParentFont());
    EXPECT_EQ(HexOf(Save()), HexOf(bytes));
}

TEST_F(ObjectStreamTest, PropertiesWithoutDefaultAreAlwaysWrittenSaveTheNoDefaultMark) {
    auto* object = Place<TAllKinds>(1, 2, 30, 40);
    object->SetHidden(5); // not stored
    // TAllKinds at rest writes only its bounds, Colour and Always. The false stored for Always
    // (08) is written even though it is the plain value, because that property has no default.
    const QByteArray plain = List(Record("TAllKinds", "Special1",
                                         Bounds(1, 2, 30, 40) + Prop("Colour", Ident("clBlack")) +
                                             Prop("Always", Hex("08"))));
    EXPECT_EQ(HexOf(Save()), HexOf(plain));

    object->SetColour(clScrollBar); // 0x80000000: the value that marks "no default"
    // Colour holds the no-default mark, which writes nothing at all.
    EXPECT_FALSE(Save().contains("Colour"));
    object->SetColour(clBtnFace);
    EXPECT_TRUE(Save().contains(Prop("Colour", Ident("clBtnFace"))));
    // Number 8, Tint clBlack and an empty Options set are each written, so none of them equals its
    // property's default.
    object->SetNumber(8);
    object->SetTint(clBlack);
    object->SetOptions({});
    const QByteArray bytes = Save();
    EXPECT_TRUE(bytes.contains(Prop("Number", Hex("02 08"))));
    EXPECT_TRUE(bytes.contains(Prop("Tint", Ident("clBlack"))));
    EXPECT_TRUE(bytes.contains(Prop("Options", Hex("0B 00"))))
        << "an empty set differs from its default";
}

TEST_F(ObjectStreamTest, EveryKindOfValueReadsAndWritesBackByteForByte) {
    // A complete 58-byte one-pixel BMP, checked by the size assertion below.
    const QByteArray bmp = Hex("42 4D 3A 00 00 00 00 00 00 00 36 00 00 00" // file header
                               "28 00 00 00 01 00 00 00 01 00 00 00 01 00 18 00"
                               "00 00 00 00 04 00 00 00 13 0B 00 00 13 0B 00 00"
                               "00 00 00 00 00 00 00 00" // info header
                               "FF 00 00 00");           // one blue pixel
    ASSERT_EQ(bmp.size(), 58);
    // The picture payload is a four-byte length, 0x3A = 58, followed by the bitmap bytes: 62 bytes
    // in all.
    const QByteArray counted = Hex("3A 00 00 00") + bmp;
    const QByteArray longText(300, 'x');
    // Because the last line compares Save with this card byte for byte, the order of this list is
    // also the order in which properties are written. Worked lengths: Picture.Data's binary tag 0A
    // carries 0x46 = 70 bytes, the class name (1 + 7) plus the 62-byte payload; Image.Data carries
    // only the 62. Text is a long string of 0x12C = 300 bytes. Number is 03 E8 03 = 1000, and
    // Font.Height 02 F3 = -13.
    const QByteArray properties =
        Bounds(5, 6, 70, 80) + Prop("Cursor", Ident("crCross")) +
        Prop("Hint", Hex("06") + Str("caf\xE9")) + Prop("Number", Hex("03 E8 03")) +
        Prop("Tint", Hex("04 56 34 12 00")) + Prop("Colour", Ident("clRed")) +
        Prop("Mode", Ident("mdThird")) +
        Prop("Options", Hex("0B") + Str("opOne") + Str("opTwo") + Hex("00")) +
        Prop("Flag", Hex("09")) + Prop("Always", Hex("09")) +
        Prop("Text", Hex("0C 2C 01 00 00") + longText) +
        Prop("Ratio", Hex("05 00 00 00 00 00 00 00 C0 FF BF")) + // -1.5
        Prop("Scale", Hex("05 00 00 00 00 00 00 00 80 FE 3F")) + // 0.5
        Prop("Font.Color", Ident("clNavy")) + Prop("Font.Height", Hex("02 F3")) +
        Prop("Font.Name", Hex("06") + Str("Times New Roman")) +
        Prop("Font.Pitch", Ident("fpFixed")) +
        Prop("Font.Style", Hex("0B") + Str("fsUnderline") + Hex("00")) +
        Prop("Pen.Mode", Ident("pmXor")) + Prop("Pen.Style", Ident("psDot")) +
        Prop("Pen.Width", Hex("02 03")) +
        Prop("Picture.Data", Hex("0A 46 00 00 00") + Str("TBitmap") + counted) +
        Prop("Image.Data", Hex("0A 3E 00 00 00") + counted) +
        Prop("Items.Strings", Hex("01") + Hex("06") + Str("one") + Hex("06") + Str("") + Hex("06") +
                                  Str("\x80 three") + Hex("00"));
    // The name is Component0 because reading renames the object to that and saving writes it back.
    // Any other name would spoil the byte-for-byte comparison.
    const QByteArray card = List(Record("TAllKinds", "Component0", properties));
    Load(card);
    auto* o = Only<TAllKinds>();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->BoundsRect(), TRect::FromBounds(5, 6, 70, 80));
    EXPECT_EQ(o->Cursor(), crCross);
    EXPECT_EQ(o->Hint(), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(o->Number(), 1000);
    EXPECT_EQ(o->Tint(), 0x123456);
    EXPECT_EQ(o->Colour(), clRed);
    EXPECT_EQ(o->Mode(), TAllKinds::mdThird);
    EXPECT_EQ(o->Options(), TAllKinds::TOptions(TAllKinds::opOne | TAllKinds::opTwo));
    EXPECT_TRUE(o->Flag());
    EXPECT_TRUE(o->Always());
    EXPECT_EQ(o->Text(), QString(300, QLatin1Char('x')));
    EXPECT_EQ(o->Ratio(), -1.5);
    EXPECT_EQ(o->Scale(), 0.5f);
    EXPECT_EQ(o->Font().Color(), clNavy);
    EXPECT_EQ(o->Font().Height(), -13);
    EXPECT_EQ(o->Font().Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(o->Font().Pitch(), fpFixed);
    EXPECT_EQ(o->Font().Style(), TFontStyles(fsUnderline));
    EXPECT_EQ(o->Pen()->Mode(), pmXor);
    EXPECT_EQ(o->Pen()->Style(), psDot);
    EXPECT_EQ(o->Pen()->Width(), 3);
    ASSERT_TRUE(o->Picture.Bitmap());
    EXPECT_EQ(o->Picture.Bitmap()->Image().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(o->Image.Width(), 1);
    // The byte 0x80 in the third line is read as the euro sign through Windows-1252. The empty
    // middle line survives too.
    EXPECT_EQ(o->Items, QStringList({"one", "", "\u20AC three"}));
    EXPECT_EQ(HexOf(Save()), HexOf(card));
}

TEST_F(ObjectStreamTest, EmptyGraphicsAndNoLinesWriteNothingButAnEmptyBitmapInAPicture) {
    auto* o = Place<TAllKinds>(0, 0, 10, 10);
    QByteArray bytes = Save();
    // An empty picture, an empty image and an empty line list write no entries at all.
    EXPECT_FALSE(bytes.contains("Picture.Data"));
    EXPECT_FALSE(bytes.contains("Image.Data"));
    EXPECT_FALSE(bytes.contains("Items.Strings"));
    o->Picture.SetGraphic(std::make_unique<TBitmap>());
    bytes = Save();
    // An empty bitmap is still written: 0x0C = 12 bytes, the class name (8) and a zero length (4).
    // On reading it comes back as an empty bitmap rather than no graphic.
    EXPECT_TRUE(bytes.contains(
        Prop("Picture.Data", Hex("0A 0C 00 00 00") + Str("TBitmap") + Hex("00 00 00 00"))))
        << HexOf(bytes);
    Load(bytes);
    auto* read = Only<TAllKinds>();
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->Picture.Bitmap());
    EXPECT_TRUE(read->Picture.Bitmap()->Empty());
}

TEST_F(ObjectStreamTest, SaveLoadSaveGivesTheSameBytes) {
    auto* a = Place<TBCShapes>(10, 20, 100, 50);
    a->Pen()->SetColor(0x123456);
    a->Brush()->SetStyle(bsDiagCross);
    a->SetRoundPerc(40);
    auto* b = Place<TAllKinds>(200, 150, 120, 30);
    // The en dash, umlauts and acute e all have Windows-1252 bytes, so the text survives the round
    // trip.
    b->SetText(QStringLiteral("M\u00FCller & S\u00F6hne \u2013 caf\u00E9"));
    b->SetRatio(0.1);
    b->Font().SetSize(14);
    TBitmap bmp(3, 2);
    bmp.Canvas().SetPixel(1, 1, clRed);
    b->Picture.SetGraphic(std::make_unique<TBitmap>(bmp));
    // A 400-character line forces the long-string form inside the list.
    b->Items = {QStringLiteral("first"), QString(400, QLatin1Char('L'))};
    Place<TBCShapes>(-5, 300, 20, 20);

    QByteArray first = Save();
    Load(first);
    ASSERT_EQ(panel->DesignObjects().size(), 3);
    const QByteArray second = Save();
    // Reading renames; nothing else changes.
    for (int n = 1; n <= 3; ++n)
        first.replace(Str("Special" + QByteArray::number(n)),
                      Str("Component" + QByteArray::number(n - 1)));
    EXPECT_EQ(HexOf(second), HexOf(first));
    // A second load and save must change nothing more, not even names.
    Load(second);
    EXPECT_EQ(HexOf(Save()), HexOf(second));
}

TEST_F(ObjectStreamTest, CardSavedWhileZoomedHoldsZoomOneGeometry) {
    Place<TBCShapes>(10, 20, 101, 51);
    Place<TAllKinds>(33, 44, 55, 66);
    const QByteArray atOne = Save();
    // At 1.3 the first object's box 10,20,101,51 becomes 13,26,131,66: 131.3 and 66.3 round down.
    panel->SetZoom(1.3f);
    const QList<TGGraphicControl*> objects = panel->DesignObjects();
    const TRect zoomed = objects[0]->BoundsRect();
    EXPECT_EQ(zoomed, TRect::FromBounds(13, 26, 131, 66));

    // The saved bytes are those written at zoom one. After saving, the panel's zoom and the
    // objects' on-screen boxes are as they were before.
    EXPECT_EQ(HexOf(Save()), HexOf(atOne));
    EXPECT_EQ(panel->ZoomFactor, 1.3f);
    EXPECT_EQ(objects[0]->BoundsRect(), zoomed);

    // Loading while zoomed keeps the stored pixels and takes the panel's zoom.
    Load(atOne);
    const QList<TGGraphicControl*> read = panel->DesignObjects();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0]->BoundsRect(), TRect::FromBounds(10, 20, 101, 51));
    EXPECT_EQ(read[0]->ZoomFactor, 1.3f);
}

TEST_F(ObjectStreamTest, ReadingAcceptsAPrefixAndAnyLetterCase) {
    // The reader takes a list start followed by "TPF0" and further header bytes before the first
    // class name. Class, property and identifier names match in any letter case, and the
    // identifier true is accepted for a Boolean.
    const QByteArray card = Hex("01") + "TPF0" + Hex("F2 02 00") + Str("tbcshapes") + Str("x") +
                            Prop("LEFT", Hex("02 07")) + Prop("pen.COLOR", Ident("CLRED")) +
                            Prop("shape", Ident("STELLIPSE")) + Prop("Transparent", Ident("true")) +
                            Hex("00 00 00");
    Load(card);
    auto* read = Only<TBCShapes>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Left(), 7);
    EXPECT_EQ(read->Pen()->Color(), clRed);
    EXPECT_EQ(read->Shape(), TBCShapes::stEllipse);
    EXPECT_TRUE(read->Transparent());
}

TEST_F(ObjectStreamTest, ObjectsAreRenamedAndLoadedOnlyAfterTheWholeList) {
    QStringList log;
    // Each Loaded call logs the object's name, position and the number of objects on the card at
    // that moment. "of 2" shows both records exist before either object is loaded.
    TBCShapes::LoadedLog = &log;
    const QByteArray card = List(
        Record("TBCShapes", "Special1", Bounds(1, 2, 30, 30) + Prop("Transparent", Hex("08"))) +
        Record("TBCShapes", "Special1", Bounds(3, 4, 30, 30) + Prop("Transparent", Hex("08"))));
    Load(card);
    // The in.prd written by Load is read again without clearing, so the new objects join the old
    // ones and numbering continues at Component2. The duplicate Special1 names in the file play no
    // part, since every object is renamed.
    panel->LoadFromFile(Path("in.prd")); // a second time beside the first
    // The log is a local variable, so the static pointer is cleared before the log goes out of
    // scope.
    TBCShapes::LoadedLog = nullptr;
    EXPECT_EQ(log, QStringList({"Component0 1,2 of 2", "Component1 3,4 of 2", "Component2 1,2 of 4",
                                "Component3 3,4 of 4"}));
}

TEST_F(ObjectStreamTest, NewNamesSkipEveryNameTheOwnerUsesInAnyLetterCase) {
    // component0 and COMPONENT2 block their names despite the case. Component01 and Component-1
    // block nothing, so the three new objects get 1, 3 and 4.
    for (const char* taken : {"component0", "Component01", "COMPONENT2", "Component-1"}) {
        auto* c = new TComponent(form.get());
        c->SetName(QLatin1String(taken));
    }
    const QByteArray one = Record("TBCShapes", "x", {});
    Load(List(one + one + one));
    QStringList names;
    for (TGGraphicControl* o : panel->DesignObjects()) names << o->Name();
    EXPECT_EQ(names, QStringList({"Component1", "Component3", "Component4"}));
}

TEST_F(ObjectStreamTest, PastingTwiceGivesFreshCopiesFifteenPixelsRightAndDown) {
    auto* a = Place<TBCShapes>(10, 20, 30, 30);
    auto* b = Place<TAllKinds>(100, 50, 40, 20);
    panel->SelectionHandle->Select(a);
    panel->SelectionHandle->Select(b);
    panel->SelectionCommand(pcCopy);
    ASSERT_TRUE(QFile::exists(panel->ClipboardFile));
    panel->SelectionCommand(pcPaste);
    TickClock::Advance(2000);
    // The test clock is moved on 2000 ticks, then the clipboard is pasted a second time.
    panel->SelectionCommand(pcPaste);

    QStringList placed;
    for (TGGraphicControl* o : panel->DesignObjects())
        placed << QStringLiteral("%1 %2,%3").arg(o->Name()).arg(o->Left()).arg(o->Top());
    // Each paste lands 15 pixels right of and below the copied objects, not the previous paste, so
    // both pastes sit at the same places. Pasted objects get ComponentN names in paste order.
    EXPECT_EQ(placed, QStringList({"Special1 10,20", "Special2 100,50", "Component0 25,35",
                                   "Component1 115,65", "Component2 25,35", "Component3 115,65"}));
    EXPECT_EQ(panel->SelectionHandle->SelectedCount(), 2) << "pasted objects are not selected";
    // The clipboard file is removed so it does not outlast the test.
    QFile::remove(panel->ClipboardFile);
}

TEST_F(ObjectStreamTest, TheClipboardHoldsZoomOneGeometryAndPastesTakeThePanelsZoom) {
    auto* a = Place<TBCShapes>(10, 20, 30, 30);
    panel->SelectionHandle->Select(a);
    panel->SelectionCommand(pcCopy);
    // Copied at 100 %, pasted at 150 %: as large as the original, 15 pixels away.
    panel->SetZoom(1.5f);
    const QRect zoomed(a->Left(), a->Top(), a->Width(), a->Height());
    panel->SelectionCommand(pcPaste);
    QList<TGGraphicControl*> objects = panel->DesignObjects();
    ASSERT_EQ(objects.size(), 2);
    TGGraphicControl* pasted = objects[1];
    EXPECT_EQ(QRect(pasted->Left(), pasted->Top(), pasted->Width(), pasted->Height()),
              zoomed.translated(15, 15));
    EXPECT_EQ(pasted->ZoomFactor, 1.5f);
    // Copied at 150 %: the file holds the zoom-one box, and the card's objects stay put.
    panel->ClearSelection();
    panel->SelectionHandle->Select(a);
    panel->SelectionCommand(pcCopy);
    // Copying while zoomed leaves the source's on-screen box unchanged.
    EXPECT_EQ(QRect(a->Left(), a->Top(), a->Width(), a->Height()), zoomed);
    panel->SetZoom(1.0f);
    TickClock::Advance(2000);
    panel->SelectionCommand(pcPaste);
    objects = panel->DesignObjects();
    ASSERT_EQ(objects.size(), 3);
    // Pasted at zoom one, the copy is the zoom-one box 10,20,30,30 moved by 15.
    EXPECT_EQ(QRect(objects[2]->Left(), objects[2]->Top(), objects[2]->Width(),
                    objects[2]->Height()),
              QRect(25, 35, 30, 30));
}

TEST_F(ObjectStreamTest, APanelDeletesOnlyTheClipboardFileItMade) {
    // Another panel on the same folder (a second window, a command-line tool) made no clipboard
    // file: going, it leaves this panel's in place, and the scratch file nobody made too.
    auto* other = new TGBasePanel(form.get());
    // Both panels share the same two file paths, so deleting either one could remove files the
    // other depends on.
    other->ClipboardFile = panel->ClipboardFile = Path("Clipbrd.tmp");
    other->TempFile = panel->TempFile = Path("TempFile.tmp");
    WriteBytes(panel->TempFile, "kept");
    panel->SelectionHandle->Select(Place<TBCShapes>(10, 20, 30, 30));
    panel->SelectionCommand(pcCopy);
    ASSERT_TRUE(QFile::exists(panel->ClipboardFile));
    delete other;
    EXPECT_TRUE(QFile::exists(panel->ClipboardFile));
    // panel is cleared after deletion so no later use of the fixture member reaches the freed
    // panel.
    delete panel;
    panel = nullptr;
    // Only the panel that wrote the clipboard file removes it. The scratch file written here by
    // the test survives both deletions.
    EXPECT_FALSE(QFile::exists(Path("Clipbrd.tmp")));
    EXPECT_EQ(FileBytes(Path("TempFile.tmp")), QByteArray("kept"));
}

TEST_F(ObjectStreamTest, SelectionIsWrittenInSelectionOrderAndAnEmptyOneWritesNothing) {
    auto* a = Place<TBCShapes>(1, 1, 20, 20);
    auto* b = Place<TAllKinds>(40, 1, 20, 20);
    const QString file = Path("clip.tmp");
    WriteBytes(file, "previous");
    // With nothing selected, SaveSelection leaves the existing file untouched rather than writing
    // an empty list.
    TGLabelObjectFiler().SaveSelection(*panel->SelectionHandle, file);
    EXPECT_EQ(FileBytes(file), QByteArray("previous"));

    // b is selected before a, and the file must list them in that order, not in card order.
    panel->SelectionHandle->Select(b);
    panel->SelectionHandle->Select(a);
    TGLabelObjectFiler().SaveSelection(*panel->SelectionHandle, file);
    EXPECT_EQ(HexOf(FileBytes(file)), HexOf(TGLabelObjectFiler::WriteObjects({b, a})));
    TGLabelObjectFiler().SaveObject(*a, file);
    EXPECT_EQ(HexOf(FileBytes(file)), HexOf(TGLabelObjectFiler::WriteObjects({a})));
}

TEST_F(ObjectStreamTest, CloneLandsBelowItsSourceOnTopAndSelectedOnlyIfTheSourceWas) {
    auto* source = Place<TBCShapes>(30, 40, 50, 20);
    source->Pen()->SetColor(clRed);
    // A large object placed after the source covers it. The clone must still end up last in the
    // list, that is, on top.
    Place<TAllKinds>(0, 0, 200, 150);
    QAction* clone = nullptr;
    for (QAction* a : source->ObjectMenu->actions())
        if (a->text() == QStringLiteral("Clone")) clone = a;
    ASSERT_TRUE(clone);
    ASSERT_TRUE(clone->isEnabled());

    clone->trigger();
    TGGraphicControl* top = panel->DesignObjects().last();
    auto* copy = qobject_cast<TBCShapes*>(top);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source);
    // The source spans 40 to 60 vertically. The clone keeps its left edge and size and starts at
    // 65.
    EXPECT_EQ(copy->BoundsRect(), TRect::FromBounds(30, 65, 50, 20));
    EXPECT_EQ(copy->Pen()->Color(), clRed);
    EXPECT_EQ(copy->Owner(), form.get());
    EXPECT_EQ(copy->Name(), QStringLiteral("Component0"));
    // The source was not selected, so after cloning nothing is selected.
    EXPECT_EQ(panel->SelectionHandle->SelectedCount(), 0);

    panel->SelectionHandle->Select(source);
    source->CloneObject();
    auto* second = qobject_cast<TBCShapes*>(panel->DesignObjects().last());
    ASSERT_TRUE(second);
    // The second clone is placed from the source again, at 65, not below the first clone.
    EXPECT_EQ(second->Top(), 65);
    // Cloning a selected source leaves only the clone selected, and the source is no longer in the
    // selection.
    EXPECT_EQ(panel->SelectionHandle->Selection, QList<TGGraphicControl*>({second}));
}

TEST_F(ObjectStreamTest, MissingFilesReadNothingAndUnusableOnesSaySo) {
    Place<TBCShapes>(1, 1, 20, 20);
    // A missing file is not an error and does not clear the card.
    panel->LoadFromFile(Path("nothing-here.prd"));
    EXPECT_EQ(panel->DesignObjects().size(), 1);

    // Returns the text of the Exception a call raises, or a marker when it raises none, so each
    // case compares one string.
    const auto message = [](const std::function<void()>& f) -> QString {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(no error)");
    };
    EXPECT_EQ(message([&] { panel->LoadFromFile(dir.path()); }),
              QStringLiteral("Cannot open file %1").arg(dir.path()));
    const QString nowhere = Path("no-such-folder/card.prd");
    // A failed save says why.
    EXPECT_EQ(message([&] { panel->SaveToFile(nowhere); }),
              QStringLiteral("Cannot create file %1 (No such file or directory)").arg(nowhere));
    // The reason for failing to save over a folder depends on the platform. Only the shape is
    // checked: the path, then a non-empty reason in parentheses.
    const QString onFolder = message([&] { panel->SaveToFile(dir.path()); });
    EXPECT_TRUE(onFolder.startsWith(QStringLiteral("Cannot create file %1 (").arg(dir.path())) &&
                onFolder.endsWith(QLatin1Char(')')) && !onFolder.endsWith(QStringLiteral("()")))
        << onFolder.toStdString();
    // None of the failed loads or saves changed the card.
    EXPECT_EQ(panel->DesignObjects().size(), 1);
}
