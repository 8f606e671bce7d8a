// Helpers for the report stream tests: hand-written bytes, recordings without a printer, a form.
#pragma once

#include "ReportTestSupport.h"
#include "report/RepPreview.h"
#include "report/RepRecorder.h"

#include <QBuffer>
#include <QScrollArea>
#include <cstring>
#include <functional>

// Little-endian bytes written by hand, the way the stream tables describe them.
struct HandBytes {
    QByteArray b;
    HandBytes& u8(int v) {
        b.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    HandBytes& i16(int v) { return u8(v).u8(v >> 8); }
    HandBytes& i32(int32_t v) { return u8(v).u8(v >> 8).u8(v >> 16).u8(v >> 24); }
    HandBytes& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return i32(static_cast<int32_t>(bits));
    }
    HandBytes& pt(float x, float y) { return f32(x).f32(y); }
    HandBytes& str(const QByteArray& text) {
        u8(static_cast<int>(text.size()));
        b.append(text);
        return *this;
    }
    HandBytes& raw(const QByteArray& bytes) {
        b.append(bytes);
        return *this;
    }
    // A graphic operand of kind 1 holding a bitmap's file bytes.
    HandBytes& bitmap(const QByteArray& bmp) {
        return u8(1).i32(static_cast<int32_t>(bmp.size())).raw(bmp);
    }
};

// The job header a recording without a printer starts with (45 bytes).
QByteArray NoPrinterJobHeader(int pageCount, int firstPage = 1, int lastPage = 9999);
// A page header's fixed part (19 bytes).
QByteArray PageHeader(int32_t previous, int32_t next, int page, float width = 8.5f,
                      float height = 11.0f);
// The state a page header carries right after a job starts (black clear brush, Arial 10,
// black 1-pixel pen at 96 pixels per inch), with the font's recorded test width.
QByteArray FreshPageState(float testWidth);

// A parentless control: the kind of owner (a form) a recorder needs when there is no printer.
class TFormOwner : public TCustomControl {
public:
    TFormOwner() : TCustomControl(nullptr) {}
};

// Takes every printer away for the test, so recordings measure the screen (96 pixels per inch,
// Letter paper) and players skip the device block.
class NoPrinterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Records one job into memory: draw runs as the job's OnPrint (call NewPage for more pages).
QByteArray RecordJob(const std::function<void(TReportRecorder&)>& draw);

// A scroll box the size of the preview window's and a preview on it playing a stream.
struct PreviewOnStream {
    explicit PreviewOnStream(const QByteArray& stream, double zoom = 100.0, int shadow = 5,
                             double marginPercent = 2.5);
    QScrollArea box;
    QBuffer buffer;
    TStreamPreview preview;
};

// Bytes of an uncompressed 24-bit BMP of the image, as TBitmap saves it.
QByteArray BmpOf(const QImage& image);
