// Report engine definitions: enumerations, event types, messages and the report font description.
#pragma once

#include "toolkit/Colors.h"
#include "toolkit/GdiObjects.h"

#include <QObject>
#include <QString>
#include <functional>

namespace Rep {
Q_NAMESPACE

enum TPrintUnits { unInch, unMM, unCM, unPoint, unUser };
Q_ENUM_NS(TPrintUnits)

enum TLineHeightMethod { lhmLinesPerInch, lhmFont, lhmUser };
Q_ENUM_NS(TLineHeightMethod)

enum TBKMode { bkTransparent, bkOpaque };
Q_ENUM_NS(TBKMode)

enum TOrientation { poPortrait, poLandScape, poDefault };
Q_ENUM_NS(TOrientation)

enum TAccuracyMethod { amPositioning, amAppearance };
Q_ENUM_NS(TAccuracyMethod)

enum TStreamMode { smMemory, smFile, smUser, smTempFile };
Q_ENUM_NS(TStreamMode)

// How the preview's margin around the page follows the zoom.
enum TMarginMethod { mmScaled, mmFixed };
Q_ENUM_NS(TMarginMethod)

// Rulers along the preview page's top (horizontal) and left (vertical) edges.
enum TRulerType { rtNone, rtHorizCm, rtVertCm, rtBothCm, rtHorizIn, rtVertIn, rtBothIn };
Q_ENUM_NS(TRulerType)

// Flood fill: fill the area of one colour, or up to a border colour.
enum TFillStyle { fsSurface, fsBorder };
Q_ENUM_NS(TFillStyle)

// Which outputs the drawing calls reach: the screen preview, the printer, or both.
enum TOutputPermission { opAll, opPreviewOnly, opPrinterOnly };
Q_ENUM_NS(TOutputPermission)

} // namespace Rep
using namespace Rep;

class TBaseReport;

// Job events; Sender is the report.
using TReportNotifyEvent = std::function<void(QObject* Sender)>;
// The page-loop event: draws page PageNum and returns whether another page follows.
using TPrintPageEvent = std::function<bool(QObject* Sender, int& PageNum)>;

// What a report sends its output to.
enum TOutputKind { okPrinter = 0, okPreview = 1, okRecorder = 2 };

// Texts of the errors the engine raises or shows.
namespace RepMsg {
inline const QString NotPrinting =
    QStringLiteral("Invalid method call.  Report engine is not printing.");
inline const QString AlreadyPrinting =
    QStringLiteral("Invalid method call.  Report engine already printing.");
inline const QString CanvasNotActive = QStringLiteral("Error!  Canvas not yet active.");
inline const QString NoPrinters = QStringLiteral("No printers are defined, aborting print job.");
inline const QString DeviceNotPrinting =
    QStringLiteral("Invalid method call.  Device is not printing.");
inline const QString DeviceAlreadyPrinting =
    QStringLiteral("Invalid method call.  Device already printing.");
inline const QString NoDevMode =
    QStringLiteral("Invalid operation.  Device has no DevMode structure");
inline const QString InvalidPrinter = QStringLiteral("Invalid Printer");
// A printer chosen earlier that the system no longer has (%1: its name).
inline const QString PrinterNotAvailable = QStringLiteral(
    "The printer \"%1\" is not available.\nChoose another printer in Printer Setup.");
// The queue took no job for the document (%1: its name).
inline const QString JobNotQueued =
    QStringLiteral("The printer \"%1\" did not take the print job.");
inline const QString UnexpectedCode = QStringLiteral("Unexpected code found in report file.");
inline const QString UserStreamMissing = QStringLiteral("StreamMode is smUser but Stream is nil");
inline const QString StreamInitError = QStringLiteral("Error initializing stream ");
inline const QString RecorderOwnerNotForm =
    QStringLiteral("TReportRecorder.Owner must be a TForm if no printers are defined.");
inline const QString CopyRectInFileMode = QStringLiteral("CopyRect() not supported in file mode.");
inline const QString ScrollBoxMissing =
    QStringLiteral("ScrollBox must be assigned for StreamPreview component");
inline const QString MonochromeRefused = QStringLiteral(
    "Monochrome not allowed while shadows are in effect.\nChange ShadowDepth to 0 first");
inline const QString ShadowsRefused = QStringLiteral(
    "Shadows not allowed while monochrome in effect.\nChange Monochrome to false first");
} // namespace RepMsg

// The font a report draws text with, described independently of any device.
struct TReportFontDesc {
    QString Name = QStringLiteral("Arial"); // up to 60 characters
    TColor Color = clBlack;
    TFontPitch Pitch = fpDefault;
    double Size = 10.0 / 72.0; // inches
    bool Bold = false;
    bool Underline = false;
    bool Italic = false;
    bool StrikeOut = false;
    bool Superscript = false;
    bool Subscript = false;
    int16_t Rotation = 0; // whole degrees, counter-clockwise
    int Align = 0;        // vertical alignment mode

    double SizePoints() const { return Size * 72.0; }
    // Whether two descriptions make the same device font (colour and alignment do not count).
    bool SameDeviceFont(const TReportFontDesc& o) const {
        return Name == o.Name && Pitch == o.Pitch && Size == o.Size && Bold == o.Bold &&
               Underline == o.Underline && Italic == o.Italic && StrikeOut == o.StrikeOut &&
               Superscript == o.Superscript && Subscript == o.Subscript && Rotation == o.Rotation;
    }
};

// Units per inch of a unit name; 0 for unUser, which has no fixed factor.
double UnitsFactorOf(TPrintUnits units);
// The unit name whose factor is exactly f, or unUser.
TPrintUnits UnitsOfFactor(double factor);

// Longest face name a font description keeps, and longest document title.
constexpr int MaxFontNameLength = 60;
constexpr int MaxTitleLength = 31;
// Size of the clip region stack.
constexpr int MaxClipRegions = 21;
