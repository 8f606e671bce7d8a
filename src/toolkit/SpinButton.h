// TSpinButton: a pair of small up and down arrow buttons stacked on each other.
#pragma once

#include "toolkit/Components.h"

#include <QWidget>

class QToolButton;

class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    // Raised by each click of the arrows (repeated while an arrow is held down).
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;

private:
    QToolButton* up_;
    QToolButton* down_;
};
