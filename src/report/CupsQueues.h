// What the CUPS scheduler tells about a print queue and its jobs, asked through libcups.
//
// Qt Print Support lists the queues but keeps back what printing needs besides: whether the
// queue's own filters make the copies of a job, and which job a document became. libcups is
// the library Qt's CUPS support already runs on; it is opened at run time, so a machine
// without CUPS simply has no queues to ask about.
#pragma once

#include <QList>
#include <QString>
#include <optional>

struct TCupsQueueInfo {
    QString Name;
    QString Info;         // the queue's description
    QString Location;
    QString MakeAndModel; // the driver
    QString DeviceUri;
    int State = 0;        // 3 idle, 4 processing, 5 stopped
    bool Accepting = true;
    unsigned Type = 0;    // the scheduler's printer-type bits
};

struct TCupsJob {
    int Id = 0;
    QString Queue;
    QString Title;
    int State = 0; // 3 pending ... 9 completed
};

namespace cups {

// Set in a queue's type when the device is trusted to make copies itself ("hardware copies");
// without it the scheduler's own filters repeat the pages.
constexpr unsigned PrinterCopies = 0x40;

// Whether libcups could be opened.
bool Available();
// The queue as the scheduler describes it; nothing when there is no such queue.
std::optional<TCupsQueueInfo> Queue(const QString& name);
// The jobs of this user on a queue, finished ones too, oldest first.
QList<TCupsJob> Jobs(const QString& queue);
// The highest job number of this user on the queue, 0 when there is none.
int LastJobId(const QString& queue);
// Whether the queue's filters make the copies of a job, so that asking for copies is safe.
// A queue that hands copies to its device may get none: cups-pdf, for one, writes a single copy.
bool QueueMakesCopies(const TCupsQueueInfo& queue);
// Readable state of a queue, for the printer setup dialog.
QString StateText(const TCupsQueueInfo& queue);

} // namespace cups
