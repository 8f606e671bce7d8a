// TIcon: a Windows icon file kept byte for byte and drawn from its largest image.
#pragma once

#include "toolkit/Pictures.h"

#include <QImage>

class TIcon : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TIcon"); }
    bool Empty() const override { return bytes_.isEmpty(); }
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    void Draw(TCanvas& canvas, const TRect& r) const override;
    QByteArray SaveToBytes() const override { return bytes_; }
    // Throws Exception("Icon image is not valid") for anything but an icon file.
    void LoadFromBytes(const QByteArray& bytes) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }

private:
    QByteArray bytes_;
    QImage image_;
};
