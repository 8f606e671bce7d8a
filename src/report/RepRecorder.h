// TReportRecorder: a report that records its drawing calls into a report stream.
//
// Every call is written as its command with the coordinates in inches, so a player can repeat
// the pages later at any resolution. Pen, brush and font are recorded only when they change;
// each page header carries the complete state. Writes go through a 16384-byte buffer.
#pragma once

#include "report/RepBase.h"
#include "report/RepStream.h"

#include <QIODevice>
#include <QImage>
#include <QPointF>
#include <initializer_list>
#include <memory>

class TReportRecorder : public TBaseReport {
    Q_OBJECT
    Q_PROPERTY(Rep::TAccuracyMethod AccuracyMethod READ AccuracyMethod WRITE SetAccuracyMethod)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(Rep::TStreamMode StreamMode READ StreamMode WRITE SetStreamMode)
    Q_CLASSINFO("default:AccuracyMethod", "amAppearance")
    Q_CLASSINFO("default:StreamMode", "smMemory")

public:
    explicit TReportRecorder(TComponentBase* owner = nullptr);
    ~TReportRecorder() override;

    TAccuracyMethod AccuracyMethod() const { return accuracyMethod_; }
    void SetAccuracyMethod(TAccuracyMethod v) { accuracyMethod_ = v; }
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& v) { fileName_ = v; }
    TStreamMode StreamMode() const { return streamMode_; }
    void SetStreamMode(TStreamMode v) { streamMode_ = v; }
    // The caller's stream for smUser; the caller owns it.
    QIODevice* Stream() const { return userStream_; }
    void SetStream(QIODevice* stream) { userStream_ = stream; }
    // Pages written to the stream so far.
    int RecordedPages() const { return recordedPages_; }

    void Start() override;
    void NewPage() override;
    void Finish() override;
    TOutputKind OutputKind() const override { return okRecorder; }
    // A measuring canvas at the recorder's resolution; nothing drawn on it is kept.
    TCanvas& Canvas() override;

    void SetPen(TColor color, TPenStyle style, int width, TPenMode mode) override;
    void SetBrush(TColor color, TBrushStyle style, const TBitmap* bitmap) override;
    void SetTextBKMode(TBKMode v) override;
    void SetBackgroundColor(TColor color) override;
    void SetScaleX(double v) override;
    void SetScaleY(double v) override;
    void SetOrientation(TOrientation v) override;

    void Rectangle(double x1, double y1, double x2, double y2) override;
    void Ellipse(double x1, double y1, double x2, double y2) override;
    void RoundRect(double x1, double y1, double x2, double y2, double w, double h) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Polygon(const QVector<QPoint>& points) override;
    void FillRect(const TRect& rect) override;
    void DrawBitmapRect(double x1, double y1, double x2, double y2, const TBitmap& bitmap) override;
    void StretchDraw(const TRect& rect, const TGraphic& graphic) override;
    // A text longer than one string operand is recorded as consecutive pieces.
    void TextRect(const TRect& rect, double x, double y, const QString& text) override;
    void UpdateLineHeight() override;

    void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
             double y4) override;
    void Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
               double y4) override;
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
             double y4) override;
    void Polyline(const QVector<QPoint>& points) override;
    void FrameRect(const TRect& rect) override;
    void DrawFocusRect(const TRect& rect) override;
    void FloodFill(double x, double y, TColor color, TFillStyle style) override;
    void Draw(double x, double y, const TGraphic& graphic) override;
    // Recorded with the source part cut out of the bitmap, so players need no source pixels.
    void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                   TColor color) override;
    // Refused: another canvas's pixels cannot be recorded.
    void CopyRect(const TRect& dest, TCanvas& canvas, const TRect& source) override;
    void PrintBitmap(double x, double y, double scaleX, double scaleY,
                     const TBitmap& bitmap) override;
    void InclusiveRectangle(double x1, double y1, double x2, double y2) override;
    void AllowPreviewOnly() override;
    void AllowPrinterOnly() override;
    void AllowAll() override;

    void PushClipRect(double x1, double y1, double x2, double y2) override;
    void PushClipEllipse(double x1, double y1, double x2, double y2) override;
    void PushClipRoundRect(double x1, double y1, double x2, double y2, double w, double h) override;
    void PushClipPolygon(const QVector<QPoint>& points, int count) override;
    void SelectClipRegion() override;
    void ClearClipRegion() override;
    void PopClipRegion() override;

