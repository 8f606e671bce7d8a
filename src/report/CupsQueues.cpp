// Queue and job look-ups on the CUPS scheduler, through libcups opened at run time.
#include "report/CupsQueues.h"

#include <QLibrary>
#include <algorithm>
#include <ctime>

namespace {

// libcups's public C structures, as its headers declare them (stable since CUPS 1.2).
struct cups_option_t {
    char* name;
    char* value;
};
struct cups_dest_t {
    char* name;
    char* instance;
    int is_default;
    int num_options;
    cups_option_t* options;
};
// jobs[i] steps by this structure's size, so every field stays in libcups's order even though only
// id, dest, title and state are read.
struct cups_job_t {
    int id;
    char* dest;
    char* title;
    char* user;
    char* format;
    int state;
    int size;
    int priority;
    time_t completed_time;
    time_t creation_time;
    time_t processing_time;
};
// Asks for finished jobs as well as active ones.
constexpr int CUPS_WHICHJOBS_ALL = -1;

using GetNamedDestFn = cups_dest_t* (*)(void* http, const char* name, const char* instance);
using GetOptionFn = const char* (*)(const char* name, int count, cups_option_t* options);
using FreeDestsFn = void (*)(int count, cups_dest_t* dests);
using GetJobs2Fn = int (*)(void* http, cups_job_t** jobs, const char* name, int myjobs,
                           int whichjobs);
using FreeJobsFn = void (*)(int count, cups_job_t* jobs);

// The function pointers are resolved once. ok is true only when the library loaded and all five
// symbols were found, and every lookup below checks ok first.
struct Library {
    GetNamedDestFn getNamedDest = nullptr;
    GetOptionFn getOption = nullptr;
    FreeDestsFn freeDests = nullptr;
    GetJobs2Fn getJobs2 = nullptr;
    FreeJobsFn freeJobs = nullptr;
    bool ok = false;

    Library() {
        // On Linux this looks for libcups.so.2. The resolved pointers stay usable after lib goes
        // out of scope, because destroying a QLibrary does not unload the library.
        QLibrary lib(QStringLiteral("cups"), 2);
        if (!lib.load()) return;
        getNamedDest = reinterpret_cast<GetNamedDestFn>(lib.resolve("cupsGetNamedDest"));
        getOption = reinterpret_cast<GetOptionFn>(lib.resolve("cupsGetOption"));
        freeDests = reinterpret_cast<FreeDestsFn>(lib.resolve("cupsFreeDests"));
        getJobs2 = reinterpret_cast<GetJobs2Fn>(lib.resolve("cupsGetJobs2"));
        freeJobs = reinterpret_cast<FreeJobsFn>(lib.resolve("cupsFreeJobs"));
        ok = getNamedDest && getOption && freeDests && getJobs2 && freeJobs;
    }
};

const Library& Cups() {
    // The library is loaded on the first call only; a function-local static is initialised once,
    // even when several threads make the first call at the same time.
    static const Library lib;
    return lib;
}

QString Text(const char* s) {
    // A null C string gives a null QString, so absent options read as empty.
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

namespace cups {

bool Available() {
    return Cups().ok;
}

std::optional<TCupsQueueInfo> Queue(const QString& name) {
    const Library& lib = Cups();
    if (!lib.ok || name.isEmpty()) return std::nullopt;
    const QByteArray utf8 = name.toUtf8();
    // A null connection makes libcups use its default connection to the scheduler.
    cups_dest_t* dest = lib.getNamedDest(nullptr, utf8.constData(), nullptr);
    if (!dest) return std::nullopt;
    auto option = [&](const char* key) {
        // This reads from the destination's option list, so every call must come before freeDests.
        return Text(lib.getOption(key, dest->num_options, dest->options));
    };
    TCupsQueueInfo info;
    info.Name = Text(dest->name);
    info.Info = option("printer-info");
    info.Location = option("printer-location");
    info.MakeAndModel = option("printer-make-and-model");
    info.DeviceUri = option("device-uri");
    // A missing or non-numeric state gives 0, which StateText shows as Unknown.
    info.State = option("printer-state").toInt();
    // Only the literal "false" clears this flag; a missing option counts as accepting.
    info.Accepting = option("printer-is-accepting-jobs") != QLatin1String("false");
    // A missing type gives 0, and QueueMakesCopies then reports true.
    info.Type = option("printer-type").toUInt();
    // Every string has been copied into a QString above, so the destination can be released here.
    lib.freeDests(1, dest);
    return info;
}

QList<TCupsJob> Jobs(const QString& queue) {
    QList<TCupsJob> out;
    const Library& lib = Cups();
    if (!lib.ok || queue.isEmpty()) return out;
    cups_job_t* jobs = nullptr;
    const QByteArray utf8 = queue.toUtf8();
    // Passing 1 for myjobs limits the list to this user's jobs. A count of zero or below leaves
    // the loop unrun.
    const int count = lib.getJobs2(nullptr, &jobs, utf8.constData(), 1, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i)
        out.append({jobs[i].id, Text(jobs[i].dest), Text(jobs[i].title), jobs[i].state});
    if (jobs) lib.freeJobs(count, jobs);
    // Sorting by id lets LastJobId simply take the last element.
    std::sort(out.begin(), out.end(),
              [](const TCupsJob& a, const TCupsJob& b) { return a.Id < b.Id; });
    return out;
}

int LastJobId(const QString& queue) {
    const QList<TCupsJob> jobs = Jobs(queue);
    // With jobs 12, 15 and 14 on the queue this returns 15.
    return jobs.isEmpty() ? 0 : jobs.last().Id;
}

bool QueueMakesCopies(const TCupsQueueInfo& queue) {
    // True when the PrinterCopies bit is clear: Type 0x40 gives false and 0x04 gives true.
    return !(queue.Type & PrinterCopies);
}

QString StateText(const TCupsQueueInfo& queue) {
    QString state;
    switch (queue.State) {
    case 3: state = QStringLiteral("Ready"); break;
    case 4: state = QStringLiteral("Printing"); break;
    case 5: state = QStringLiteral("Stopped"); break;
    default: state = QStringLiteral("Unknown"); break;
    }
    // A stopped queue that refuses jobs reads "Stopped, not accepting jobs".
    if (!queue.Accepting) state += QStringLiteral(", not accepting jobs");
    return state;
}

} // namespace cups
