// Shared set-up of the print dialog tests: a main window to centre over, the PDF printer only,
// and the scripted dialog service.
#pragma once

#include "report/RepDevice.h"
#include "support/TestSupport.h"
#include "toolkit/HelpWindow.h"

#include <QDialog>
#include <QTextBrowser>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

class PrintDialogsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        OutputDevice().SetPrinterSources(false, true);
        OutputDevice().SetPrinterIndex(0);
        mainWindow.setGeometry(100, 80, 800, 600);
        mainWindow.show();
    }
    void TearDown() override {
        if (THelpWindow* help = mainWindow.findChild<THelpWindow*>()) delete help;
        OutputDevice().SetPrinterSources(true, true);
    }

    // The modal form as the dialog class a test expects, shown so it can be clicked.
    template <typename D> static D* Shown(QDialog& form) {
        auto* d = qobject_cast<D*>(&form);
        EXPECT_NE(d, nullptr) << form.metaObject()->className();
        if (d) d->show();
        return d;
    }

    // Answers the next modal form: shows it as a D, lets `act` drive it and returns its result.
    template <typename D> void Expect(std::function<void(D&)> act) {
        dialogs.modalAnswers.push_back([act = std::move(act)](QDialog& form) {
            auto* d = Shown<D>(form);
            if (!d) return int(mrCancel);
            act(*d);
            return d->result();
        });
    }

    // Whether the help window of the main window shows the page of a help context.
    bool HelpShows(int context) {
        THelpWindow* help = mainWindow.findChild<THelpWindow*>();
        if (!help || !help->isVisible()) return false;
        return help->Browser()->source().toString().endsWith(
            QStringLiteral("%1.html#%1").arg(context));
    }

    ScriptedDialogs dialogs;
    QWidget mainWindow;
};
