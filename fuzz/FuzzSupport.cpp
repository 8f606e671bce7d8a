// What every fuzzed reader shares: one offscreen application in folders of its own, dialogs
// that answer by themselves, the PDF printer, and the choice of reader for a file.
#include "fuzz/FuzzTargets.h"

#include "report/RepDevice.h"
#include "toolkit/AppFonts.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace fuzz {

namespace {

// Nobody is there to answer: messages are dropped and questions declined. The program's own
// windows still run (the print run's status window runs the job and closes itself).
class TSilentDialogs : public TQtDialogService {
public:
    bool AskYesNo(const QString&, const QString&) override { return false; }
    void ShowMessage(const QString&, const QString&, TMessageKind) override {}
    void Beep() override {}
    std::optional<QString> OpenFileName(const TFileDialogOptions&) override { return {}; }
    std::optional<QString> SaveFileName(const TFileDialogOptions&) override { return {}; }
    bool ChooseFont(TFont&, const TFontDialogOptions&) override { return false; }
    bool ChooseColor(TColor&) override { return false; }
    bool PrintDialog(TPrintSetup&) override { return false; }
    bool PrinterSetupDialog(TPrintSetup&) override { return false; }
};

std::unique_ptr<QTemporaryDir> root;
QString folder;

} // namespace

void Initialise() {
    if (qApp) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about odd input (a QBuffer seek past the end, a font it cannot find) would
    // bury the sanitizers' reports.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/prindle-fuzz-XXXXXX"));
    if (!root->isValid()) {
        fprintf(stderr, "cannot create a temporary folder\n");
        std::exit(1);
    }
    folder = root->filePath(QStringLiteral("program")) + QLatin1Char('/');
    const QString temp = root->filePath(QStringLiteral("tmp"));
    QDir().mkpath(folder);
    QDir().mkpath(temp);
    qputenv("TMPDIR", QFile::encodeName(temp));
    // The application lives as long as the process (libFuzzer never returns from its loop),
    // and sees none of the fuzzer's own options.
    static int argc = 1;
    static char name[] = "prindle-fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Prindle"));
    SetProgramFolderOverride(folder);
    static TSilentDialogs dialogs;
    InstallDialogService(&dialogs);
    AddApplicationFonts();
    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(false, true);
    device.SetPrinterIndex(0);
}

QString Folder() {
    return folder;
}

Reader ReaderFor(const QString& path) {
    const QFileInfo info(path);
    const QString parent = info.dir().dirName().toLower();
    const QString suffix = info.suffix().toLower();
    auto is = [&](const char* folderName, std::initializer_list<const char*> suffixes) {
        if (parent == QLatin1String(folderName)) return true;
        for (const char* s : suffixes)
            if (suffix == QLatin1String(s)) return true;
        return false;
    };
    if (is("card", {"prd"})) return Card;
    if (is("stream", {"rps"})) return ReportStream;
    if (is("bitmap", {"bmp", "dib"})) return Bitmap;
    if (is("metafile", {"wmf", "emf"})) return Metafile;
    if (is("ini", {"ini"})) return Ini;
    return nullptr;
}

} // namespace fuzz
