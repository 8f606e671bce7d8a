// TPaintBox: a window-less control whose drawing is left to its OnPaint handler.
#pragma once

#include "toolkit/Components.h"

class TPaintBox : public TGraphicControl {
    Q_OBJECT
public:
    // A plain widget parent, so forms described in .ui files can hold one.
    explicit TPaintBox(QWidget* parent = nullptr);

    // Runs while the control paints; Canvas() is valid meanwhile.
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};
