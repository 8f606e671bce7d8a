// TStreamPrinter: plays a recorded report stream page by page through the drawing calls.
//
// The player reads the job header, then moves between pages along the links in the page
// headers and repeats each page's commands on its own canvas at its own resolution. On its own
// it prints the stream on the selected printer; TStreamPreview plays it onto a screen image.
#pragma once

#include "report/RepCanvas.h"
#include "report/RepStream.h"

#include <QIODevice>
#include <QStringList>
#include <memory>

// Shows the hourglass until the scope ends.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    int saved_;
};

class TStreamPrinter : public TCanvasReport {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(Rep::TStreamMode StreamMode READ StreamMode WRITE SetStreamMode)
    Q_CLASSINFO("default:StreamMode", "smMemory")

public:
    explicit TStreamPrinter(TComponentBase* owner = nullptr);
    ~TStreamPrinter() override;

    QString FileName() const { return fileName_; }
    void SetFileName(const QString& v) { fileName_ = v; }
    TStreamMode StreamMode() const { return streamMode_; }
    void SetStreamMode(TStreamMode v) { streamMode_ = v; }
    // The caller's stream for smUser; the caller owns it.
    QIODevice* Stream() const { return userStream_; }
    void SetStream(QIODevice* stream) { userStream_ = stream; }
    // Lines the stream's macro markers 15 to 34 stand for.
    QStringList MacroData() const { return macroData_; }
    void SetMacroData(const QStringList& lines) { macroData_ = lines; }

    // What the stream's job header says.
    int PageCount() const { return pageCount_; }
    int StreamFirstPage() const { return streamFirstPage_; }
    int StreamLastPage() const { return streamLastPage_; }
    // The size of the current page (of the job until a page header has been read), in inches.
    double StreamPageWidth() const { return pageWidth_; }
    double StreamPageHeight() const { return pageHeight_; }

    // Prints the whole stream (FirstPage to LastPage) on the selected printer.
    void Execute() override;
    void Start() override;
    void NewPage() override;
    void Finish() override;
    TOutputKind OutputKind() const override { return okPrinter; }
    // The printer's canvas; only while its document is open.
    TCanvas& Canvas() override;

    // Positions the stream at the commands of page n, following the page links.
    void GotoPage(int n);
    // Goes to page n and plays its commands.
    virtual void PlayPage(int n);

protected:
    // Opens the stream by StreamMode and reads the job header; the player then stands before
    // page 1.
    void OpenStream();
    void ReleaseStream();
    bool StreamOpen() const { return stream_ != nullptr; }
    // Plays commands up to the end of the page.
    void PlayCommands();
    // Aborts the job and reports the stream as damaged.
    [[noreturn]] void Damaged();

private:
    void ReadJobHeader();
    void ReadPageHeaderAt(qint64 position);
    void PlayCommand(uint8_t code);
    void PlayFontSize();
    void PlayCursorText(uint8_t code);
    enum TCursorAlign { caLeft, caCenter, caRight, caJustify };
    // Text on the current line with its left, centre or right at x (units), or spread from x
    // over the width.
    void CursorText(const QString& text, double x, TCursorAlign alignment, double justifyWidth);
    QString MacroValue(int n) const;

    void ReadBytes(char* data, qint64 size);
    uint8_t ReadByte();
    int ReadWord();
    int32_t ReadLong();
    double ReadSingle();
    // A page's width or height: refused beyond the largest paper there is.
    double ReadPageSize();
    // A font size in inches, kept within the largest page.
    double ReadFontSize();
    QString ReadString();
    std::unique_ptr<TGraphic> ReadGraphic();
    std::unique_ptr<TBitmap> ReadBitmap();
    void Expect(uint8_t code);
    // A point, converted to units (the player's drawing calls take units).
    QPointF ReadPoint();
    QPoint ReadDevicePoint();
    TRect ReadDeviceRect();
    QVector<QPoint> ReadDevicePoints();
    int ReadEnum(int highest);

    QString fileName_;
    TStreamMode streamMode_ = smMemory;
    QIODevice* userStream_ = nullptr;
    QStringList macroData_;

    // Where the stream is read now (the read-ahead buffer is ahead of the stream's own position);
    // seeking drops the buffer.
    qint64 StreamPos() const { return readBase_ + readAt_; }
    void SeekStream(qint64 position);
    void FillReadBuffer();

    QIODevice* stream_ = nullptr;
    std::unique_ptr<QIODevice> ownStream_;
    // Commands are read a few bytes at a time; they come out of a buffer read ahead in chunks.
    QByteArray readBuffer_;
    qint64 readAt_ = 0;   // the next byte in the buffer
    qint64 readBase_ = 0; // the stream position of the buffer's first byte
    int pageCount_ = 0;
    int streamFirstPage_ = 1, streamLastPage_ = 9999;
    double pageWidth_ = 8.5, pageHeight_ = 11.0;
    int headerPage_ = 0;    // the page whose header was read last
    qint64 headerPos_ = -1; // and where it is; -1 before page 1
    qint64 prevLink_ = 0, nextLink_ = 0;
    double lineY_ = 0.0; // the text cursor's line, in units
};
