// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// A process's CPU time and memory as Linux tells them in /proc, read as text.

// utime + stime of a process, in clock ticks; 0 when it cannot be read.
inline qint64 CpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray text = stat.readAll();
    // The name in parentheses may hold spaces; the fields count from after its end.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// A field of /proc/<pid>/status given in kB ("VmRSS:", "VmHWM:"), in MB; 0 when it cannot be read.
inline double StatusMb(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// The peak resident memory of a process so far, in MB; 0 when it cannot be read.
inline double PeakRssMb(qint64 pid) {
    return StatusMb(pid, "VmHWM:");
}

// The resident memory of a process now, in MB; 0 when it cannot be read.
inline double RssMb(qint64 pid) {
    return StatusMb(pid, "VmRSS:");
}
