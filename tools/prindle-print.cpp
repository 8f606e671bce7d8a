// prindle-print: prints a card file's sheet through the program's own print run, to a PDF file
// on the PDF printer or, recorded and played through the preview, to a PNG picture of page 1;
// or plays a recorded report stream the same two ways.
#include "objects/Gbcpanel.h"
#include "printing/Printlbl.h"
#include "report/RepDevice.h"
#include "report/RepPlayer.h"
#include "report/RepPreview.h"
#include "report/RepPrinter.h"
#include "supershape/Gsshape.h"
#include "toolkit/AppFonts.h"
#include "toolkit/Exceptions.h"
#include "toolkit/IniFiles.h"
#include "toolkit/ProgramFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <optional>

namespace {

// The usage text goes to standard output for --help and to standard error, after the problem, for
// a command line that cannot be used.
const char* const UsageText =
    "usage: prindle-print CARD.PRD [-o OUT.pdf|OUT.png] [--sheets N]\n"
    "                     [--positions 1,2,...] [--outline]\n"
    "                     [--nudges TOP,LEFT,VSPACE,HSPACE] [--zoom PCT]\n"
    "                     [--record FILE]\n"
    "       prindle-print --play STREAM [-o OUT.pdf|OUT.png] [--zoom PCT]\n"
    "       prindle-print --help\n";

// Exit code 2 marks a bad command line, apart from 1 for a run that failed; main returns this
// value unchanged.
int Usage(const QString& problem = QString()) {
    if (!problem.isEmpty()) std::fprintf(stderr, "prindle-print: %s\n", qPrintable(problem));
    std::fputs(UsageText, stderr);
    return 2;
}

// Each message is one line in the local 8-bit encoding, so names beyond ASCII show as the terminal
// expects.
void Say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Nobody is there to answer: messages go to standard error, questions are declined, and the
// program's own windows run by themselves.
class TConsoleDialogs : public TQtDialogService {
public:
    // Every yes/no question is shown and answered no, so a run that would wait for a choice takes
    // the declining path instead.
    bool AskYesNo(const QString& text, const QString&) override {
        Say(text);
        return false;
    }
    // Three-way questions get cancel, the answer that goes no further.
    int AskYesNoCancel(const QString& text, const QString&) override {
        Say(text);
        return mrCancel;
    }
    // Messages are counted as well as printed.
    void ShowMessage(const QString& text, const QString&, TMessageKind) override {
        Say(text);
        ++messages;
    }
    void Beep() override {}
    // File, font, colour and printer dialogs all report that nothing was chosen, so the values
    // passed in stay as they were.
    std::optional<QString> OpenFileName(const TFileDialogOptions&) override { return {}; }
    std::optional<QString> SaveFileName(const TFileDialogOptions&) override { return {}; }
    bool ChooseFont(TFont&, const TFontDialogOptions&) override { return false; }
    bool ChooseColor(TColor&) override { return false; }
    bool PrintDialog(TPrintSetup&) override { return false; }
    bool PrinterSetupDialog(TPrintSetup&) override { return false; }

