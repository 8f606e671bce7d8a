// Reading a PRD.INI whose recent-files section was edited to hold 1,600 entries in 5 MB: the
// list is read at every start.
#include "BenchMain.h"
#include "app/MRUList.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_LoadRecentFilesOf1600Keys(benchmark::State& state) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("PRD.INI"));
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write("[Printer]\nTopMarginNudge=0\n[MRU]\n");
        // Long paths make the file 5 MB: 1,600 keys of about 3,200 bytes each.
        const QByteArray folder = "/home/user/" + QByteArray(3150, 'd') + "/";
        for (int i = 0; i < 1600; ++i)
            f.write("F" + QByteArray::number(i) + "=" + folder + "BC" + QByteArray::number(i) +
                    ".PRD\n");
        f.write("[Personal]\nName=Someone\n");
    }
    for (auto _ : state) {
        TMRUFileList list;
        list.SetAutoSave(false);
        list.SetAutoSaveName(ini);
        list.SetAutoSaveKey(QStringLiteral("MRU"));
        list.LoadList();
        benchmark::DoNotOptimize(list.Count());
        state.counters["entries"] = list.Count();
    }
}
BENCHMARK(BM_LoadRecentFilesOf1600Keys)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
