// The report stream as the recorder writes it, checked against bytes written by hand.
#include "StreamTestSupport.h"
#include "report/RepStream.h"
#include "toolkit/Clock.h"
#include "toolkit/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Reads a little-endian signed 32-bit value at a byte offset, the form the stream's long fields
// take.
int32_t LongAt(const QByteArray& s, qint64 at) {
    return qFromLittleEndian<qint32>(s.constData() + at);
}
// Reads a little-endian 16-bit value, sign-extended through qint16, so 0xFFFF reads as -1.
int WordAt(const QByteArray& s, qint64 at) {
    return qFromLittleEndian<qint16>(s.constData() + at);
}

// The commands a call records: what follows the first page's state, before its end code.
struct CommandCase {
    const char* what;
    std::function<void(TReportRecorder&)> call;
    // The expected bytes are built inside the job from the same recorder, so a case can use values
    // only the recorder can measure, such as text widths and font metrics.
    std::function<QByteArray(TReportRecorder&)> expected;
};

TBitmap WhiteBitmap(int w, int h) {
    return TBitmap(w, h);
}

// The hand-written graphic operand for the BMP file of the bitmap's image, to compare with what
// the recorder writes.
QByteArray BitmapOperand(const TBitmap& bitmap) {
    return HandBytes().bitmap(BmpOf(bitmap.Image())).b;
}

} // namespace

TEST(StreamEncoding, ValuesAsTheTablesSpellThem) {
    // Singles are IEEE 754 floats stored low byte first: 1.0 is 0x3F800000 and 8.5 is 0x41080000.
    EXPECT_EQ(TStreamBytes().Single(1.0).Bytes(), QByteArray::fromHex("0000803f"));
    EXPECT_EQ(TStreamBytes().Single(8.5).Bytes(), QByteArray::fromHex("00000841"));
    EXPECT_EQ(TStreamBytes().Single(-0.25).Bytes(), QByteArray::fromHex("000080be"));
    // Words are 16 bits, low byte first: 9999 is 0x270F and -1 is 0xFFFF. Longs take 4 bytes, so
    // 0xC0C0C0 gains a zero high byte.
    EXPECT_EQ(TStreamBytes().Word(9999).Word(-1).Bytes(), QByteArray::fromHex("0f27ffff"));
    EXPECT_EQ(TStreamBytes().Long(0xC0C0C0).Bytes(), QByteArray::fromHex("c0c0c000"));
    // A point is its x single followed by its y single.
    EXPECT_EQ(TStreamBytes().Point(0.75, 0.5).Bytes(), QByteArray::fromHex("0000403f0000003f"));
    // A string is a length byte followed by UTF-8 bytes: 5 for Arial, a lone 0 for an empty
    // string, and 2 for the single character U+00E9.
    EXPECT_EQ(TStreamBytes().String(QStringLiteral("Arial")).Bytes(),
              QByteArray::fromHex("05417269616c"));
    EXPECT_EQ(TStreamBytes().String(QString()).Bytes(), QByteArray::fromHex("00"));
    EXPECT_EQ(TStreamBytes().String(QStringLiteral("\u00e9")).Bytes(),
              QByteArray::fromHex("02c3a9"));

    // A string operand holds at most 255 bytes, cut between characters.
    const QByteArray ascii = TStreamBytes().String(QString(300, QLatin1Char('x'))).Bytes();
    EXPECT_EQ(ascii.size(), 256);
    EXPECT_EQ(static_cast<uint8_t>(ascii[0]), 255);
    // 200 two-byte characters would take 400 bytes. 127 of them take 254 and a 128th would pass
    // 255, so the cut falls there, and StringOperandFit reports the same count.
    const QByteArray accents = TStreamBytes().String(QString(200, QChar(0xE9))).Bytes();
    EXPECT_EQ(static_cast<uint8_t>(accents[0]), 254); // 127 two-byte characters
    EXPECT_EQ(StringOperandFit(QString(200, QChar(0xE9))), 127);

    const TBitmap bitmap = WhiteBitmap(2, 1);
    // A graphic operand is a flag byte of 1, a long holding the file size, then the BMP file. A 2
    // by 1 image at 24 bits has one 6-byte row padded to 8, after 54 bytes of headers, giving 62,
    // or 0x3E.
    const QByteArray graphic = TStreamBytes().Graphic(bitmap).Bytes();
    ASSERT_EQ(graphic.size(), 1 + 4 + 62); // a 2 x 1 bitmap file is 54 + 8 bytes
    EXPECT_EQ(graphic.left(5), QByteArray::fromHex("013e000000"));
    EXPECT_EQ(graphic.mid(5, 2), QByteArray("BM"));
}

