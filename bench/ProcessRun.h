// Runs one of the command-line tools as a whole process for a benchmark, and tells its exit
// code and its peak memory (the largest resident set it had, as /usr/bin/time -v reports it).
#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace BenchProcess {

struct TRun {
    int ExitCode = -1;
    double PeakMiB = 0.0;
    double CpuMs = 0.0; // user and system time: what the process itself took of the machine
};

// The tool of that name beside the benchmark program, run with the arguments to its end.
inline TRun Run(const QString& tool, const QStringList& arguments) {
    const QByteArray program =
        (QCoreApplication::applicationDirPath() + QLatin1Char('/') + tool).toLocal8Bit();
    std::vector<QByteArray> args{program};
    for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    TRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.PeakMiB = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    run.CpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return run;
}

} // namespace BenchProcess
