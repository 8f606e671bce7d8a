// Printing through the real spooler: a private cupsd with a PDF queue receives the job.
#include "ReportTestSupport.h"
#include "report/RepPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString Ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString Backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");

// Runs a command to its end; its standard output, or nothing when it failed.
std::optional<QString> Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool SchedulerRunning() {
    const auto out = Run(QStringLiteral("lpstat"), {QStringLiteral("-r")});
    return out && out->contains(QStringLiteral("is running"));
}

// Where cups-pdf puts a job of the current user, from its configuration.
QString CupsPdfOutputFolder() {
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : conf.readAll().split('\n')) {
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            if (line.startsWith(QStringLiteral("Out ")) || line.startsWith(QStringLiteral("Out\t")))
                out = line.mid(4).trimmed();
        }
    }
    const passwd* pw = getpwuid(geteuid());
    const QString home = pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
    return out.replace(QStringLiteral("${HOME}"), home)
        .replace(QStringLiteral("${USER}"), pw ? QString::fromLocal8Bit(pw->pw_name) : QString());
}

// A cupsd of the test's own (unless one already runs) and one cups-pdf queue, both gone at the
// end of the test.
class PrivateSpooler {
public:
    QString skipReason;
    QString queue = QStringLiteral("PrindleTest%1").arg(getpid());

    PrivateSpooler() {
        if (geteuid() != 0) {
            skipReason = QStringLiteral("adding a print queue needs root");
            return;
        }
        for (const QString& needed : {QStringLiteral("/usr/sbin/cupsd"), Backend, Ppd}) {
            if (!QFileInfo::exists(needed)) {
                skipReason = needed + QStringLiteral(" is missing (cups, printer-driver-cups-pdf)");
                return;
            }
        }
        if (!SchedulerRunning()) {
            cupsd_.start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f")});
            if (!cupsd_.waitForStarted(10000)) {
                skipReason = QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
                return;
            }
            QElapsedTimer t;
            t.start();
            while (!SchedulerRunning() && t.elapsed() < 15000 &&
                   cupsd_.state() == QProcess::Running)
                QThread::msleep(200);
            if (!SchedulerRunning()) {
                skipReason = QStringLiteral("cupsd did not come up: ") +
                             QString::fromLocal8Bit(cupsd_.readAllStandardError());
                return;
            }
        }
        if (!Run(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                  QStringLiteral("-P"), Ppd, QStringLiteral("-E")})) {
            skipReason = QStringLiteral("lpadmin could not add the queue");
            return;
        }
        queueAdded_ = true;
    }

    ~PrivateSpooler() {
        if (queueAdded_) Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(10000)) {
                cupsd_.kill();
                cupsd_.waitForFinished(5000);
            }
        }
    }

    // Waits until the queue has no pending job.
    bool WaitUntilIdle(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const auto out = Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
            if (out && out->trimmed().isEmpty()) return true;
            QThread::msleep(250);
        }
        return false;
    }

private:
    QProcess cupsd_;
    bool queueAdded_ = false;
};

} // namespace

TEST(Spooler, APagePrintedOnACupsQueueReachesItsOutput) {
    PrivateSpooler spooler;
    if (!spooler.skipReason.isEmpty()) GTEST_SKIP() << spooler.skipReason.toStdString();

    TOutputDevice& device = OutputDevice();
    device.SetPrinterSources(true, false);
    struct Restore {
        ~Restore() { OutputDevice().SetPrinterSources(true, true); }
    } restore;
    ASSERT_TRUE(device.SelectPrinter(spooler.queue, true))
        << device.Printers().join(", ").toStdString();
    EXPECT_EQ(device.DriverName().isEmpty(), false);
    ASSERT_NE(device.DevMode(), nullptr);

    // Copies: the device's maximum itself is refused, one less is taken.
    const int maxCopies = device.MaxCopies();
    ASSERT_GT(maxCopies, 2);
    device.SetCopies(maxCopies);
    EXPECT_EQ(device.Copies(), 1);
    device.SetCopies(maxCopies - 1);
    EXPECT_EQ(device.Copies(), maxCopies - 1);
    device.SetCopies(1);

    const QString title = QStringLiteral("PrindleSpool%1").arg(getpid());
    const QString folder = CupsPdfOutputFolder();
    const QStringList before = QDir(folder).entryList({title + QStringLiteral("*")});

    TPrinterReport report;
    report.SetTitle(title);
    report.OnPrint = [&](QObject*) {
        EXPECT_EQ(report.ResolutionX(), report.ResolutionY());
        report.SetPen(clBlack, psSolid, 1, pmCopy);
        report.SetBrush(clBlack, bsSolid, nullptr);
        report.Rectangle(1.0, 1.0, 3.0, 2.0);
    };
    report.Execute();
    EXPECT_FALSE(device.Printing());
    ASSERT_TRUE(spooler.WaitUntilIdle(60000));

    QStringList after = QDir(folder).entryList({title + QStringLiteral("*")});
    for (const QString& old : before)
        after.removeAll(old);
    ASSERT_EQ(after.size(), 1) << folder.toStdString();
    const QString pdf = QDir(folder).filePath(after.first());
    struct RemoveOutput {
        QString file;
        ~RemoveOutput() { QFile::remove(file); }
    } removeOutput{pdf};

    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QImage page = RasterisePdf(pdf, 1, 100);
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(qGray(page.pixel(200, 150)), 128); // inside the rectangle
    EXPECT_GT(qGray(page.pixel(50, 150)), 128);  // left of it
    EXPECT_GT(qGray(page.pixel(200, 250)), 128); // below it
}