TEST(StreamEncoding, MacroMarkers) {
    // A marker is character 253, then $REPM, then two digits. ExpandMacros replaces each marker
    // with what the function returns for its number, so the empty string returned for 40 removes
    // that marker.
    const QString text = QStringLiteral("Page ") + MacroMarker(11) + QStringLiteral(" of ") +
                         MacroMarker(10) + MacroMarker(40);
    EXPECT_EQ(MacroMarker(11), QChar(253) + QStringLiteral("$REPM11"));
    EXPECT_EQ(ExpandMacros(text,
                           [](int n) {
                               return n == 11   ? QStringLiteral("2")
                                      : n == 10 ? QStringLiteral("3")
                                                : QString();
                           }),
              QStringLiteral("Page 2 of 3"));
    // Not a marker: a digit missing, or another tag.
    const QString near =
        QChar(253) + QStringLiteral("$REPM1x ") + QChar(253) + QStringLiteral("$REPX11");
    EXPECT_EQ(ExpandMacros(near, [](int) { return QStringLiteral("!"); }), near);
}

class StreamRecorder : public NoPrinterTest {};

TEST_F(StreamRecorder, OnePageJobByteForByte) {
    // The test width is measured inside the job because the fresh page state records it with the
    // font, and the expected bytes need the same value.
    float testWidth = 0;
    QString status;
    const QByteArray stream = RecordJob([&](TReportRecorder& r) {
        testWidth = static_cast<float>(r.TextWidth(FontTestString));
        EXPECT_GT(testWidth, 3.0f); // Arial 10 points: several inches
        r.SetStatusFormat(QStringLiteral("%d|%r|%t"));
        status = r.StatusLine();
    });
    EXPECT_EQ(status, QStringLiteral("Preview Only|Preview Only|Preview"));
    // The expected stream is the job header, the page header, the page's full state and the
    // end-of-page code 82.
    const QByteArray expected = NoPrinterJobHeader(1) + PageHeader(0, 0, 1) +
                                FreshPageState(testWidth) + HandBytes().u8(82).b;
    EXPECT_EQ(stream.toHex(' '), expected.toHex(' '));
    // The job header starts with code 89 and is 45 bytes long, so the only page's header starts at
    // offset 45. Its next-page long, 5 bytes into that header, is 0.
    EXPECT_EQ(static_cast<uint8_t>(stream[0]), 89);
    EXPECT_EQ(WordAt(stream, 1), 1);      // page count, patched at the end
    EXPECT_EQ(LongAt(stream, 45 + 5), 0); // next-page field of the only page
}

