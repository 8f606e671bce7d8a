// A CUPS scheduler of the test's own, with cups-pdf queues, for printing through a real spooler.
//
// Everything it uses is its own: configuration folder, domain socket (no network port), spool,
// logs and each queue's output folder, so tests run in parallel and a system cupsd is neither
// used nor disturbed. The test process and the commands it runs talk to it through
// CUPS_SERVER. cups-pdf reads a queue's settings from the system's CUPS folder only
// (cups-pdf-<instance>.conf); each queue gets a file of its own there, named after this
// process, and removes it again.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <grp.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

class PrivateCups {
public:
    static inline const QString StockPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    static inline const QString Backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
    static inline const QString Scheduler = QStringLiteral("/usr/sbin/cupsd");
    static inline const QString CupsPdfConfigFolder = QStringLiteral("/etc/cups");

    // Why the scheduler is not there; empty when it runs.
    QString skipReason;

    PrivateCups() {
        if (geteuid() != 0) {
            skipReason = QStringLiteral("a private cupsd with cups-pdf queues needs root");
            return;
        }
        for (const QString& needed : {Scheduler, Backend, StockPpd, QStringLiteral("/usr/sbin/lpadmin"),
                                      QStringLiteral("/usr/bin/lpstat")}) {
            if (!QFileInfo::exists(needed)) {
                skipReason = needed + QStringLiteral(" is missing (cups, printer-driver-cups-pdf)");
                return;
            }
        }
        RemoveStaleConfigs();
        // Filters run as the lp user: the folders must be reachable, so not under the test's
        // private temporary folder.
        root_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/prindle-cups-XXXXXX"));
        if (!root_->isValid()) {
            skipReason = QStringLiteral("cannot create a folder for cupsd");
            return;
        }
        QFile::setPermissions(root_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup |
                                                 QFile::ReadOther | QFile::ExeOther);
        for (const char* sub : {"conf", "spool", "cache", "state", "log", "out", "ppd"})
            QDir(root_->path()).mkpath(QString::fromLatin1(sub));
        // cupsd wants its temporary folder to exist, shared with the lp group only.
        const QString temp = Path(QStringLiteral("tmp"));
        QDir().mkpath(temp);
        if (const group* lp = getgrnam("lp")) chown(QFile::encodeName(temp).constData(), 0, lp->gr_gid);
        chmod(QFile::encodeName(temp).constData(), 01770);

        socket_ = Path(QStringLiteral("cups.sock"));
        WriteFile(Path(QStringLiteral("conf/cups-files.conf")),
                  QStringLiteral("ServerRoot %1\nRequestRoot %2\nCacheDir %3\nStateDir %4\n"
                                 "TempDir %5\nErrorLog %6\nAccessLog %7\nPageLog %8\n"
                                 "Printcap %9\nFileDevice No\nSystemGroup root\n")
                      .arg(Path("conf"), Path("spool"), Path("cache"), Path("state"), temp,
                           Path("log/error_log"), Path("log/access_log"), Path("log/page_log"),
                           Path("state/printcap")));
        WriteFile(Path(QStringLiteral("conf/cupsd.conf")),
                  QStringLiteral("LogLevel info\nListen %1\nBrowsing No\nBrowseLocalProtocols none\n"
                                 "DefaultShared No\nWebInterface No\n"
                                 "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                 "  </Limit>\n</Policy>\n")
                      .arg(socket_));

        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("CUPS_SERVER"), socket_);
        cupsd_.setProcessEnvironment(env_);
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(Scheduler, {QStringLiteral("-f"), QStringLiteral("-c"),
                                 Path(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                                 Path(QStringLiteral("conf/cups-files.conf"))});
        if (!cupsd_.waitForStarted(10000)) {
            skipReason = QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
            return;
        }
        QElapsedTimer t;
        t.start();
        while (!Running() && t.elapsed() < 20000 && cupsd_.state() == QProcess::Running)
            QThread::msleep(100);
        if (!Running()) {
            skipReason = QStringLiteral("cupsd did not come up: ") +
                         QString::fromLocal8Bit(cupsd_.readAll()) + ReadFile(Path("log/error_log"));
            return;
        }
        // This process asks the private scheduler from now on.
        hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
        savedServer_ = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", QFile::encodeName(socket_));
        ReconnectCups();
        switched_ = true;
    }

    ~PrivateCups() {
        for (const QString& queue : QStringList(configs_.keys()))
            RemoveQueue(queue);
        if (switched_) {
            if (hadServer_)
                qputenv("CUPS_SERVER", savedServer_);
            else
                qunsetenv("CUPS_SERVER");
            ReconnectCups();
        }
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(10000)) {
                cupsd_.kill();
                cupsd_.waitForFinished(5000);
            }
        }
    }

    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    QString Path(const QString& relative) const { return QDir(root_->path()).filePath(relative); }
    QString Path(const char* relative) const { return Path(QString::fromLatin1(relative)); }

    // Runs a CUPS command against the private scheduler; its output, or nothing on failure.
    std::optional<QString> Command(const QString& program, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(program, args);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    bool Running() const {
        const auto out = Command(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        return out && out->contains(QStringLiteral("is running"));
    }

    // Adds a cups-pdf queue that writes into a folder of its own, described by a driver
    // description (the stock cups-pdf one when ppd is empty).
    bool AddQueue(const QString& queue, const QString& ppd = QString()) {
        const QString instance = QStringLiteral("prindle-test-%1-%2").arg(getpid()).arg(queue);
        const QString out = Path(QStringLiteral("out/") + queue);
        QDir().mkpath(out);
        const QString config =
            QDir(CupsPdfConfigFolder).filePath(QStringLiteral("cups-pdf-%1.conf").arg(instance));
        if (!WriteFile(config, QStringLiteral("Out %1\nSpool %2\nLog %3\nLabel 2\n")
                                   .arg(out, Path(QStringLiteral("spool-pdf")), Path("log"))))
            return false;
        configs_[queue] = config;
        return Command(QStringLiteral("lpadmin"),
                       {QStringLiteral("-p"), queue, QStringLiteral("-v"),
                        QStringLiteral("cups-pdf:/") + instance, QStringLiteral("-P"),
                        ppd.isEmpty() ? StockPpd : ppd, QStringLiteral("-E")})
            .has_value();
    }

    void RemoveQueue(const QString& queue) {
        Command(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
        QFile::remove(configs_.value(queue));
        configs_.remove(queue);
    }

    // A driver description of a cups-pdf printer that cannot print the bottom 0.75 inch of
    // Letter and A4 paper, and whose copies the scheduler makes.
    QString StripPpd() const {
        QString ppd = ReadFile(StockPpd);
        ppd.replace(QStringLiteral("*ImageableArea A4/A4: \"0 0 595 842\""),
                    QStringLiteral("*ImageableArea A4/A4: \"0 54 595 842\""));
        ppd.replace(QStringLiteral("*ImageableArea Letter/US Letter: \"0 0 612 792\""),
                    QStringLiteral("*ImageableArea Letter/US Letter: \"0 54 612 792\""));
        ppd.replace(QStringLiteral("*ColorDevice:"),
                    QStringLiteral("*cupsManualCopies: True\n*ColorDevice:"));
        const QString path = Path(QStringLiteral("ppd/strip.ppd"));
        WriteFile(path, ppd);
        return path;
    }

    // The PDF files a queue has written.
    QStringList OutputFiles(const QString& queue) const {
        QDir out(Path(QStringLiteral("out/") + queue));
        QStringList files;
        for (const QString& name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << out.filePath(name);
        return files;
    }

    // The completed jobs of a queue as lpstat lists them ("queue-id user size date").
    QString CompletedJobs(const QString& queue) const {
        return Command(QStringLiteral("lpstat"),
                       {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue})
            .value_or(QString());
    }

    // Waits until job `id` of the queue has completed and its PDF is written; the PDF's path,
    // empty when that did not happen in time.
    QString WaitForJobOutput(const QString& queue, int id, int ms = 60000) const {
        const QRegularExpression listed(
            QStringLiteral("^%1-%2\\s").arg(QRegularExpression::escape(queue)).arg(id),
            QRegularExpression::MultilineOption);
        const QString suffix = QStringLiteral("job_%1.pdf").arg(id);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (listed.match(CompletedJobs(queue)).hasMatch()) {
                for (const QString& file : OutputFiles(queue))
                    if (file.endsWith(suffix)) return file;
            }
            QThread::msleep(200);
        }
        return QString();
    }

    // Why a job did not give its output, for a failing test's message.
    QString Diagnosis() const {
        QString log = ReadFile(Path("log/error_log"));
        return log.right(3000);
    }

private:
    static bool WriteFile(const QString& path, const QString& text) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        f.write(text.toUtf8());
        return true;
    }
    static QString ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // libcups keeps the server it first talked to; make it read CUPS_SERVER again.
    static void ReconnectCups() {
        using SetServer = void (*)(const char*);
        QLibrary lib(QStringLiteral("cups"), 2);
        if (auto set = reinterpret_cast<SetServer>(lib.resolve("cupsSetServer"))) set(nullptr);
    }

    // Configuration files left behind by test processes that no longer run.
    static void RemoveStaleConfigs() {
        const QRegularExpression name(QStringLiteral("^cups-pdf-prindle-test-(\\d+)-.*\\.conf$"));
        QDir folder(CupsPdfConfigFolder);
        for (const QString& file : folder.entryList({QStringLiteral("cups-pdf-prindle-test-*.conf")})) {
            const auto m = name.match(file);
            if (m.hasMatch() && kill(m.captured(1).toInt(), 0) != 0 && errno == ESRCH)
                folder.remove(file);
        }
    }

    std::unique_ptr<QTemporaryDir> root_;
    QString socket_;
    QProcessEnvironment env_;
    QProcess cupsd_;
    QMap<QString, QString> configs_; // queue -> its cups-pdf configuration file
    bool switched_ = false;
    bool hadServer_ = false;
    QByteArray savedServer_;
};