    int messages = 0;
};

// An empty play means a card is printed; nudges left empty are read from PRD.INI; output is filled
// by ParseArguments when -o is not given.
struct TOptions {
    QString card;
    QString play; // a recorded report stream to play instead of a card to print
    QString output;
    int sheets = 1;
    TCardPositions positions{};
    bool outline = false;
    std::optional<std::array<int, 4>> nudges;
    double zoom = 100.0;
    QString record;
};

// Blanks around the number are allowed, so " 3" reads as 3; on failure the value is 0 and the
// result false.
bool ParseInt(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// Reads the command line; an error text when it is not usable.
QString ParseArguments(const QStringList& args, TOptions& o) {
    // Every position starts on, so without --positions the whole sheet is printed.
    o.positions.fill(true);
    bool cardOnly = false; // an option that only printing a card takes
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the argument after the option as its value and moves i past it, so that value is
        // not read again as an option or a card; false when the option is the last argument.
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("-o")) {
            if (!value(o.output)) return QStringLiteral("-o needs a file name");
            // The suffix is compared in lower case, so OUT.PNG counts as a picture.
            const QString suffix = QFileInfo(o.output).suffix().toLower();
            if (suffix != QLatin1String("pdf") && suffix != QLatin1String("png"))
                return QStringLiteral("the output must be a .pdf or a .png file");
        } else if (a == QLatin1String("--play")) {
            if (!value(o.play)) return QStringLiteral("--play needs a report stream");
        } else if (a == QLatin1String("--sheets")) {
            cardOnly = true;
            if (!value(v) || !ParseInt(v, o.sheets) || o.sheets < 1 || o.sheets > 99)
                return QStringLiteral("--sheets needs a number from 1 to 99");
        } else if (a == QLatin1String("--positions")) {
            cardOnly = true;
            if (!value(v)) return QStringLiteral("--positions needs a list such as 1,2,9");
            // The first --positions clears the default, so "--positions 1,3" leaves only indexes 0
            // and 2 on; a repeated number is harmless and a later --positions replaces an earlier
            // one.
            o.positions.fill(false);
            for (const QString& part : v.split(QLatin1Char(','))) {
                int n = 0;
                if (!ParseInt(part, n) || n < 1 || n > 10)
                    return QStringLiteral("card positions are 1 to 10");
                o.positions[n - 1] = true;
            }
        } else if (a == QLatin1String("--outline")) {
            cardOnly = true;
            o.outline = true;
        } else if (a == QLatin1String("--nudges")) {
            cardOnly = true;
            // A missing value gives an empty list, which fails the count of four just as a short
            // list does.
            const QStringList parts = value(v) ? v.split(QLatin1Char(',')) : QStringList();
            std::array<int, 4> n{};
            if (parts.size() != 4) return QStringLiteral("--nudges needs four numbers");
            for (int k = 0; k < 4; ++k)
                if (!ParseInt(parts[k], n[k])) return QStringLiteral("--nudges needs four numbers");
            o.nudges = n;
        } else if (a == QLatin1String("--zoom")) {
            bool ok = false;
            // ok stays false when no value follows, so a missing zoom and an unreadable one get
            // the same message.
            if (value(v)) o.zoom = v.toDouble(&ok);
            if (!ok || o.zoom < 10.0 || o.zoom > 200.0)
                return QStringLiteral("--zoom needs a percentage from 10 to 200");
        } else if (a == QLatin1String("--record")) {
            cardOnly = true;
            if (!value(o.record)) return QStringLiteral("--record needs a file name");
        } else if (a.startsWith(QLatin1Char('-')) || !o.card.isEmpty()) {
            return QStringLiteral("unknown argument %1").arg(a);
        } else {
            o.card = a;
        }
    }
    // A stream plays as recorded, so only -o and --zoom go with --play; any card option is
    // refused.
    if (!o.play.isEmpty()) {
        if (!o.card.isEmpty()) return QStringLiteral("a card or a stream, not both");
        if (cardOnly) return QStringLiteral("a stream plays as it was recorded: no card options");
    } else if (o.card.isEmpty()) {
        return QStringLiteral("no card file given");
    }
    if (o.output.isEmpty()) {
        // The default output sits beside the input: "cards/BC0001.PRD" gives "cards/BC0001.pdf",
        // and "a.b.PRD" gives "a.b.pdf", since only the last suffix is dropped.
        const QFileInfo input(o.play.isEmpty() ? o.card : o.play);
        o.output =
            input.path() + QLatin1Char('/') + input.completeBaseName() + QStringLiteral(".pdf");
    }
    return {};
}