TEST_F(StreamRecorder, EachCommandAsTheTableSpellsIt) {
    const TBitmap bmp = WhiteBitmap(2, 1);
    TBitmap four(4, 4);
    four.Canvas().SetPixel(1, 1, clRed);
    four.ReleaseCanvas();
    const QVector<QPoint> triangle{{96, 96}, {192, 96}, {144, 192}};
    const QString longText(300, QLatin1Char('w'));
    const CommandCase cases[] = {
        {"Rectangle", [](TReportRecorder& r) { r.Rectangle(0.75, 0.5, 4.25, 2.5); },
         [](TReportRecorder&) { return HandBytes().u8(18).pt(0.75f, 0.5f).pt(4.25f, 2.5f).b; }},
        {"two rectangles, no state between",
         [](TReportRecorder& r) {
             // Consecutive drawing commands need nothing between them, because state is recorded
             // only when it changes.
             r.Rectangle(1, 1, 2, 2);
             r.Rectangle(2, 2, 3, 3);
         },
         [](TReportRecorder&) {
             return HandBytes().u8(18).pt(1, 1).pt(2, 2).u8(18).pt(2, 2).pt(3, 3).b;
         }},
        {"MoveTo adds the origin",
         [](TReportRecorder& r) {
             // The origin is added at recording time: (0.5 + 1.0, 0.25 + 0.5) = (1.5, 0.75).
             r.SetOriginX(1.0);
             r.SetOriginY(0.5);
             r.MoveTo(0.5, 0.25);
         },
         [](TReportRecorder&) { return HandBytes().u8(12).pt(1.5f, 0.75f).b; }},
        {"LineTo", [](TReportRecorder& r) { r.LineTo(2, 1); },
         [](TReportRecorder&) { return HandBytes().u8(11).pt(2, 1).b; }},
        {"Ellipse", [](TReportRecorder& r) { r.Ellipse(1, 1, 2, 1.5); },
         [](TReportRecorder&) { return HandBytes().u8(7).pt(1, 1).pt(2, 1.5f).b; }},
        {"RoundRect", [](TReportRecorder& r) { r.RoundRect(1, 1, 2, 2, 0.25, 0.125); },
         [](TReportRecorder&) {
             return HandBytes().u8(20).pt(1, 1).pt(2, 2).f32(0.25f).f32(0.125f).b;
         }},
        {"rectangle with its edges", [](TReportRecorder& r) { r.InclusiveRectangle(1, 1, 2, 2); },
         [](TReportRecorder&) { return HandBytes().u8(19).pt(1, 1).pt(2, 2).b; }},
        {"device rectangle does not follow the origin",
         [](TReportRecorder& r) {
             // Device rectangles are divided by 96 pixels per inch, with no origin added: 72 / 96
             // = 0.75, 48 / 96 = 0.5, 144 / 96 = 1.5 and 96 / 96 = 1.
             r.SetOriginX(3.0);
             r.FillRect(TRect{72, 48, 144, 96});
         },
         [](TReportRecorder&) { return HandBytes().u8(8).pt(0.75f, 0.5f).pt(1.5f, 1.0f).b; }},
        {"FrameRect",
         [](TReportRecorder& r) {
             r.FrameRect(TRect{96, 96, 192, 144});
         },
         [](TReportRecorder&) { return HandBytes().u8(10).pt(1, 1).pt(2, 1.5f).b; }},
        {"focus rectangle",
         [](TReportRecorder& r) {
             // The focus rectangle has its own code, 6, with the same pixel-to-inch conversion.
             r.DrawFocusRect(TRect{96, 96, 192, 144});
         },
         [](TReportRecorder&) { return HandBytes().u8(6).pt(1, 1).pt(2, 1.5f).b; }},
        {"Polygon", [&](TReportRecorder& r) { r.Polygon(triangle); },
         [](TReportRecorder&) {
             // The count word is one less than the number of points, 2 for the triangle's 3. Its
             // pixels become (1, 1), (2, 1) and (1.5, 2) inches.
             return HandBytes().u8(14).i16(2).pt(1, 1).pt(2, 1).pt(1.5f, 2).b;
         }},
        {"Polyline", [&](TReportRecorder& r) { r.Polyline(triangle); },
         [](TReportRecorder&) {
             return HandBytes().u8(15).i16(2).pt(1, 1).pt(2, 1).pt(1.5f, 2).b;
         }},
        {"Arc", [](TReportRecorder& r) { r.Arc(1, 1, 2, 2, 2, 1.5, 1, 1.5); },
         [](TReportRecorder&) {
             return HandBytes().u8(1).pt(1, 1).pt(2, 2).pt(2, 1.5f).pt(1, 1.5f).b;
         }},
        {"Chord", [](TReportRecorder& r) { r.Chord(1, 1, 2, 2, 2, 1.5, 1, 1.5); },
         [](TReportRecorder&) {
             return HandBytes().u8(3).pt(1, 1).pt(2, 2).pt(2, 1.5f).pt(1, 1.5f).b;
         }},
        {"Pie", [](TReportRecorder& r) { r.Pie(1, 1, 2, 2, 2, 1.5, 1, 1.5); },
         [](TReportRecorder&) {
             return HandBytes().u8(13).pt(1, 1).pt(2, 2).pt(2, 1.5f).pt(1, 1.5f).b;
         }},
        {"FloodFill", [](TReportRecorder& r) { r.FloodFill(1, 1, clRed, fsBorder); },
         [](TReportRecorder&) { return HandBytes().u8(9).pt(1, 1).i32(0xFF).i32(1).b; }},
        {"TextRect",
         [](TReportRecorder& r) {
             // A text command holds the cell's two corners, the start point, and then the string.
             r.TextRect(r.CreateRect(1, 1, 3, 1.5), 1, 1, QStringLiteral("Hi"));
         },
         [](TReportRecorder&) {
             return HandBytes().u8(22).pt(1, 1).pt(3, 1.5f).pt(1, 1).str("Hi").b;
         }},
        {"TextRect of no text",
         [](TReportRecorder& r) { r.TextRect(r.CreateRect(1, 1, 3, 1.5), 1, 1, {}); },
         [](TReportRecorder&) {
             return HandBytes().u8(22).pt(1, 1).pt(3, 1.5f).pt(1, 1).str("").b;
         }},
        {"a long text in two pieces, the second where the first ends",
         [&](TReportRecorder& r) { r.TextRect(r.CreateRect(1, 1, 8, 1.5), 1, 1, longText); },
         [&](TReportRecorder& r) {
             // The second piece starts where the first ends: at x = 1 plus the measured width of
             // the first 255 characters, with the same y of 1. The text is all ASCII, so its
             // Latin-1 bytes equal its UTF-8 bytes.
             const float next = static_cast<float>(1.0 + r.TextWidth(longText.left(255)));
             return HandBytes()
                 .u8(22)
                 .pt(1, 1)
                 .pt(8, 1.5f)
                 .pt(1, 1)
                 .str(longText.left(255).toLatin1())
                 .u8(22)
                 .pt(1, 1)
                 .pt(8, 1.5f)
                 .pt(next, 1)
                 .str(longText.mid(255).toLatin1())
                 .b;
         }},
        {"DrawBitmapRect after the bitmap mode",
         [&](TReportRecorder& r) { r.DrawBitmapRect(1, 1, 2, 1.5, bmp); },
         [&](TReportRecorder&) {
             // Both bitmap commands follow 34 and 0. Code 17 carries the graphic, then two
             // corners. Code 16, in the next case, carries a point and the two singles 2 and 3, as
             // given to PrintBitmap.
             return HandBytes().u8(34).u8(0).u8(17).raw(BitmapOperand(bmp)).pt(1, 1).pt(2, 1.5f).b;
         }},
        {"scaled bitmap", [&](TReportRecorder& r) { r.PrintBitmap(1, 1, 2, 3, bmp); },
         [&](TReportRecorder&) {
             return HandBytes()
                 .u8(34)
                 .u8(0)
                 .u8(16)
                 .raw(BitmapOperand(bmp))
                 .pt(1, 1)
                 .f32(2)
                 .f32(3)
                 .b;
         }},
        {"StretchDraw",
         [&](TReportRecorder& r) {
             // StretchDraw takes a device rectangle, so its corners are converted to inches like
             // FillRect's.
             r.StretchDraw(TRect{96, 96, 192, 144}, bmp);
         },
         [&](TReportRecorder&) {
             return HandBytes().u8(21).raw(BitmapOperand(bmp)).pt(1, 1).pt(2, 1.5f).b;
         }},
        {"draw graphic", [&](TReportRecorder& r) { r.Draw(1, 1, bmp); },
         [&](TReportRecorder&) { return HandBytes().u8(5).raw(BitmapOperand(bmp)).pt(1, 1).b; }},
        {"brush copy keeps only the source part",
         [&](TReportRecorder& r) {
             // Only the 2 by 2 source part from (1, 1) is recorded. Its source rectangle in the
             // command starts at (0, 0) and spans 2 / 96 inch, and the key colour white follows as
             // 0xFFFFFF.
             r.BrushCopy(TRect{96, 96, 192, 192}, four, TRect{1, 1, 3, 3}, clWhite);
         },
         [&](TReportRecorder&) {
             TBitmap part;
             part.SetImage(four.Image().copy(1, 1, 2, 2));
             return HandBytes()
                 .u8(2)
                 .raw(BitmapOperand(part))
                 .pt(1, 1)
                 .pt(2, 2)
                 .pt(0, 0)
                 .pt(2.0f / 96, 2.0f / 96)
                 .i32(0xFFFFFF)
                 .b;
         }},
        {"clip regions",
         [&](TReportRecorder& r) {
             // Each push has its own code, 201 to 204. Select, clear and pop take no operands and
             // use codes 205 to 207.
             r.PushClipRect(1, 1, 2, 2);
             r.PushClipRoundRect(1, 1, 2, 2, 0.25, 0.5);
             r.PushClipEllipse(1, 1, 2, 2);
             // A point count of 2 keeps two of the triangle's points, recorded with a count word
             // of 1, as in Polygon.
             r.PushClipPolygon(triangle, 2);
             r.SelectClipRegion();
             r.ClearClipRegion();
             r.PopClipRegion();
         },
         [](TReportRecorder&) {
             return HandBytes()
                 .u8(201)
                 .pt(1, 1)
                 .pt(2, 2)
                 .u8(202)
                 .pt(1, 1)
                 .pt(2, 2)
                 .f32(0.25f)
                 .f32(0.5f)
                 .u8(203)
                 .pt(1, 1)
                 .pt(2, 2)
                 .u8(204)
                 .i16(1)
                 .pt(1, 1)
                 .pt(2, 1)
                 .u8(205)
                 .u8(206)
                 .u8(207)
                 .b;
         }},
        {"line metrics", [](TReportRecorder& r) { r.UpdateLineHeight(); },
         [](TReportRecorder& r) {
             // Ascent and descent are read back from the recorder, and the third single is 1/6
             // inch.
             return HandBytes().u8(83).f32(r.AscentHeight()).f32(r.DescentHeight()).f32(1.0f / 6).b;
         }},
        {"pen: every attribute that changed",
         [](TReportRecorder& r) { r.SetPen(clRed, psDash, 2, pmXor); },
         [](TReportRecorder&) {
             // Each pen attribute that differs from the fresh pen (black, solid, width 1, copy
             // mode) gets its own code, 71 to 74. The width of 2 becomes 2 / 96 inch.
             return HandBytes().u8(71).i32(0xFF).u8(72).u8(14).u8(73).u8(1).u8(74).f32(2.0f / 96).b;
         }},
        {"pen: the same pen records nothing",
         [](TReportRecorder& r) { r.SetPen(clBlack, psSolid, 1, pmCopy); },
         [](TReportRecorder&) { return QByteArray(); }},
        {"pen width in hundredths of an inch",
         [](TReportRecorder& r) { r.SetPen(clBlack, psSolid, -2, pmCopy); },
         [](TReportRecorder&) { return HandBytes().u8(74).f32(2.0f / 96).b; }},
        {"pen changed on the canvas itself",
         [](TReportRecorder& r) { r.Canvas().Pen().SetColor(clRed); },
         [](TReportRecorder&) { return HandBytes().u8(71).i32(0xFF).b; }},
        {"brush colour and style", [](TReportRecorder& r) { r.SetBrush(clRed, bsSolid, nullptr); },
         [](TReportRecorder&) { return HandBytes().u8(41).i32(0xFF).u8(42).u8(0).b; }},
        {"brush as it already is records nothing",
         [](TReportRecorder& r) { r.SetBrush(clBlack, bsClear, nullptr); },
         [](TReportRecorder&) { return QByteArray(); }},
        {"font face and size with the test width",
         [](TReportRecorder& r) { r.SetFont(QStringLiteral("Times New Roman"), 12); },
         [](TReportRecorder& r) {
             // A new face or size records the face, then the size in inches, 12 / 72, then the
             // test string's width measured in the new font.
             return HandBytes()
                 .u8(51)
                 .str("Times New Roman")
                 .u8(54)
                 .f32(12.0f / 72)
                 .f32(r.TextWidth(FontTestString))
                 .b;
         }},
        {"bold, colour, superscript, rotation",
         [](TReportRecorder& r) {
             r.SetFontBold(true);
             r.SetFontColor(clBlue);
             r.SetFontSuperscript(true);
             r.SetFontRotation(450);
         },
         [](TReportRecorder&) {
             // Each attribute has its own code: bold 55 and superscript 59 with a flag byte,
             // colour 52 with a long, and rotation 61 with a word, where 450 is recorded as 90.
             return HandBytes().u8(55).u8(1).u8(52).i32(0xFF0000).u8(59).u8(1).u8(61).i16(90).b;
         }},
        {"italic comes before underline",
         [](TReportRecorder& r) { r.Canvas().Font().SetStyle(fsItalic | fsUnderline); },
         [](TReportRecorder&) { return HandBytes().u8(57).u8(1).u8(56).u8(1).b; }},
        {"background, scale and orientation",
         [](TReportRecorder& r) {
             // Background mode and colour, the two scales as singles, and the orientation each go
             // under their own code.
             r.SetTextBKMode(bkOpaque);
             r.SetBackgroundColor(clYellow);
             r.SetScaleX(50);
             r.SetScaleY(200);
             r.SetOrientation(poLandScape);
         },
         [](TReportRecorder&) {
             return HandBytes()
                 .u8(26)
                 .u8(1)
                 .u8(27)
                 .i32(0xFFFF)
                 .u8(28)
                 .f32(50)
                 .u8(29)
                 .f32(200)
                 .u8(87)
                 .u8(1)
                 .b;
         }},
        {"output permission",
         [](TReportRecorder& r) {
             // Each permission call records a single byte, 84, 85 or 86, with no operand.
             r.AllowPreviewOnly();
             r.AllowPrinterOnly();
             r.AllowAll();
         },
         [](TReportRecorder&) { return HandBytes().u8(84).u8(85).u8(86).b; }},
    };
    // An empty job is the baseline, ending in the single end code 82. For an N-byte empty job and
    // a 17-byte rectangle, the stream has N + 17 bytes, and the rectangle sits at N - 1 through N
    // + 15.
    const int emptySize = static_cast<int>(RecordJob([](TReportRecorder&) {}).size());
    for (const CommandCase& c : cases) {
        QByteArray expected;
        const QByteArray stream = RecordJob([&](TReportRecorder& r) {
            c.call(r);
            expected = c.expected(r);
        });
        ASSERT_GE(stream.size(), emptySize) << c.what;
        EXPECT_EQ(stream.mid(emptySize - 1, stream.size() - emptySize).toHex(' '),
                  expected.toHex(' '))
            << c.what;
        // Every case still ends with the page's end code.
        EXPECT_EQ(static_cast<uint8_t>(stream.back()), 82) << c.what;
    }
}

