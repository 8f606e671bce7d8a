// TStreamPreview: plays a report stream's pages onto a screen image in a scroll box.
//
// Each page is rendered once per page or zoom change into an off-screen bitmap measured in
// screen pixels: the page in white with a black frame, a drop shadow along its right and bottom
// edges, optional rulers and grid, and the page's recorded drawing. A copy of the bitmap is
// shown by an image control placed in the scroll box with a margin around it.
#pragma once

#include "report/RepPlayer.h"
#include "toolkit/ImageControl.h"

#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <memory>

class TStreamPreview : public TStreamPrinter {
    Q_OBJECT
    Q_PROPERTY(QScrollArea* ScrollBox READ ScrollBox WRITE SetScrollBox)
    Q_PROPERTY(double ZoomFactor READ ZoomFactor WRITE SetZoomFactor)
    Q_PROPERTY(int ZoomInc READ ZoomInc WRITE SetZoomInc)
    Q_PROPERTY(bool Monochrome READ Monochrome WRITE SetMonochrome)
    Q_PROPERTY(Rep::TMarginMethod MarginMethod READ MarginMethod WRITE SetMarginMethod)
    Q_PROPERTY(double MarginPercent READ MarginPercent WRITE SetMarginPercent)
    Q_PROPERTY(Rep::TRulerType RulerType READ RulerType WRITE SetRulerType)
    Q_PROPERTY(TPen* GridPen READ GridPen)
    Q_PROPERTY(double GridHoriz READ GridHoriz WRITE SetGridHoriz)
    Q_PROPERTY(double GridVert READ GridVert WRITE SetGridVert)
    Q_PROPERTY(int ShadowDepth READ ShadowDepth WRITE SetShadowDepth)
    Q_PROPERTY(int PagesWide READ PagesWide WRITE SetPagesWide)
    Q_PROPERTY(int PagesHigh READ PagesHigh WRITE SetPagesHigh)
    Q_PROPERTY(int PageInc READ PageInc WRITE SetPageInc)
    Q_CLASSINFO("default:ZoomFactor", "100")
    Q_CLASSINFO("default:ZoomInc", "10")
    Q_CLASSINFO("default:Monochrome", "false")
    Q_CLASSINFO("default:MarginMethod", "mmFixed")
    Q_CLASSINFO("default:MarginPercent", "0")
    Q_CLASSINFO("default:RulerType", "rtNone")
    Q_CLASSINFO("default:GridHoriz", "0")
    Q_CLASSINFO("default:GridVert", "0")
    Q_CLASSINFO("default:ShadowDepth", "0")
    Q_CLASSINFO("default:PagesWide", "1")
    Q_CLASSINFO("default:PagesHigh", "1")
    Q_CLASSINFO("default:PageInc", "1")

public:
    explicit TStreamPreview(TComponentBase* owner = nullptr);
    ~TStreamPreview() override;

    QScrollArea* ScrollBox() const { return scrollBox_; }
    void SetScrollBox(QScrollArea* box) { scrollBox_ = box; }
    double ZoomFactor() const { return zoomFactor_; }
    // v <= -1.9: the page-width factor; -1.9 < v < 0: the whole-page factor; otherwise v kept
    // within 10..200. Fires OnZoomChange; without a handler an active preview renders again.
    void SetZoomFactor(double v);
    int ZoomInc() const { return zoomInc_; }
    void SetZoomInc(int v) { zoomInc_ = v; }
    bool Monochrome() const { return monochrome_; }
    // Refused with a message while ShadowDepth > 0.
    void SetMonochrome(bool on);
    TMarginMethod MarginMethod() const { return marginMethod_; }
    void SetMarginMethod(TMarginMethod v) { marginMethod_ = v; }
    double MarginPercent() const { return marginPercent_; }
    void SetMarginPercent(double v) { marginPercent_ = v; }
    TRulerType RulerType() const { return rulerType_; }
    void SetRulerType(TRulerType v) { rulerType_ = v; }
    TPen* GridPen() const { return gridPen_.get(); }
    double GridHoriz() const { return gridHoriz_; }
    void SetGridHoriz(double v) { gridHoriz_ = v; }
    double GridVert() const { return gridVert_; }
    void SetGridVert(double v) { gridVert_ = v; }
    int ShadowDepth() const { return shadowDepth_; }
    // Refused with a message while Monochrome is on.
    void SetShadowDepth(int v);
    // Kept for the form's sake; the preview always shows one page.
    int PagesWide() const { return pagesWide_; }
    void SetPagesWide(int v) { pagesWide_ = v; }
    int PagesHigh() const { return pagesHigh_; }
    void SetPagesHigh(int v) { pagesHigh_ = v; }
    int PageInc() const { return pageInc_; }
    void SetPageInc(int v) { pageInc_ = v; }

