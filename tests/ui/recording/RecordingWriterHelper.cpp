// Writes a recording and then waits, never closing it, until the test kills the process.
// Usage: recording_writer_helper <base path> <samples> <configurations>
#include "support/RecordingFixture.h"

#include "ui/recording/CLogFile.h"

#include <QString>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    const int samples = std::atoi(argv[2]);
    const int configs = std::atoi(argv[3]);
    CLogFile* log = new CLogFile;  // deliberately never closed nor deleted
    if (!log->Open(base, true)) {
        return 1;
    }
    for (int i = 0; i < samples; ++i) {
        if (i < configs) {
            log->WriteConfig(recording::MakeConfig(20080305, 36000000 + i * 1000, 579));
        }
        log->WriteSample(recording::MakeSample(i, 20080305, 36000000 + i * 1000));
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        QThread::sleep(1);
    }
}