TEST_F(StreamRecorder, BrushBitmapRecordedOnEveryBrushChangeAndItsRemoval) {
    // A diagonal pattern. An 8 by 8 bitmap at 24 bits has 24-byte rows that need no padding, so
    // its file is 54 + 8 * 24 = 246 bytes.
    TBitmap pattern(8, 8);
    for (int i = 0; i < 8; ++i)
        pattern.Canvas().SetPixel(i, i, clBlack);
    pattern.ReleaseCanvas();
    const int emptySize = static_cast<int>(RecordJob([](TReportRecorder&) {}).size());
    const QByteArray stream = RecordJob([&](TReportRecorder& r) {
        r.SetBrush(clRed, bsSolid, &pattern);
        r.SetBrush(clBlue, bsSolid, &pattern);
        r.SetBrush(clBlue, bsSolid, nullptr);
    });
    const QByteArray body = stream.mid(emptySize - 1, stream.size() - emptySize);
    // 8 x 8 at 24 bits: 54 + 8 * 24 bytes of bitmap file.
    const QByteArray pattern1 = HandBytes().u8(43).u8(1).u8(1).i32(246).b;
    // The first change records colour (5 bytes) and style (2 bytes), then the pattern head, which
    // puts 14 bytes before the bitmap file.
    ASSERT_EQ(body.left(7 + 7), HandBytes().u8(41).i32(0xFF).u8(42).u8(0).raw(pattern1).b);
    TBitmap recorded;
    // Loading the recorded bytes back shows the diagonal pixel black and its neighbour white.
    recorded.LoadFromBytes(body.mid(14, 246));
    EXPECT_EQ(PixelAt(recorded.Image(), 3, 3), clBlack);
    EXPECT_EQ(PixelAt(recorded.Image(), 3, 4), clWhite);
    // The second change writes the pattern again with the new colour ...
    const QByteArray second = body.mid(14 + 246, 5 + 7);
    EXPECT_EQ(second, HandBytes().u8(41).i32(0xFF0000).raw(pattern1).b);
    // ... and taking it away records a 43 with flag 0.
    EXPECT_EQ(body.right(2), HandBytes().u8(43).u8(0).b);
    // 14 + 246 + 12 + 246 + 2 = 520, so nothing else is recorded between the changes.
    EXPECT_EQ(body.size(), 14 + 246 + 12 + 246 + 2);
}

