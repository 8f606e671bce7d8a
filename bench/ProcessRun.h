// Runs one of the command-line tools as a whole process for a benchmark, and tells its exit
// code and its peak memory (the largest resident set it had, as /usr/bin/time -v reports it).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <benchmark/benchmark.h>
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
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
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

// The benchmark's loop over whole runs of the tool: its peak memory and its own CPU time per
// run as counters (the benchmark's CPU column is only its waiting).
inline void Measure(benchmark::State& state, const QString& tool, const QStringList& arguments) {
    double peak = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const TRun run = Run(tool, arguments);
        if (run.ExitCode != 0) {
            state.SkipWithError((tool + QStringLiteral(" did not run")).toStdString().c_str());
            break;
        }
        peak = std::max(peak, run.PeakMiB);
        cpu += run.CpuMs;
    }
    state.counters["peak_MiB"] = peak;
    state.counters["tool_cpu_ms"] =
        state.iterations() ? cpu / static_cast<double>(state.iterations()) : 0.0;
}

} // namespace BenchProcess
