// TBaseReport: inch-based drawing calls turned into device pixels, job state, fonts, status line.
//
// Callers describe pages in units (inches here) from the top-left corner of the physical sheet.
// Descendants decide where the output goes: a device canvas (TCanvasReport, TPrinterReport), a
// recorded report stream, or a replay of one; every output operation is virtual for them.
#pragma once

#include "report/RepDefine.h"
#include "toolkit/Canvas.h"
#include "toolkit/Components.h"

#include <QDateTime>
#include <QHash>
#include <QLabel>
#include <QStringList>
#include <list>
#include <memory>
#include <unordered_map>

class TBitmap;
class TGraphic;

// The root of the report component classes.
class TReportComponent : public TComponent {
    Q_OBJECT
public:
    explicit TReportComponent(TComponentBase* owner = nullptr) : TComponent(owner) {}
};

class TReportBaseComponent : public TReportComponent {
    Q_OBJECT
public:
    explicit TReportBaseComponent(TComponentBase* owner = nullptr) : TReportComponent(owner) {}
};

class TBaseReport : public TReportBaseComponent {
    Q_OBJECT
    Q_PROPERTY(int FirstPage READ FirstPage WRITE SetFirstPage)
    Q_PROPERTY(int LastPage READ LastPage WRITE SetLastPage)
    Q_PROPERTY(QLabel* StatusLabel READ StatusLabel WRITE SetStatusLabel)
    Q_PROPERTY(QString StatusFormat READ StatusFormat WRITE SetStatusFormat)
    Q_PROPERTY(QStringList StatusText READ StatusText WRITE SetStatusText)
    Q_PROPERTY(
        Rep::TLineHeightMethod LineHeightMethod READ LineHeightMethod WRITE SetLineHeightMethod)
    Q_PROPERTY(int LinesPerInch READ LinesPerInch WRITE SetLinesPerInch)
    Q_PROPERTY(Rep::TPrintUnits Units READ Units WRITE SetUnits)
    Q_PROPERTY(double UnitsFactor READ UnitsFactor WRITE SetUnitsFactor)
    Q_PROPERTY(double MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(double MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(double MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(double MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(int TabShade READ TabShade WRITE SetTabShade)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(Rep::TBKMode TextBKMode READ TextBKMode WRITE SetTextBKMode)
    Q_PROPERTY(int Copies READ Copies WRITE SetCopies)
    Q_PROPERTY(Rep::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(double ScaleX READ ScaleX WRITE SetScaleX)
    Q_PROPERTY(double ScaleY READ ScaleY WRITE SetScaleY)
    Q_CLASSINFO("default:FirstPage", "1")
    Q_CLASSINFO("default:LastPage", "9999")
    Q_CLASSINFO("default:StatusFormat", "Printing page %p")
    Q_CLASSINFO("default:LineHeightMethod", "lhmLinesPerInch")
    Q_CLASSINFO("default:LinesPerInch", "6")
    Q_CLASSINFO("default:Units", "unInch")
    Q_CLASSINFO("default:UnitsFactor", "1")
    Q_CLASSINFO("default:TabShade", "0")
    Q_CLASSINFO("default:Title", "Report")
    Q_CLASSINFO("default:TextBKMode", "bkTransparent")
    Q_CLASSINFO("default:Copies", "1")
    Q_CLASSINFO("default:ScaleX", "100")
    Q_CLASSINFO("default:ScaleY", "100")

public:
    explicit TBaseReport(TComponentBase* owner = nullptr);
    ~TBaseReport() override;

    // ---- Published properties ----
    int FirstPage() const { return firstPage_; }
    void SetFirstPage(int v) { firstPage_ = v; }
    int LastPage() const { return lastPage_; }
    void SetLastPage(int v) { lastPage_ = v; }
    QLabel* StatusLabel() const { return statusLabel_; }
    void SetStatusLabel(QLabel* label) { statusLabel_ = label; }
    QString StatusFormat() const { return statusFormat_; }
    void SetStatusFormat(const QString& v) { statusFormat_ = v; }
    QStringList StatusText() const { return statusText_; }
    void SetStatusText(const QStringList& v) { statusText_ = v; }
    TLineHeightMethod LineHeightMethod() const { return lineHeightMethod_; }
    void SetLineHeightMethod(TLineHeightMethod v) { lineHeightMethod_ = v; }
    int LinesPerInch() const { return linesPerInch_; }
    void SetLinesPerInch(int v);
    TPrintUnits Units() const { return units_; }
    void SetUnits(TPrintUnits v);
    double UnitsFactor() const { return unitsFactor_; }
    void SetUnitsFactor(double v);
    double MarginLeft() const { return marginLeft_; }
    void SetMarginLeft(double v);
    double MarginRight() const { return marginRight_; }
    void SetMarginRight(double v);
    double MarginTop() const { return marginTop_; }
    void SetMarginTop(double v);
    double MarginBottom() const { return marginBottom_; }
    void SetMarginBottom(double v);
    int TabShade() const { return tabShade_; }
    void SetTabShade(int v);
    QString Title() const { return title_; }
    void SetTitle(const QString& v) { title_ = v.left(MaxTitleLength); }
    TBKMode TextBKMode() const { return textBKMode_; }
    virtual void SetTextBKMode(TBKMode v) { textBKMode_ = v; }
    int Copies() const { return copies_; }
    void SetCopies(int v);
    TOrientation Orientation() const { return orientation_; }
    virtual void SetOrientation(TOrientation v);
    double ScaleX() const { return scaleX_; }
    virtual void SetScaleX(double v) { scaleX_ = v; }
    double ScaleY() const { return scaleY_; }
    virtual void SetScaleY(double v) { scaleY_ = v; }

    // ---- Events ----
    TReportNotifyEvent OnPrint;
    TPrintPageEvent OnPrintPage;
    TReportNotifyEvent OnBeforePrint;
    TReportNotifyEvent OnAfterPrint;
    TReportNotifyEvent OnNewPage;
    TReportNotifyEvent OnNewColumn;
    TReportNotifyEvent OnPrintHeader;
    TReportNotifyEvent OnPrintFooter;
    TReportNotifyEvent OnEndOfSection;

    // ---- Job control ----
    // Start, then OnPrint or the OnPrintPage loop, then Finish (also when an event throws).
    virtual void Execute();
    virtual void Start() = 0;
    virtual void NewPage() = 0;
    virtual void Finish() = 0;
    // The rest of the job draws nothing and Finish aborts the document.
    virtual void Abort();
    bool JobActive() const { return jobActive_; }
    bool Aborted() const { return aborted_; }
    bool SkipPage() const { return skipPage_; }
    int CurrentPage() const { return currentPage_; }
    int PageTotal() const { return pageTotal_; }
    QDateTime StartTime() const { return startTime_; }
    // 0 = printer, 1 = screen preview, 2 = stream recorder.
    virtual TOutputKind OutputKind() const = 0;

    // Expands StatusFormat into the StatusLabel's caption and lets pending messages run.
    void UpdateStatus();
    // The status line StatusFormat stands for now.
    QString StatusLine() const;
    // The device, driver and port names the status line and stream macros show.
    const QString& StatusDevice() const { return statusDevice_; }
    const QString& StatusDriver() const { return statusDriver_; }
    const QString& StatusPort() const { return statusPort_; }

    // Re-reads resolution and unprintable strips from the printer and re-applies the margins.
    void UpdateDeviceMetrics();
    // The print dialog for the selected printer (printer and copies, no page range).
    virtual bool ShowPrintDialog();
    virtual bool ShowPrinterSetupDialog();

    // ---- Measurement and conversion ----
    int ResolutionX() const { return resolutionX_; }
    int ResolutionY() const { return resolutionY_; }
    // Unprintable strips and page size, in units.
    double UnprintableLeft() const { return unprintableLeft_ * unitsFactor_; }
    double UnprintableTop() const { return unprintableTop_ * unitsFactor_; }
    double UnprintableRight() const { return unprintableRight_ * unitsFactor_; }
    double UnprintableBottom() const { return unprintableBottom_ * unitsFactor_; }
    double PageWidth() const;
    double PageHeight() const;
    double OriginX() const { return originX_; }
    void SetOriginX(double v) { originX_ = v; }
    double OriginY() const { return originY_; }
    void SetOriginY(double v) { originY_ = v; }
    double Zoom() const { return zoom_; }

    // Units to device pixels and back.
    int XUnitsToDevice(double x) const;
    int YUnitsToDevice(double y) const;
    double XDeviceToUnits(int d) const;
    double YDeviceToUnits(int d) const;
    // A length (corner size) in device pixels: no origin, strip or offset.
    int XLengthToDevice(double length) const;
    int YLengthToDevice(double length) const;

    // ---- Drawing state ----
    // Width >= 0: device pixels; Width < 0: -Width hundredths of an inch.
    virtual void SetPen(TColor color, TPenStyle style, int width, TPenMode mode);
    virtual void SetBrush(TColor color, TBrushStyle style, const TBitmap* bitmap);
    virtual void SetFont(const QString& name, double size);
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontUnderline(bool on);
    void SetFontStrikeOut(bool on);
    void SetFontSuperscript(bool on);
    void SetFontSubscript(bool on);
    void SetFontPitch(TFontPitch pitch);
    void SetFontColor(TColor color);
    // Whole degrees; the remainder of Degrees / 360 with the sign of Degrees.
    void SetFontRotation(int degrees);
    const TReportFontDesc& FontDesc() const { return font_; }
    TColor BackgroundColor() const { return backgroundColor_; }
    virtual void SetBackgroundColor(TColor color) { backgroundColor_ = color; }

    // ---- Drawing calls (coordinates in units) ----
    virtual void Rectangle(double x1, double y1, double x2, double y2) = 0;
    virtual void Ellipse(double x1, double y1, double x2, double y2) = 0;
    virtual void RoundRect(double x1, double y1, double x2, double y2, double w, double h) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    // Device points, filled with the canvas's polygon rule.
    virtual void Polygon(const QVector<QPoint>& points) = 0;
    // A device rectangle filled with the brush.
    virtual void FillRect(const TRect& rect) = 0;
    virtual void DrawBitmapRect(double x1, double y1, double x2, double y2,
                                const TBitmap& bitmap) = 0;
    virtual void StretchDraw(const TRect& rect, const TGraphic& graphic) = 0;
    // Text with its top-left at (x, y), clipped to the device rectangle.
    virtual void TextRect(const TRect& rect, double x, double y, const QString& text) = 0;
    TRect CreateRect(double x1, double y1, double x2, double y2) const;
    // Width of the text in the current font, in units.
    virtual double TextWidth(const QString& text);
    virtual void UpdateLineHeight();
    double LineHeight() const { return lineHeight_ * unitsFactor_; }
    double AscentHeight() const { return ascent_ * unitsFactor_; }
    double DescentHeight() const { return descent_ * unitsFactor_; }

    // ---- Further canvas mirrors (drawn on Canvas(); the recorder records them) ----
    // Elliptic arc in the box (x1, y1)-(x2, y2), counter-clockwise from the ray through
    // (x3, y3) to the ray through (x4, y4); the chord closes it with a line, the pie with two
    // radii to the centre.
    virtual void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4);
    virtual void Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4);
    virtual void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4);
    // Device points joined by the pen.
    virtual void Polyline(const QVector<QPoint>& points);
    // A device rectangle outlined with the brush, one pixel wide.
    virtual void FrameRect(const TRect& rect);
    virtual void DrawFocusRect(const TRect& rect);
    // Fills with the brush from (x, y): the area of Color (fsSurface) or up to Color (fsBorder).
    // Only raster devices can be read back, so printers ignore it.
    virtual void FloodFill(double x, double y, TColor color, TFillStyle style);
    // The graphic at its own pixel size with its top-left at (x, y).
    virtual void Draw(double x, double y, const TGraphic& graphic);
    // The source part of the bitmap into the device rectangle Dest, pixels of Color replaced by
    // the brush colour.
    virtual void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& source,
                           TColor color);
    // The source part of another (raster) canvas into the device rectangle Dest.
    virtual void CopyRect(const TRect& dest, TCanvas& canvas, const TRect& source);
    // The bitmap at (x, y), its width times ScaleX and height times ScaleY device pixels.
    virtual void PrintBitmap(double x, double y, double scaleX, double scaleY,
                             const TBitmap& bitmap);
    // A rectangle whose outline includes its right and bottom edge.
    virtual void InclusiveRectangle(double x1, double y1, double x2, double y2);

    // ---- Output permission ----
    // Restricts the following drawing calls to the screen preview, to the printer, or to both.
    virtual void AllowPreviewOnly() { outputPermission_ = opPreviewOnly; }
    virtual void AllowPrinterOnly() { outputPermission_ = opPrinterOnly; }
    virtual void AllowAll() { outputPermission_ = opAll; }
    TOutputPermission OutputPermission() const { return outputPermission_; }

    // ---- Clip regions ----
    virtual void PushClipRect(double x1, double y1, double x2, double y2);
    virtual void PushClipEllipse(double x1, double y1, double x2, double y2);
    virtual void PushClipRoundRect(double x1, double y1, double x2, double y2, double w, double h);
    virtual void PushClipPolygon(const QVector<QPoint>& points, int count);
    // Selecting clips to every region on the stack; clearing leaves the regions beneath the top
    // one in force (none when the stack holds one region, as Windows' clearing does).
    virtual void SelectClipRegion();
    virtual void ClearClipRegion();
    virtual void PopClipRegion();
    int ClipDepth() const { return static_cast<int>(clipStack_.size()); }

    // Device fonts made in this job (each distinct description once).
    int DeviceFontsCreated() const { return fontsCreated_; }

    // The canvas the job draws on.
    virtual TCanvas& Canvas() = 0;

protected:
    // Event firing, one operation each so descendants can add to them.
    virtual void DoPrint();
    virtual bool DoPrintPage(int& page);
    virtual void DoBeforePrint();
    virtual void DoAfterPrint();
    virtual void DoNewPage();
    virtual void DoNewColumn();
    virtual void DoPrintHeader();
    virtual void DoPrintFooter();
    virtual void DoEndOfSection();
    // The font description changed (a setter or the canvas font).
    virtual void FontChanged();
    virtual void HookFontChange();
    virtual void UnhookFontChange();

    // Requires a running job; false while the page is skipped.
    bool CanDraw() const;
    void RequireJob() const;
    // The drawing state of a fresh job: clear black brush, 1-pixel black pen, origin 0.
    void ResetDrawingState();
    // Page number bookkeeping of a page change: next page, status line, skip flag, origin.
    void AdvancePage();
    void ComputeSkipPage();
    // Measures the output (the selected printer by default) and re-applies the margins.
    virtual void MeasureDevice();
    void MeasureAndApplyMargins();
    void SetDeviceMetrics(int resX, int resY, double left, double top, double right, double bottom,
                          int printableWidth, int printableHeight);
    void SetDeviceOffsets(int x, int y);
    void SetZoom(double zoomPercent) { zoom_ = zoomPercent; }
    void SetStatusDevice(const QString& device, const QString& driver, const QString& port);
    void SetJobActive(bool v) { jobActive_ = v; }
    void SetAbortedFlag(bool v) { aborted_ = v; }
    void SetCurrentPage(int v) { currentPage_ = v; }
    void SetPageTotal(int v) { pageTotal_ = v; }
    void NoteStartTime() { startTime_ = QDateTime::currentDateTime(); }
    bool BitmapAndMode() const { return bitmapAndMode_; }
    void SetBitmapAndMode(bool v) { bitmapAndMode_ = v; }
    // Replaces the whole font description (players restore recorded fonts with it).
    void SetFontDesc(const TReportFontDesc& desc);
    // Sets the line metrics directly, in inches.
    void SetLineMetrics(double ascent, double descent, double lineHeight);

    // A device font: made once per description and job, kept most recent first. The cache
    // holds the fonts used last, not every font a job has asked for (a job or a stream may have
    // thousands of sizes); it is looked up by a hash of the description, so it can hold every
    // font a sheet of cards takes in turn: a card whose labels cycle through more fonts than
    // the cache held made every label's font anew.
    static constexpr std::size_t FontCacheSize = 256;
    // Texts whose widths a device font keeps.
    static constexpr qsizetype MaxCachedWidths = 256;
    struct TDeviceFont {
        TReportFontDesc Desc;
        std::unique_ptr<TFont> Font;
        double Ascent = 0.0; // inches
        double Descent = 0.0;
        double InternalLeading = 0.0;
        // Widths of texts measured in this font on that device, in device pixels: players
        // measure the same test string with every font size record.
        QHash<QString, int> Widths;
        const QPaintDevice* WidthDevice = nullptr;
        int WidthDpi = 0;
    };
    // Finds or makes the device font of the current description.
    TDeviceFont& RealiseFont();
    // Puts the realised font on the canvas until the guard ends.
    class TFontSelection {
    public:
        TFontSelection(TBaseReport& report, const TDeviceFont& font);
        ~TFontSelection();
        TFontSelection(const TFontSelection&) = delete;
        TFontSelection& operator=(const TFontSelection&) = delete;

    private:
        TBaseReport& report_;
        TFont saved_;
    };
    void ClearFontCache();
    // Writes the description into the canvas font without raising the change hook.
    void PushFontToCanvas();
    void ClearClipStack();
    const std::vector<TRegion>& ClipStack() const { return clipStack_; }
    void PushClipRegion(const TRegion& region);
    void SelectClipStack(size_t count);

private:
    void CanvasFontChanged();
    void ApplyMargins();
    int CanvasFontHeight() const;

    int firstPage_ = 1;
    int lastPage_ = 9999;
    QLabel* statusLabel_ = nullptr;
    QString statusFormat_ = QStringLiteral("Printing page %p");
    QStringList statusText_;
    TLineHeightMethod lineHeightMethod_ = lhmLinesPerInch;
    int linesPerInch_ = 6;
    TPrintUnits units_ = unInch;
    double unitsFactor_ = 1.0;
    double marginLeft_ = 0.0, marginRight_ = 0.0, marginTop_ = 0.0, marginBottom_ = 0.0;
    // The margins as inch distances from the left and top paper edges.
    double marginLeftIn_ = 0.0, marginRightIn_ = 0.0, marginTopIn_ = 0.0, marginBottomIn_ = 0.0;
    int tabShade_ = 0;
    QString title_ = QStringLiteral("Report");
    TBKMode textBKMode_ = bkTransparent;
    int copies_ = 1;
    TOrientation orientation_ = poDefault;
    double scaleX_ = 100.0, scaleY_ = 100.0;

    int resolutionX_ = 300, resolutionY_ = 300;
    double unprintableLeft_ = 0.0, unprintableTop_ = 0.0;
    double unprintableRight_ = 0.0, unprintableBottom_ = 0.0;
    int printableWidth_ = 2550, printableHeight_ = 3300; // device pixels
    int deviceOffsetX_ = 0, deviceOffsetY_ = 0;
    double originX_ = 0.0, originY_ = 0.0;
    double zoom_ = 100.0;

    bool jobActive_ = false;
    bool aborted_ = false;
    bool skipPage_ = false;
    int currentPage_ = 0;
    int pageTotal_ = 9999;
    QDateTime startTime_;
    bool bitmapAndMode_ = false;
    TOutputPermission outputPermission_ = opAll;

    TReportFontDesc font_;
    bool fontChanged_ = true;
    bool writingCanvasFont_ = false;
    QMetaObject::Connection fontHook_;
    std::list<TDeviceFont> fontCache_;
    std::unordered_multimap<std::size_t, std::list<TDeviceFont>::iterator> fontIndex_;
    int fontsCreated_ = 0;
    double ascent_ = 0.0, descent_ = 0.0, lineHeight_ = 1.0 / 6.0;
    TColor backgroundColor_ = clWhite;

    std::vector<TRegion> clipStack_;

    QString statusDevice_, statusDriver_, statusPort_;
};