TEST_F(StreamRecorder, PagesAreLinkedBothWaysAndCarryTheWholeState) {
    const QByteArray stream = RecordJob([](TReportRecorder& r) {
        r.SetBrush(clRed, bsSolid, nullptr);
        r.Rectangle(1, 1, 2, 2);
        r.NewPage();
        r.NewPage();
        r.Ellipse(1, 1, 2, 2);
    });
    ASSERT_EQ(WordAt(stream, 1), 3);
    const qint64 first = 45;
    const qint64 second = LongAt(stream, first + 5);
    const qint64 third = LongAt(stream, second + 5);
    ASSERT_GT(second, first);
    ASSERT_GT(third, second);
    // Each page header holds code 80, the previous page's offset, the next page's offset and the
    // page number. The first page's previous and the last page's next are 0.
    const struct {
        qint64 at, previous, next;
        int page;
    } pages[] = {{first, 0, second, 1}, {second, first, third, 2}, {third, second, 0, 3}};
    for (const auto& p : pages) {
        EXPECT_EQ(static_cast<uint8_t>(stream[p.at]), 80) << p.page;
        EXPECT_EQ(LongAt(stream, p.at + 1), p.previous) << p.page;
        EXPECT_EQ(LongAt(stream, p.at + 5), p.next) << p.page;
        EXPECT_EQ(WordAt(stream, p.at + 9), p.page);
        if (p.previous) {
            // Each page after the first begins right after the previous page's end code 82.
            EXPECT_EQ(static_cast<uint8_t>(stream[p.at - 1]), 82) << p.page;
        }
    }
    // Page 2 is empty but for its state, which again holds the red brush forced in full.
    const QByteArray state2 =
        stream.mid(second + PageHeaderSize, third - second - PageHeaderSize - 1);
    EXPECT_TRUE(state2.startsWith(HandBytes().u8(41).i32(0xFF).u8(42).u8(0).u8(51).str("Arial").b));
    // FreshPageState(0) serves only for its size here; the measured width would change a value,
    // not the length.
    EXPECT_EQ(state2.size(), FreshPageState(0).size());
}