// The printer nudges of the program folder's PRD.INI.
std::array<int, 4> IniNudges() {
    const TIniFile ini(ProgramFolder() + QStringLiteral("PRD.INI"));
    const QString section = QStringLiteral("Printer");
    // A missing key reads as 0, so a folder without PRD.INI prints with no nudges.
    return {ini.ReadInteger(section, QStringLiteral("TopMarginNudge"), 0),
            ini.ReadInteger(section, QStringLiteral("LeftMarginNudge"), 0),
            ini.ReadInteger(section, QStringLiteral("VerticalSpacing"), 0),
            ini.ReadInteger(section, QStringLiteral("HorizontalSpacing"), 0)};
}

// The background art the card's side file names, as opening the card in Prindle finds it.
QString BackgroundArtOf(const QString& card) {
    const QFileInfo info(card);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    // The upper-case side file is tried first; the first one that opens wins, and only its first
    // line, trimmed, is used. Empty when neither opens.
    for (const QString& side : {base + QStringLiteral(".PRX"), base + QStringLiteral(".prx")}) {
        QFile file(side);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString::fromUtf8(file.readLine()).trimmed();
    }
    return {};
}

void WriteFile(const QString& fileName, const QByteArray& bytes) {
    // QSaveFile replaces the file only on commit, so a short write or a failed commit throws and
    // leaves any earlier file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot create file \"%1\".").arg(fileName));
}

// Page 1 of a recording as the preview window shows it, at the zoom.
void SavePreviewPicture(QIODevice& stream, double zoom, const QString& fileName) {
    TPreviewForm form;
    form.SetStream(&stream);
    form.StreamPreview1->SetZoomFactor(zoom); // idle: the page is played once, at this zoom
    form.StreamPreview1->Start();
    const QImage page = form.StreamPreview1->PageBitmap();
    form.FormClose();
    if (!page.save(fileName, "PNG"))
        throw Exception(QStringLiteral("Cannot create file \"%1\".").arg(fileName));
}

