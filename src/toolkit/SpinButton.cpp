// TSpinButton: two auto-repeating arrow buttons.
#include "toolkit/SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent) {
    auto make = [this](Qt::ArrowType arrow, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        // The arrows take no focus, so clicking them leaves focus on the control being edited.
        b->setFocusPolicy(Qt::NoFocus);
        // With no margins or spacing, the two expanding buttons split the widget's whole height
        // between them.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return b;
    };
    up_ = make(Qt::UpArrow, "UpButton");
    down_ = make(Qt::DownArrow, "DownButton");
    connect(up_, &QToolButton::clicked, this, [this] {
        // The handler is looked up at each click, so it can be set or changed after construction.
        // An unset handler makes the click do nothing.
        if (OnUpClick) OnUpClick(this);
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        if (OnDownClick) OnDownClick(this);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
}