TEST_F(StreamRecorder, SkippedPagesAndAbortedPages) {
    // Only pages 2 and 3 are recorded; they become pages 1 and 2 of the stream.
    TFormOwner form;
    QBuffer buffer;
    auto* recorder = new TReportRecorder(&form);
    recorder->SetStreamMode(smUser);
    recorder->SetStream(&buffer);
    recorder->SetFirstPage(2);
    // The handler draws a rectangle at the page's own number and asks for another page while that
    // number is below 3.
    recorder->OnPrintPage = [&](QObject*, int& page) {
        recorder->Rectangle(page, 1, page + 1, 2);
        return page < 3;
    };
    recorder->Execute();
    const QByteArray stream = buffer.data();
    EXPECT_EQ(WordAt(stream, 1), 2);
    // The word at offset 3 keeps the first page asked for, while the count at offset 1 counts only
    // recorded pages.
    EXPECT_EQ(WordAt(stream, 3), 2); // first page asked for
    EXPECT_EQ(recorder->RecordedPages(), 2);
    const qint64 second = LongAt(stream, 45 + 5);
    EXPECT_EQ(WordAt(stream, second + 9), 2);
    // The first recorded page ends with page 2's rectangle, from x = 2 to 3, then its end code.
    EXPECT_TRUE(stream.left(second).endsWith(HandBytes().u8(18).pt(2, 1).pt(3, 2).u8(82).b));

    // Aborting drops the rest of the page, and the page still ends properly.
    const QByteArray aborted = RecordJob([](TReportRecorder& r) {
        r.Rectangle(1, 1, 2, 2);
        // After Abort the later rectangle and NewPage record nothing, leaving a single page that
        // still ends with 82.
        r.Abort();
        r.Rectangle(3, 3, 4, 4);
        r.NewPage();
        r.Rectangle(5, 5, 6, 6);
    });
    EXPECT_EQ(WordAt(aborted, 1), 1);
    EXPECT_TRUE(aborted.endsWith(HandBytes().u8(18).pt(1, 1).pt(2, 2).u8(82).b));
}

