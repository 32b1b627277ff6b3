// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a recording and then waits, never closing it, until the test kills the process.
// Usage: recording_writer_helper <base path> <samples> <configurations> [report]
// Reading i and configuration i are written in turn, configuration first.
// Like the program, it ignores the signal of the file-size limit at start.
// With "report" it stops at the first write that fails, prints how far it came and why, closes
// the recording and ends.
#include "support/RecordingFixture.h"

#include "platform/FileSizeSignal.h"
#include "recording/CLogFile.h"

#include <QString>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        return 2;
    }
    platform::FileSizeSignal::Ignore();
    const QString base = QString::fromLocal8Bit(argv[1]);
    const int samples = std::atoi(argv[2]);
    const int configs = std::atoi(argv[3]);
    const bool report = argc == 5 && std::strcmp(argv[4], "report") == 0;
    CLogFile* log = new CLogFile;  // deliberately never closed nor deleted
    if (!log->Open(base, true)) {
        std::puts("cannot open");
        return 1;
    }
    for (int i = 0; i < samples || i < configs; ++i) {
        bool ok = true;
        if (i < configs) {
            ok = log->WriteConfig(recording::MakeConfig(20080305, 36000000 + i * 1000, 579));
        }
        if (i < samples) {
            ok = ok && log->WriteSample(recording::MakeSample(i, 20080305, 36000000 + i * 1000));
        }
        if (!ok && report) {
            std::printf("failed at %d\nfile %s\nreason %s\n", i,
                        log->FailedFile().toLocal8Bit().constData(),
                        log->FailureReason().toLocal8Bit().constData());
            log->Close();
            return 0;
        }
    }
    if (report) {
        std::puts("all written");
        log->Close();
        return 0;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        QThread::sleep(1);
    }
}
