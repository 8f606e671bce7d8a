// Shows the program's real printer dialogs through its Qt dialog service and lets a test drive
// them while they run modally.
#pragma once

#include "toolkit/Dialogs.h"
#include "toolkit/PrintSetupDialog.h"

#include <QApplication>
#include <QPrintDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Waits for the modal dialog of class D to come up, then runs act on it.
template <typename D> class TModalDriver {
public:
    explicit TModalDriver(std::function<void(D&)> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d || seen_) return;
            seen_ = true;
            poll_.stop();
            // What the dialog does once it shows comes first.
            QCoreApplication::processEvents();
            act_(*d);
        });
        poll_.start(10);
    }
    ~TModalDriver() { EXPECT_TRUE(seen_) << "the dialog never showed"; }

private:
    std::function<void(D&)> act_;
    QTimer poll_;
    bool seen_ = false;
};

inline bool RunRealSetupDialog(TPrintSetup& setup, std::function<void(TPrintSetupDialog&)> act) {
    TModalDriver<TPrintSetupDialog> driver(std::move(act));
    return TQtDialogService().PrinterSetupDialog(setup);
}

inline bool RunRealPrintDialog(TPrintSetup& setup, std::function<void(QPrintDialog&)> act) {
    TModalDriver<QPrintDialog> driver(std::move(act));
    return TQtDialogService().PrintDialog(setup);
}