protected:
    void FontChanged() override;
    // No printer: the owning form's (the screen's) resolution and a Letter sheet.
    void MeasureDevice() override;

private:
    bool OpenStream();
    void ReleaseStream();
    void MakeCanvas();
    void HookCanvasObjects();
    void UnhookCanvasObjects();

    // Writing: Put goes through the buffer (nothing while suppressed), Flush empties it.
    void Put(const QByteArray& bytes);
    void Flush();
    void Patch(qint64 position, const QByteArray& bytes);
    // Writes a command of the open page and lets pending messages run (at the first call of the
    // job, then at most every MessageInterval milliseconds).
    void Record(const TStreamBytes& command);
    static constexpr uint32_t MessageInterval = 10;
    uint32_t messagesRanAt_ = 0; // the tick count they last ran at; 0 before the job's first call
    bool CanRecord() const { return stream_ && !suppress_ && pageOpen_; }

    void WriteJobHeader();
    void BeginPage();
    void EndPage();
    void RecordBrush();
    void RecordFont();
    void RecordPen();

    // Inches of a coordinate or length in units, with the origin for coordinates.
    double InchX(double x) const { return x / UnitsFactor() + OriginX(); }
    double InchY(double y) const { return y / UnitsFactor() + OriginY(); }
    double InchLength(double v) const { return v / UnitsFactor(); }
    // A device position turned back into inches.
    double DeviceInchX(int d) const { return XDeviceToUnits(d) / UnitsFactor() + OriginX(); }
    double DeviceInchY(int d) const { return YDeviceToUnits(d) / UnitsFactor() + OriginY(); }
    TStreamBytes& DeviceRect(TStreamBytes& out, const TRect& r) const;
    // A command of points (in units), followed by lengths in inches.
    void RecordPoints(uint8_t code, std::initializer_list<QPointF> points,
                      std::initializer_list<double> lengths = {});
    TStreamBytes& DevicePoints(TStreamBytes& out, const QVector<QPoint>& points, int count) const;

    TAccuracyMethod accuracyMethod_ = amAppearance;
    QString fileName_;
    TStreamMode streamMode_ = smMemory;
    QIODevice* userStream_ = nullptr;

    QIODevice* stream_ = nullptr;
    std::unique_ptr<QIODevice> ownStream_;
    QByteArray buffer_;
    bool suppress_ = false;
    bool force_ = false;
    bool batching_ = false; // inside SetPen/SetBrush: record once at the end
    bool pageOpen_ = false; // a page header was written and its 82 not yet

    TColor lastBrushColor_ = clWhite;
    TBrushStyle lastBrushStyle_ = bsSolid;
    bool brushBitmapRecorded_ = false;
    TReportFontDesc lastFont_;
    TColor lastPenColor_ = clBlack;
    TPenMode lastPenMode_ = pmCopy;
    TPenStyle lastPenStyle_ = psSolid;
    double lastPenWidth_ = 0.0;

    qint64 jobHeaderPos_ = 0;
    qint64 pageHeaderPos_ = 0;
    qint64 nextFieldPos_ = -1;
    int recordedPages_ = 0;

    QImage measureImage_;
    std::unique_ptr<TCanvas> canvas_;
    std::function<void(TGraphicsObject*)> savedBrushHandler_, savedPenHandler_;
    bool hooked_ = false;
};
