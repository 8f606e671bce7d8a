// TImage: a control that shows a picture at its own pixel size (or stretched to the control).
#pragma once

#include "toolkit/Components.h"
#include "toolkit/Pictures.h"

class TImage : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
public:
    explicit TImage(TComponentBase* owner = nullptr);

    TPicture& Picture() { return picture_; }
    const TPicture& Picture() const { return picture_; }
    // Shows a copy of the image as the picture's bitmap.
    void SetImage(const QImage& image);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

protected:
    void Paint() override;

private:
    TPicture picture_;
    bool stretch_ = false;
};
