// TGraphic, TBitmap and TPicture: pictures that draw onto a TCanvas and keep their file bytes.
#pragma once

#include "toolkit/Types.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class TCanvas;

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual QString ClassName() const = 0;
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws the whole graphic stretched into the rectangle.
    virtual void Draw(TCanvas& canvas, const TRect& r) const = 0;
    // The graphic's own file bytes (a BMP file for a bitmap).
    virtual QByteArray SaveToBytes() const = 0;
    // Throws Exception with a user-facing message when the bytes are not a picture.
    virtual void LoadFromBytes(const QByteArray& bytes) = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
};

class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);

    QString ClassName() const override { return QStringLiteral("TBitmap"); }
    bool Empty() const override { return image_.isNull(); }
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    void Draw(TCanvas& canvas, const TRect& r) const override;
    QByteArray SaveToBytes() const override;
    void LoadFromBytes(const QByteArray& bytes) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;
    void SetSize(int width, int height);
    // The pixels; finishes any drawing in progress on the bitmap's canvas first.
    const QImage& Image() const;
    void SetImage(const QImage& image);
    // A canvas that draws into the bitmap, created on first use.
    TCanvas& Canvas();
    // Ends the canvas's painting so the pixels can be read or copied.
    void ReleaseCanvas() const;

private:
    mutable std::unique_ptr<TCanvas> canvas_;
    QImage image_;
    QByteArray sourceBytes_; // the BMP file as loaded, kept while the pixels are unchanged
};

// Writes an image as an uncompressed BMP file (24 bits per pixel).
QByteArray EncodeBmp(const QImage& image);

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture& other) { Assign(other); }
    TPicture& operator=(const TPicture& other) {
        Assign(other);
        return *this;
    }

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> g) { graphic_ = std::move(g); }
    bool Empty() const { return !graphic_ || graphic_->Empty(); }
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    // The bitmap form: the graphic when it is a bitmap, else nullptr.
    TBitmap* Bitmap() const { return dynamic_cast<TBitmap*>(graphic_.get()); }
    void Assign(const TPicture& other) {
        if (&other != this) graphic_ = other.graphic_ ? other.graphic_->Clone() : nullptr;
    }
    void Clear() { graphic_.reset(); }
    // Loads a picture file, choosing the graphic class by the file's extension (any case).
    // Throws Exception with the message to show when the file cannot be read.
    void LoadFromFile(const QString& fileName);

    using GraphicFactory = std::unique_ptr<TGraphic> (*)();
    // Lets further graphic classes (metafiles) join LoadFromFile by extension.
    static void RegisterFileFormat(const QString& extension, GraphicFactory factory);
    // The graphic class registered for an extension (any case), or nullptr.
    static GraphicFactory FileFormat(const QString& extension);

private:
    std::unique_ptr<TGraphic> graphic_;
};