    TReportNotifyEvent OnZoomChange;
    TReportNotifyEvent OnPageChange;

    // Opens the stream and shows page 1.
    void Start() override;
    void Execute() override { Start(); }
    // Shows the next page.
    void NewPage() override;
    // Ends the preview: the page bitmap goes, and the stream unless it is the caller's.
    void Finish() override;
    TOutputKind OutputKind() const override { return okPreview; }
    // The page bitmap's canvas, while the preview is active.
    TCanvas& Canvas() override;

    // Renders page n and fires OnPageChange; nothing happens while the preview is inactive.
    void PlayPage(int n) override;
    void RedrawPage() { PlayPage(CurrentPage()); }
    // The zoom factor stays within these percentages.
    static constexpr double MinZoom = 10.0;
    static constexpr double MaxZoom = 200.0;
    void ZoomIn() { SetZoomFactor(zoomFactor_ + zoomInc_); }
    void ZoomOut() { SetZoomFactor(zoomFactor_ - zoomInc_); }
    // The zoom at which the page fills the scroll box's width, or fits in it entirely.
    double ZoomPageWidthFactor() const;
    double ZoomPageFactor() const;

    // The rendered page: the bitmap, the page's rectangle in it, the margin around it in the
    // scroll box and the scroll box's ranges (the content's size).
    const QImage& PageBitmap() const;
    TRect PageRect() const { return pageRect_; }
    int PageMargin() const { return margin_; }
    QSize ScrollRange() const;
    // The image control showing the page, a child of the scroll box's content.
    TImage* PageImage() const { return image_; }

    // What Start measured of the scroll box, in pixels.
    int BorderWidth() const { return borderWidth_; }
    int BorderHeight() const { return borderHeight_; }
    int HorzScrollBarHeight() const { return horzBarHeight_; }
    int VertScrollBarWidth() const { return vertBarWidth_; }

protected:
    virtual void DoZoomChange();
    virtual void DoPageChange();

private:
    void MeasureScrollBox();
    QWidget* ScrollContent();
    // Ruler widths along the left (x) and top (y) edges.
    int RulerOffsetX() const;
    int RulerOffsetY() const;
    int EffectiveShadow() const { return monochrome_ ? 0 : shadowDepth_; }
    // The page is at least a pixel wide and high at zoom 100.
    bool PageHasArea() const;
    // A new bitmap of the size, keeping the pen, brush and font of the old canvas.
    void NewBitmap(int width, int height);
    void DrawFrame(int width, int height, int shadow, int ox, int oy);
    void DrawRulers(int width, int height, int shadow, int ox, int oy);
    void DrawGrid(int ox, int oy, int width, int height, int shadow);
    void ShowBitmap(int horzPos, int vertPos);

    QPointer<QScrollArea> scrollBox_;
    double zoomFactor_ = 100.0;
    int zoomInc_ = 10;
    bool monochrome_ = false;
    TMarginMethod marginMethod_ = mmFixed;
    double marginPercent_ = 0.0;
    TRulerType rulerType_ = rtNone;
    std::unique_ptr<TPen> gridPen_;
    double gridHoriz_ = 0.0, gridVert_ = 0.0;
    int shadowDepth_ = 0;
    int pagesWide_ = 1, pagesHigh_ = 1, pageInc_ = 1;

    std::unique_ptr<QImage> bitmap_;
    std::unique_ptr<TCanvas> canvas_;
    QPointer<TImage> image_;
    TRect pageRect_;
    int margin_ = 0;
    int borderWidth_ = 0, borderHeight_ = 0;
    int horzBarHeight_ = 0, vertBarWidth_ = 0;
};
