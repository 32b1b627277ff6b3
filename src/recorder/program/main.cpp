// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-recorder: records the meter without a window and serves its readings over HTTP.
#include "platform/AppPaths.h"
#include "platform/FileSizeSignal.h"
#include "platform/LanguageSetting.h"
#include "platform/LocalClock.h"
#include "platform/RegularFile.h"
#include "platform/TerminationSignals.h"
#include "recorder/Recorder.h"
#include "recorder/RecorderOptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <utility>

namespace {

// Status 2 is for a command line, or a file it names, that cannot be used; 1 is for output that
// cannot be opened or a recorder that fails to start.
constexpr int kUsageError = 2;
constexpr int kFailed = 1;

// For tests only: VOVAZE_RECORDER_TEST_CLOCK="yyyy-MM-ddTHH:mm:ss" makes the local clock start
// there and run at the real rate, so a rotation can be seen without waiting for midnight.
QDateTime g_testClockStart;
QElapsedTimer g_testClockRun;

// The test start plus the real time elapsed since installation. A start of 23:59:50 read 15 s
// later gives 00:00:05 of the next day, so a daily rotation shows within seconds.
platform::LocalDateTime TestClockNow() {
    const QDateTime now = g_testClockStart.addMSecs(g_testClockRun.elapsed());
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(),   date.month(),  date.day(), time.hour(),
            time.minute(), time.second(), time.msec()};
}

// An unset or empty variable keeps the real clock and succeeds. Text that Qt::ISODate cannot read
// fails, and main then exits with the usage status.
bool InstallTestClock(QTextStream& err) {
    const QString text = qEnvironmentVariable("VOVAZE_RECORDER_TEST_CLOCK");
    if (text.isEmpty()) {
        return true;
    }
    g_testClockStart = QDateTime::fromString(text, Qt::ISODate);
    if (!g_testClockStart.isValid()) {
        err << "VOVAZE_RECORDER_TEST_CLOCK: \"" << text << "\" is not yyyy-MM-ddTHH:mm:ss\n";
        return false;
    }
    // The elapsed timer starts before the source is set, so the first reading of the clock never
    // meets an unstarted timer.
    g_testClockRun.start();
    platform::LocalClock::SetSource(&TestClockNow);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // A recording that reaches the file-size limit fails and is tried again, not the end.
    platform::FileSizeSignal::Ignore();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vovaze-recorder"));
    QFile outFile;
    QFile errFile;
    // Standard output and error are wrapped as QFile so QTextStream can write to them. If either
    // cannot be opened nothing can be said, and the program ends with 1.
    if (!outFile.open(stdout, QIODevice::WriteOnly) ||
        !errFile.open(stderr, QIODevice::WriteOnly)) {
        return kFailed;
    }
    QTextStream out(&outFile);
    QTextStream err(&errFile);

    RecorderOptions options;
    QString text;
    // Parse leaves in `text` the help text or the error to print; only Run goes on.
    switch (RecorderOptions::Parse(QCoreApplication::arguments(), &options, &text)) {
        case RecorderOptions::Outcome::Help:
            out << text;
            return 0;
        case RecorderOptions::Outcome::Version:
            out << "vovaze-recorder " << VOVAZE_VERSION << '\n';
            return 0;
        case RecorderOptions::Outcome::Error:
            err << "vovaze-recorder: " << text << "\nTry 'vovaze-recorder --help'.\n";
            return kUsageError;
        case RecorderOptions::Outcome::Run:
            break;
    }
    QByteArray token;
    // An unreadable token file is reported as a usage error before anything starts.
    if (!options.tokenFile.isEmpty()) {
        QString reason;
        if (!RecorderOptions::ReadToken(options.tokenFile, &token, &reason)) {
            err << "vovaze-recorder: --token-file " << options.tokenFile << ": " << reason << '\n';
            return kUsageError;
        }
    }
    // The MQTT block exists only when MQTT was chosen; the version named in discovery comes from
    // the build.
    if (options.mqtt) {
        options.mqtt->softwareVersion = QStringLiteral(VOVAZE_VERSION);
        QString reason;
        if (!options.mqtt->passwordFile.isEmpty() &&
            !RecorderOptions::ReadPassword(options.mqtt->passwordFile, &options.mqtt->password,
                                           &reason)) {
            err << "vovaze-recorder: --mqtt-password-file " << options.mqtt->passwordFile << ": "
                << reason << '\n';
            return kUsageError;
        }
        // Read by the TLS library when it connects; refused here, before recording starts,
        // when they cannot be (a FIFO would hold the connect for ever).
        const std::pair<const char*, QString> tlsFiles[] = {
            {"--mqtt-ca-file", options.mqtt->caFile},
            {"--mqtt-cert-file", options.mqtt->certFile},
            {"--mqtt-key-file", options.mqtt->keyFile}};
        // Each file is opened only to prove that it can be, and it is closed again when `file`
        // goes out of scope.
        for (const auto& [option, path] : tlsFiles) {
            QFile file;
            if (!path.isEmpty() && !platform::RegularFile::OpenForReading(file, path, &reason)) {
                err << "vovaze-recorder: " << option << ' ' << path << ": " << reason << '\n';
                return kUsageError;
            }
        }
    }
    if (!InstallTestClock(err)) {
        return kUsageError;
    }

    platform::TerminationSignals termination;
    const QString language = platform::LanguageSetting::ValueOf(
        platform::LanguageSetting::Requested(platform::AppPaths::ExecutableFolder()));
    Recorder recorder(options, token, language, out);
    // The signal's number is printed and flushed, and the recorder stops before the loop is asked
    // to end. quit only makes exec return.
    QObject::connect(&termination, &platform::TerminationSignals::Requested, &app, [&](int number) {
        out << "ending on signal " << number << '\n';
        out.flush();
        recorder.Stop();
        QCoreApplication::quit();
    });
    // A recorder that fails to start ends the program with 1 without entering the event loop.
    if (!recorder.Start()) {
        return kFailed;
    }
    const int code = QCoreApplication::exec();
    // Stop runs here as well when the loop ended without a signal. After a signal it has already
    // run once in the handler.
    recorder.Stop();
    return code;
}
