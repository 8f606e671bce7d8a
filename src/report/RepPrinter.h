// TPrinterReport: the report that prints on the selected printer of the output device.
#pragma once

#include "report/RepCanvas.h"

class TPrinterReport : public TCanvasReport {
    Q_OBJECT
public:
    explicit TPrinterReport(TComponentBase* owner = nullptr) : TCanvasReport(owner) {}
    ~TPrinterReport() override;

    void Start() override;
    void NewPage() override;
    void Finish() override;
    TOutputKind OutputKind() const override { return okPrinter; }
    // The printer's canvas; only while its document is open.
    TCanvas& Canvas() override;
};
