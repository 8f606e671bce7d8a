// Helpers for the report stream tests.
#include "StreamTestSupport.h"

#include "report/RepStream.h"

// The fields are written in the order listed, so the header comes to 45 bytes: 1 + 3×2 + 2×4 + 4×4
// + 1 + 12 + 1.
QByteArray NoPrinterJobHeader(int pageCount, int firstPage, int lastPage) {
    HandBytes h;
    // Each page number goes through i16, which keeps only the low 16 bits of the int passed in.
    h.u8(89).i16(pageCount).i16(firstPage).i16(lastPage);
    h.f32(8.5f).f32(11.0f);                             // page size
    h.f32(0).f32(0).f32(0).f32(0);                      // unprintable strips
    h.u8(2);                                            // orientation poDefault
    h.i16(265).u8(0).u8(0).i16(1).i16(1).i16(0).i16(0); // source, collate, duplex, copies, paper
    // An empty name writes just its length byte, 0.
    h.str("");                                          // output file name
    return h.b;
}

QByteArray PageHeader(int32_t previous, int32_t next, int page, float width, float height) {
    // This is 19 bytes: 1 + 4 + 4 + 2 + 4 + 4; the page number is 16-bit while the links are
    // 32-bit.
    return HandBytes().u8(80).i32(previous).i32(next).i16(page).f32(width).f32(height).b;
}

// Each entry is a one-byte code followed by its operand, appended in the order shown.
QByteArray FreshPageState(float testWidth) {
    HandBytes s;
    s.u8(41).i32(0).u8(42).u8(1);                          // brush black, bsClear
    s.u8(51).str("Arial").u8(52).i32(0).u8(53).u8(0);      // face, colour, pitch
    // The size is given in inches: 10 points at 72 per inch.
    s.u8(54).f32(10.0f / 72.0f).f32(testWidth);            // size 10 points, test width
    s.u8(55).u8(0).u8(57).u8(0).u8(56).u8(0).u8(58).u8(0); // bold, italic, underline, strike
    s.u8(59).u8(0).u8(60).u8(0).u8(61).i16(0).u8(62).u8(0);
    // The pen width is in inches: 1/96 is one pixel at 96 pixels per inch.
    s.u8(71).i32(0).u8(72).u8(4).u8(73).u8(0).u8(74).f32(1.0f / 96.0f); // pen black pmCopy 1 px
    // i32(0xFFFFFF) writes FF FF FF 00.
    s.u8(28).f32(100).u8(29).f32(100).u8(26).u8(0).u8(27).i32(0xFFFFFF);
    return s.b;
}

void NoPrinterTest::SetUp() {
    OutputDevice().SetPrinterSources(false, false);
    // An ASSERT in SetUp ends the test before its body runs if a printer is still found.
    ASSERT_FALSE(OutputDevice().HasPrinters());
}

void NoPrinterTest::TearDown() {
    // Both printer sources are switched back on, so tests that run afterwards see printers again.
    OutputDevice().SetPrinterSources(true, true);
}

QByteArray RecordJob(const std::function<void(TReportRecorder&)>& draw) {
    TFormOwner form;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    auto* recorder = new TReportRecorder(&form);
    recorder->SetStreamMode(smUser);
    recorder->SetStream(&buffer);
    // The callback captures draw and recorder by reference, so it may only run before RecordJob
    // returns.
    recorder->OnPrint = [&](QObject*) { draw(*recorder); };
    recorder->Execute();
    // The whole buffer is returned, whatever Execute wrote to it.
    return buffer.data();
}

PreviewOnStream::PreviewOnStream(const QByteArray& stream, double zoom, int shadow,
                                 double marginPercent) {
    // 608 × 383 is the size of the preview window's scroll box.
    box.resize(608, 383);
    buffer.setData(stream);
    preview.SetStreamMode(smUser);
    preview.SetStream(&buffer);
    preview.SetScrollBox(&box);
    preview.SetShadowDepth(shadow);
    preview.SetMarginPercent(marginPercent);
    preview.SetZoomFactor(zoom);
}

QByteArray BmpOf(const QImage& image) {
    return EncodeBmp(image);
}
