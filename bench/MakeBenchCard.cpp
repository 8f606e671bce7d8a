// MakeBenchCard OUT.PRD OBJECTS [lines]: writes a generated card (BenchCards::WriteCard) for
// measuring whole processes by hand, e.g. /usr/bin/time -v build/prindle-print OUT.PRD.
#include "CardGenerator.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int objects = args.value(2).toInt(&ok);
    if (args.size() < 3 || args.size() > 4 || !ok || objects < 0 ||
        (args.size() == 4 && args[3] != QLatin1String("lines"))) {
        std::fputs("usage: MakeBenchCard OUT.PRD OBJECTS [lines]\n", stderr);
        return 2;
    }
    BenchCards::WriteCard(args[1], objects,
                          args.size() == 4 ? BenchCards::TMix::Lines : BenchCards::TMix::Mixed);
    return 0;
}