namespace {
// A memory stream that notes the size of every write the recorder makes.
class TWriteLog : public QBuffer {
public:
    // The length of each writeData call, in the order the calls came.
    QList<qint64> writes;

protected:
    qint64 writeData(const char* data, qint64 len) override {
        writes << len;
        return QBuffer::writeData(data, len);
    }
};
} // namespace

TEST_F(StreamRecorder, WritesGoThroughTheBuffer) {
    TFormOwner form;
    TWriteLog log;
    log.open(QIODevice::ReadWrite);
    auto* recorder = new TReportRecorder(&form);
    recorder->SetStreamMode(smUser);
    recorder->SetStream(&log);
    // 100 by 100 at 24 bits has 300-byte rows, so its file is 54 + 30000 = 30054 bytes.
    TBitmap big(100, 100); // 30054 bytes of bitmap file: more than the buffer holds
    recorder->OnPrint = [&](QObject*) {
        // 17,000 bytes of rectangles: enough to fill the buffer and leave the rest for a later
        // write.
        for (int i = 0; i < 1000; ++i)
            recorder->Rectangle(1, 1, 2, 2); // 17 bytes each
        recorder->DrawBitmapRect(1, 1, 2, 2, big);
    };
    recorder->Execute();
    // Job header (flushed before the page's position is taken), the full buffer, the buffer
    // with the last rectangles, the bitmap command written at once, the end of the page, and
    // the page count patched into the job header.
    ASSERT_EQ(log.writes.size(), 6) << QDebug::toString(log.writes).toStdString();
    EXPECT_EQ(log.writes[0], 45);
    EXPECT_LE(log.writes[1], StreamBufferSize);
    // The buffer is written when the next 17-byte rectangle no longer fits, so that write is at
    // most 16 bytes short of full.
    EXPECT_GT(log.writes[1], StreamBufferSize - 17);
    EXPECT_EQ(log.writes[3], 2 + 1 + 1 + 4 + 30054 + 16); // 34 and flag, 17, the graphic, points
    // The end code is written alone. Then the 2-byte page count is written over offset 1 of the
    // header, which is why the data is only one byte longer than the first four writes.
    EXPECT_EQ(log.writes[4], 1);
    EXPECT_EQ(log.writes[5], 2);
    EXPECT_EQ(log.data().size(), log.writes[0] + log.writes[1] + log.writes[2] + log.writes[3] + 1);
}

TEST_F(StreamRecorder, PendingMessagesRunAtTheFirstDrawingCallThenEveryTenMilliseconds) {
    // A fixed clock at 100000 ms that moves only through Advance, so the 10-ms rule can be tested
    // exactly.
    TickClock::Set(100000);
    int ran = 0;
    // Queues a call on the event loop; it runs only when the recorder processes pending events.
    const auto post = [&] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ++ran; },
                                  Qt::QueuedConnection);
    };
    for (int job = 1; job <= 2; ++job) {
        RecordJob([&](TReportRecorder& r) {
            post();
            // The first drawing call of each job processes the queued call, so ran is 1 in job 1
            // and 3 in job 2.
            r.Rectangle(1, 1, 2, 2);
            EXPECT_EQ(ran, 2 * job - 1) << "the first call of job " << job;
            post();
            r.Rectangle(1, 1, 2, 2);
            TickClock::Advance(9);
            // 9 ms after the last processing, the Ellipse does not process events. At 10 ms, the
            // next rectangle does.
            r.Ellipse(1, 1, 2, 2);
            EXPECT_EQ(ran, 2 * job - 1) << "9 ms later";
            TickClock::Advance(1);
            r.Rectangle(2, 2, 3, 3);
            EXPECT_EQ(ran, 2 * job) << "10 ms later";
        });
    }
    // Returns to the real clock for the tests that follow.
    TickClock::Set(std::nullopt);
}

