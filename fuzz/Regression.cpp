// Feeds saved inputs to their readers, one after the other in one process: every file named
// on the command line, and every file in the folders named (recursively). An input that makes
// a reader crash or trip a sanitizer ends the run there; one that takes longer than the time
// bound is reported as a hang and ends it too.
//
// usage: fuzz-regression [--timeout SECONDS] FILE-OR-FOLDER...
#include "fuzz/FuzzTargets.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Notes and dictionaries live beside the inputs.
bool IsInput(const QFileInfo& info) {
    const QString suffix = info.suffix().toLower();
    return info.isFile() && suffix != QLatin1String("md") && suffix != QLatin1String("txt") &&
           suffix != QLatin1String("dict");
}

QStringList Inputs(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QStringList found;
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (IsInput(QFileInfo(file))) found << file;
            }
            found.sort();
            files << found;
        } else {
            files << path;
        }
    }
    return files;
}

// The input being read and since when; the watchdog ends the process when it takes too long.
std::atomic<const char*> current{nullptr};
std::atomic<int64_t> startedMs{0};

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    double timeout = 10.0;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--timeout") && i + 1 < argc) {
            timeout = QString::fromLocal8Bit(argv[++i]).toDouble();
        } else if (a.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "usage: %s [--timeout SECONDS] FILE-OR-FOLDER...\n", argv[0]);
            return 2;
        } else {
            paths << a;
        }
    }
    if (paths.isEmpty() || timeout <= 0) {
        std::fprintf(stderr, "usage: %s [--timeout SECONDS] FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    fuzz::Initialise();

    const auto limitMs = static_cast<int64_t>(timeout * 1000);
    std::thread([limitMs] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const char* file = current.load();
            if (file && NowMs() - startedMs.load() > limitMs) {
                std::fprintf(stderr, "HANG: %s took more than %lld ms\n", file,
                             static_cast<long long>(limitMs));
                std::fflush(stderr);
                _exit(3);
            }
        }
    }).detach();

    int failures = 0;
    int ran = 0;
    for (const QString& path : Inputs(paths)) {
        const fuzz::Reader reader = fuzz::ReaderFor(path);
        if (!reader) {
            std::fprintf(stderr, "FAIL: no reader reads %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "FAIL: cannot read %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        const QByteArray bytes = file.readAll();
        const QByteArray name = path.toLocal8Bit();
        // Said before the reader runs, so a crash report follows the name of its input.
        std::fprintf(stderr, "%s ...", name.constData());
        std::fflush(stderr);
        startedMs = NowMs();
        current = name.constData();
        reader(reinterpret_cast<const uint8_t*>(bytes.constData()),
               static_cast<size_t>(bytes.size()));
        current = nullptr;
        std::fprintf(stderr, " %lld ms\n", static_cast<long long>(NowMs() - startedMs.load()));
        ++ran;
    }
    std::fprintf(stderr, "%d inputs read, %d failures\n", ran, failures);
    return failures ? 1 : 0;
}
