#pragma once

#include <QFile>
#include <QtGlobal>

// The process's peak resident memory as Linux keeps it (VmHWM), for tests and benchmarks that
// bound what a transfer or a parser may hold.
namespace PeakMemory {

// In KiB; -1 when it cannot be read.
inline qint64 peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Starts the peak afresh from what is in use now; false when the kernel refused.
inline bool resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

}  // namespace PeakMemory