TEST_F(StreamRecorder, StreamModes) {
    QTemporaryDir dir;
    // The memory recording that every mode must reproduce byte for byte.
    const QByteArray reference = RecordJob([](TReportRecorder& r) { r.Rectangle(1, 1, 2, 2); });
    TFormOwner form;
    auto record = [&](TStreamMode mode, const QString& file) {
        auto* r = new TReportRecorder(&form);
        r->SetStreamMode(mode);
        r->SetFileName(file);
        r->OnPrint = [r](QObject*) { r->Rectangle(1, 1, 2, 2); };
        r->Execute();
        // FileName is read back, which for a temporary file is the name the recorder chose.
        return r->FileName();
    };
    auto contents = [](const QString& file) {
        QFile f(file);
        // A fixed value for a file that cannot be opened, so a failed comparison shows something
        // readable.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    // Memory, saved to the file at the end; a file replacing what was there; a temporary file.
    const QString memoryFile = dir.filePath(QStringLiteral("memory.rps"));
    record(smMemory, memoryFile);
    EXPECT_EQ(contents(memoryFile), reference);
    const QString file = dir.filePath(QStringLiteral("file.rps"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 5000 bytes is more than the job writes, so a stream that only overwrote the start would
    // leave the old tail behind.
    old.write(QByteArray(5000, 'x'));
    old.close();
    record(smFile, file);
    EXPECT_EQ(contents(file), reference);
    const QString temp = record(smTempFile, QString());
    // With no file name, the temporary file is made in the system temp folder, with a name
    // starting with RS.
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(QStringLiteral("RS"))) << temp.toStdString();
    EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(contents(temp), reference);
    QFile::remove(temp);
}

TEST_F(StreamRecorder, Refusals) {
    TFormOwner form;
    {
        TReportRecorder r(&form);
        r.SetStreamMode(smUser);
        // User mode with no stream is refused at Execute, and drawing with no active job is
        // refused too.
        EXPECT_EQ(ErrorOf([&] { r.Execute(); }), RepMsg::UserStreamMissing);
        EXPECT_EQ(ErrorOf([&] { r.Rectangle(1, 1, 2, 2); }), RepMsg::NotPrinting);
    }
    {
        // No printer, and the owner is no form.
        TReportRecorder r;
        r.SetStreamMode(smMemory);
        EXPECT_EQ(
            ErrorOf([&] { r.Execute(); }),
            QStringLiteral("TReportRecorder.Owner must be a TForm if no printers are defined."));
    }
    {
        // A file that cannot be created: the message box, and no job.
        ScriptedDialogs dialogs;
        auto* r = new TReportRecorder(&form);
        r->SetStreamMode(smFile);
        r->SetFileName(QStringLiteral("/nonexistent-folder/job.rps"));
        bool printed = false;
        r->OnPrint = [&](QObject*) { printed = true; };
        // The stream cannot be created, so the message is shown and Execute returns without
        // starting a job or calling OnPrint.
        r->Execute();
        EXPECT_FALSE(printed);
        EXPECT_FALSE(r->JobActive());
        EXPECT_EQ(dialogs.messages,
                  QStringList{
                      QStringLiteral("Error initializing stream \"/nonexistent-folder/job.rps\"")});
    }
    EXPECT_EQ(ErrorOf([] {
                  RecordJob([](TReportRecorder& r) {
                      QImage pixels(4, 4, QImage::Format_RGB32);
                      TCanvas other(&pixels);
                      // CopyRect from another canvas cannot be recorded and throws during the job.
                      r.CopyRect(TRect{0, 0, 4, 4}, other, TRect{0, 0, 4, 4});
                  });
              }),
              QStringLiteral("CopyRect() not supported in file mode."));
}

class StreamRecorderOnPdf : public PdfPrinterTest {};

TEST_F(StreamRecorderOnPdf, JobHeaderTellsThePrinter) {
    int resolution = 0;
    double pageWidth = 0;
    const QByteArray s = RecordJob([&](TReportRecorder& r) {
        // Read inside the job, while the recorder is set up for the PDF printer.
        resolution = r.ResolutionX();
        pageWidth = r.PageWidth();
    });
    EXPECT_EQ(resolution, 600);
    const TDevMode* dm = OutputDevice().DevMode();
    ASSERT_NE(dm, nullptr);
    float width;
    // The page width is a single at offset 7 of the job header. Its bits are copied into a float
    // to compare them as a single.
    const quint32 bits = qFromLittleEndian<quint32>(s.constData() + 7);
    std::memcpy(&width, &bits, 4);
    EXPECT_FLOAT_EQ(width, static_cast<float>(pageWidth));
    // Paper source, copies, paper size and paper width come from the printer's device mode, as
    // words at offsets 32, 36, 38 and 40.
    EXPECT_EQ(WordAt(s, 32), dm->dmDefaultSource);
    EXPECT_EQ(WordAt(s, 36), dm->dmCopies);
    EXPECT_EQ(WordAt(s, 38), dm->dmPaperSize);
    EXPECT_EQ(WordAt(s, 40), dm->dmPaperWidth);
    // The page's pen width is one device pixel of the printer.
    const QByteArray pen = HandBytes().u8(74).f32(1.0f / 600).b;
    EXPECT_TRUE(s.contains(pen));
}
