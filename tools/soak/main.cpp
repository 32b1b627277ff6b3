// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-soak: runs a meter session headless against the simulator with a mix of line faults for a
// given time, then compares what the simulator played with what the link saw.
#include "SoakObserver.h"

#include "platform/TerminationSignals.h"
#include "session/MeterSession.h"
#include "settings/SettingsRecord.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Resident memory of this process in kB, 0 where the system does not tell.
long long ResidentKb() {
    // On systems without /proc/self/status the open fails and the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // MultilineOption lets ^ match at the start of every line. A line "VmRSS:   51234 kB" gives
    // 51234.
    const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+)"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// The simulator's arguments for a fault mix. Silences and unplugs are spread so that they never
// overlap: a silence at 20 s into every minute, an unplug at 50 s.
QStringList FaultArguments(const QStringList& faults, QString* error) {
    // Each known fault adds its simulator flags. Empty names, as from a trailing comma, are
    // skipped. An unknown name sets *error and returns an empty list.
    QStringList arguments;
    for (const QString& fault : faults) {
        if (fault == QLatin1String("garbage")) {
            arguments << QStringLiteral("--garbage-every") << QStringLiteral("7");
        } else if (fault == QLatin1String("split")) {
            arguments << QStringLiteral("--split") << QStringLiteral("--split-pause")
                      << QStringLiteral("20");
        } else if (fault == QLatin1String("byte")) {
            arguments << QStringLiteral("--byte-by-byte") << QStringLiteral("--byte-gap")
                      << QStringLiteral("1");
        } else if (fault == QLatin1String("silence")) {
            // silent-every counts from the start of each silence, so silences run from 20 to 25 s,
            // 80 to 85 s, and so on, measured from the first command.
            arguments << QStringLiteral("--silent-after") << QStringLiteral("20")
                      << QStringLiteral("--silent-for") << QStringLiteral("5")
                      << QStringLiteral("--silent-every") << QStringLiteral("60");
        } else if (fault == QLatin1String("unplug")) {
            // unplug-every counts from the return, so 53 + 57 puts the next unplug at 110 s:
            // unplugs at 50 to 53 s, 110 to 113 s, and so on, clear of the silences.
            arguments << QStringLiteral("--unplug-after") << QStringLiteral("50")
                      << QStringLiteral("--unplug-for") << QStringLiteral("3")
                      << QStringLiteral("--unplug-every") << QStringLiteral("57");
        } else if (!fault.isEmpty()) {
            *error = QStringLiteral("unknown fault \"%1\"").arg(fault);
            return {};
        }
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the meter link against the meter simulator with a mix of faults and prints, at the "
        "end, readings sent and received, losses declared against silences and unplugs played, "
        "recoveries, and resident memory at start and end. Exit code 0 when every fault was "
        "declared once and recovered from."));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("How long to run (default 600)."),
                                           QStringLiteral("s"), QStringLiteral("600"));
    const QCommandLineOption faultsOption(
        QStringLiteral("faults"),
        QStringLiteral("Comma-separated mix of garbage, split, byte, silence, unplug "
                       "(default all but byte)."),
        QStringLiteral("list"), QStringLiteral("garbage,split,silence,unplug"));
    const QCommandLineOption simulatorOption(
        QStringLiteral("simulator"),
        QStringLiteral("The simulator program (default: zuz-sim beside this program)."),
        QStringLiteral("path"));
    parser.addOption(secondsOption);
    parser.addOption(faultsOption);
    parser.addOption(simulatorOption);
    parser.process(app);

    bool ok = false;
    // A value that is not a whole number, or is below 5, is a usage error with code 2.
    const int seconds = parser.value(secondsOption).toInt(&ok);
    if (!ok || seconds < 5) {
        std::fprintf(stderr, "vovaze-soak: --seconds takes a whole number of at least 5\n");
        return 2;
    }
    QString error;
    QStringList simulatorArguments =
        FaultArguments(parser.value(faultsOption).split(QLatin1Char(',')), &error);
    // The error string is checked rather than the list, because an empty list is also what a fault
    // mix such as "garbage" alone would not give but an empty --faults would.
    if (!error.isEmpty()) {
        std::fprintf(stderr, "vovaze-soak: %s\n", qPrintable(error));
        return 2;
    }
    const QString simulatorPath =
        parser.isSet(simulatorOption)
            ? parser.value(simulatorOption)
            : QCoreApplication::applicationDirPath() + QStringLiteral("/zuz-sim");

    // A private ports folder, so the run neither needs nor disturbs the user's COM numbers.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "vovaze-soak: no temporary folder\n");
        return 1;
    }
    // Set before the simulator starts, so the child process inherits it along with this process's
    // own session.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    constexpr short kPort = 42;
    // The same number goes to the simulator as --com and to the session as comPort, so the session
    // opens the alias the simulator makes. --end-with-parent is asked so the simulator goes when
    // this process does.
    simulatorArguments << QStringLiteral("--com") << QString::number(kPort)
                       << QStringLiteral("--end-with-parent");

    QProcess simulator;
    // The simulator's stderr passes straight through, while its stdout is captured for the device
    // and played lines.
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start(simulatorPath, simulatorArguments);
    QByteArray simulatorOutput;
    QElapsedTimer waited;
    waited.start();
    // Waits up to 10 s, in 100 ms steps, for the device line, and stops early if the simulator has
    // exited. What has been read so far is kept so the final parse sees all of stdout.
    while (!simulatorOutput.contains("device: ") && waited.elapsed() < 10000) {
        if (!simulator.waitForReadyRead(100) && simulator.state() == QProcess::NotRunning) {
            break;
        }
        simulatorOutput += simulator.readAllStandardOutput();
    }
    if (!simulatorOutput.contains("device: ")) {
        std::fprintf(stderr, "vovaze-soak: the simulator %s did not start\n",
                     qPrintable(simulatorPath));
        return 1;
    }

    SettingsRecord settings;
    settings.comPort = kPort;
    MeterSession session;
    session.Create(&settings);
    // The observer subscribes before Connect, so the first configuration and readings are counted.
    SoakObserver observer(session);
    try {
        session.Connect();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vovaze-soak: %s\n", e.what());
        return 1;
    }

    long long residentAtStart = 0;
    // The baseline is taken after start-up has settled. A run of under 10 s quits first and
    // reports 0 here.
    QTimer::singleShot(10000, &app, [&] { residentAtStart = ResidentKb(); });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, &app, [&] {
        std::printf("%lld readings, %lld losses, %lld recoveries\n",
                    static_cast<long long>(observer.Readings()),
                    static_cast<long long>(observer.LossEpisodes()),
                    static_cast<long long>(observer.Recoveries()));
        std::fflush(stdout);
    });
    progress.start(60000);
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::Requested, &app,
                     &QCoreApplication::quit);
    QCoreApplication::exec();
    const long long residentAtEnd = ResidentKb();

    session.Disconnect();
    // On Unix, terminate sends SIGTERM; the simulator's termination handler quits its loop and
    // prints the played line, which is collected once it has finished.
    simulator.terminate();
    simulator.waitForFinished(10000);
    simulatorOutput += simulator.readAllStandardOutput();
    const QRegularExpressionMatch played =
        QRegularExpression(QStringLiteral("played: readings (\\d+) silences (\\d+) unplugs (\\d+)"))
            .match(QString::fromLocal8Bit(simulatorOutput));
    // Without a played line all three counts are -1, and the verdict is then a mismatch, because
    // everyFaultDeclared requires the match.
    const long long sent = played.hasMatch() ? played.captured(1).toLongLong() : -1;
    const long long silences = played.hasMatch() ? played.captured(2).toLongLong() : -1;
    const long long unplugs = played.hasMatch() ? played.captured(3).toLongLong() : -1;

    std::printf("faults            %s\n", qPrintable(parser.value(faultsOption)));
    std::printf("run               %d s\n", seconds);
    std::printf("readings          sent %lld, received %lld\n", sent,
                static_cast<long long>(observer.Readings()));
    std::printf("faults played     silences %lld, unplugs %lld\n", silences, unplugs);
    std::printf("losses declared   %lld (in %lld messages)\n",
                static_cast<long long>(observer.LossEpisodes()),
                static_cast<long long>(observer.LossMessages()));
    std::printf("recoveries        %lld%s\n", static_cast<long long>(observer.Recoveries()),
                observer.IsLost() ? " (still lost at the end)" : "");
    std::printf("resident memory   %lld kB after 10 s, %lld kB at the end\n", residentAtStart,
                residentAtEnd);

    // Each silence and each unplug must give exactly one loss episode; 10 silences and 9 unplugs
    // need 19 episodes.
    const bool everyFaultDeclared =
        played.hasMatch() && observer.LossEpisodes() == silences + unplugs;
    // An episode still open at the end is not held against recoveries: 19 episodes with the last
    // one still lost need 18 recoveries.
    const bool everyLossRecovered =
        observer.Recoveries() == observer.LossEpisodes() - (observer.IsLost() ? 1 : 0);
    std::printf("verdict           %s\n", everyFaultDeclared && everyLossRecovered
                                              ? "every fault declared once and recovered"
                                              : "MISMATCH");
    return everyFaultDeclared && everyLossRecovered ? 0 : 1;
}
