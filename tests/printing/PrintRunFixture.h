// Set-up of the print run tests: a card panel, the PDF printer on Letter paper, the scripted
// dialogs, a probe object that notes every card it is printed on, and PDF rasterising.
#pragma once

#include "PdfPages.h"
#include "design/GGraphc.h"
#include "objects/Gbcpanel.h"
#include "printing/Printlbl.h"
#include "report/RepPrinter.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class TBCShapes;

// A design object that draws nothing and notes where and when the card was printed.
class TProbeObject : public TGGraphicControl {
public:
    using TGGraphicControl::TGGraphicControl;
    std::function<void(TBaseReport& report, double X, double Y)> OnPrint;
    void PrintOnReport(TBaseReport& report, double X, double Y) override {
        if (OnPrint) OnPrint(report, X, Y);
    }
};

// One card as the probe saw it printed.
struct TPrintedCard {
    int Page = 0;
    double X = 0.0, Y = 0.0;
    QString CardLine; // the status window's extra line meanwhile
    bool PanelPrinting = false;
    float PanelZoom = 0.0f;
};

// What the status window showed.
struct TStatusSeen {
    QString Caption;       // while the job ran
    QString ButtonCaption; // before the job
    QString FinalStatus;
    QString FinalButton;
    bool ClosedItself = false;
};

class PrintRunFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString PdfPath() const { return dir.filePath(QStringLiteral("sheet.pdf")); }
    // A black rectangle without outline that covers the whole card.
    TBCShapes* AddBlackCard();
    // A probe on the card that fills `cards`; `atCard` runs at each card, during the job.
    TProbeObject* AddProbe(std::function<void(TLabelPrinter&, const TPrintedCard&)> atCard = {});
    // A run of the panel: all positions, the plain grid, sheets taken from mainReport.
    TLabelPrintRun MakeRun(bool printMode);
    // Answers the next status window: shows it, lets the job run to its end and presses OK
    // when the window stays open.
    void AnswerStatusWindow();

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TComponent owner;
    TGBusinessCardPanel* panel = nullptr;
    TPrinterReport mainReport;
    std::vector<TPrintedCard> cards;
    TStatusSeen status;
    TLabelPrinter* statusWindow = nullptr; // while it is shown

private:
    QLocale savedLocale;
};