// A recorded report stream: every page it holds printed to a PDF file, or its first page
// played through the preview into a picture.
int Play(const TOptions& o) {
    // The whole stream is copied into a buffer, so the file is closed before playing.
    QFile file(o.play);
    if (!QFileInfo(o.play).isFile() || !file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file %1").arg(o.play));
    QBuffer stream;
    stream.setData(file.readAll());
    file.close();
    stream.open(QIODevice::ReadOnly);

    // A picture needs only the preview, so it returns before the shared output device is touched.
    if (QFileInfo(o.output).suffix().toLower() == QLatin1String("png")) {
        SavePreviewPicture(stream, o.zoom, o.output);
        std::printf("%s: page 1 at %g%%\n", qPrintable(o.output), o.zoom);
        return 0;
    }
    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(false, true);
    device.SetPrinterIndex(0);
    device.SetOutputFileName(QFileInfo(o.output).absoluteFilePath());
    // OutputDevice() is shared; this destructor clears the output file name on every return and on
    // an exception, so later printing does not go on into this PDF.
    struct Unset {
        ~Unset() { OutputDevice().SetOutputFileName(QString()); }
    } unset;
    TStreamPrinter printer;
    printer.SetStreamMode(smUser);
    printer.SetStream(&stream);
    printer.Execute();
    if (printer.Aborted()) return 1; // already told (the PDF file could not be written)
    // With first page 1 and current page 3 this gives 3; fewer than one means nothing was printed.
    const int pages = printer.CurrentPage() - printer.FirstPage() + 1;
    if (pages < 1) throw Exception(QStringLiteral("The stream holds no page to print."));
    std::printf("%s: %d %s\n", qPrintable(o.output), pages, pages == 1 ? "page" : "pages");
    return 0;
}

int Print(const TOptions& o) {
    // The card is opened only to check it can be read, and closed again; LoadFromFile does the
    // reading.
    QFile card(o.card);
    if (!QFileInfo(o.card).isFile() || !card.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file %1").arg(o.card));
    card.close();

    TComponent form;
    // The panel is a child of form and is sized before the card loads into it.
    auto* panel = new TGBusinessCardPanel(&form);
    panel->SetBounds(0, 0, 336, 192);
    panel->LoadFromFile(o.card);

    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(false, true);
    device.SetPrinterIndex(0);
    TPrinterReport mainReport;

    // Nudges from the command line win over those in PRD.INI.
    const std::array<int, 4> n = o.nudges ? *o.nudges : IniNudges();
    TLabelPrintRun run;
    run.CardPanel = panel;
    run.MainReport = &mainReport;
    run.SelectedPositions = o.positions;
    run.Geometry = TSheetGeometry::FromNudges(n[0], n[1], n[2], n[3]);
    run.BackgroundFile = BackgroundArtOf(o.card);
    run.OutlineTest = o.outline;
    run.Unattended = true;

    const bool png = QFileInfo(o.output).suffix().toLower() == QLatin1String("png");
    QString failure;
    // A recording is made for a picture, or when asked to be kept.
    if (png || !o.record.isEmpty()) {
        run.PrintMode = false;
        panel->Previewing = true;
        // Errors inside the callback are kept in failure and thrown only once RunLabelPrinter has
        // returned.
        run.ShowPreview = [&](QIODevice& stream) {
            try {
                if (!o.record.isEmpty()) {
                    // The recording is read from its start, whatever position the stream is at.
                    stream.seek(0);
                    WriteFile(o.record, stream.readAll());
                }
                if (png) SavePreviewPicture(stream, o.zoom, o.output);
            } catch (const std::exception& e) {
                failure = ExceptionMessage(e);
            }
        };
        // The number of sheets is set again before each run.
        mainReport.SetCopies(o.sheets);
        const TLabelPrintResult recorded = RunLabelPrinter(run);
        if (!failure.isEmpty()) throw Exception(failure);
        if (!recorded.Error.isEmpty()) return 1; // already told
        if (png)
            std::printf("%s: page 1 of %d at %g%%\n", qPrintable(o.output), recorded.Pages, o.zoom);
        if (!o.record.isEmpty())
            std::printf("%s: %d recorded pages\n", qPrintable(o.record), recorded.Pages);
    }
    if (!png) {
        run.PrintMode = true;
        run.ShowPreview = nullptr;
        panel->Previewing = false;
        // The PDF name is set on the shared device only for this run and cleared right after it.
        device.SetOutputFileName(QFileInfo(o.output).absoluteFilePath());
        mainReport.SetCopies(o.sheets);
        const TLabelPrintResult printed = RunLabelPrinter(run);
        device.SetOutputFileName(QString());
        // A run that printed no page counts as failed, as do an error and an abort.
        if (!printed.Error.isEmpty() || printed.Aborted || printed.Pages == 0) return 1;
        std::printf("%s: %d %s\n", qPrintable(o.output), printed.Pages,
                    printed.Pages == 1 ? "page" : "pages");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Without a platform chosen, the tool runs offscreen, so it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the tool's own messages only, not Qt's chatter about the session.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    // The message handler is installed before QApplication is created, so Qt's messages from
    // startup on are dropped unless fatal.
    QApplication app(argc, argv);
    RegisterSuperShapes(); // cards may hold SuperShapes
    QCoreApplication::setApplicationName(QStringLiteral("Prindle"));
    const QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--help")}) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    TOptions options;
    const QString problem = ParseArguments(arguments, options);
    if (!problem.isEmpty()) return Usage(problem);

    // The console dialogs are installed before any run and removed before they go out of scope at
    // return.
    TConsoleDialogs dialogs;
    InstallDialogService(&dialogs);
    AddApplicationFonts();
    // The exit code stays 1 unless a run returns normally.
    int code = 1;
    try {
        code = options.play.isEmpty() ? Print(options) : Play(options);
    } catch (const std::exception& e) {
        // Standard output is flushed before the error, so the lines already printed come first.
        std::fflush(stdout);
        Say(ExceptionMessage(e));
        code = 1;
    }
    std::fflush(stdout);
    InstallDialogService(nullptr);
    return code;
}
