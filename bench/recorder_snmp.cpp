// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder as an AgentX subagent of a real snmpd (Debian's snmpd, snmp and snmptrapd), with
// meter simulators on pseudo-terminals, everything on loopback in a temporary folder:
//   - snmpwalk of the meter table of four recorders against the same walk of snmpd's own system
//     group: wall time, medians of 21 runs each;
//   - how old the reading snmpget sees is, against the meter's polling period (a reading's
//     change is visible within one period when the age stays below it);
//   - from an alarm's transition, as the recorder says it on its output, to the notification at
//     snmptrapd's output: median of 20 (a meter that falls silent and answers again, so its
//     "meter lost" alarm is raised and cleared); both pipes add the same little;
//   - the CPU of an idle recorder with --snmp, and of one without.
//
// Run (from the repository root; the seconds of the CPU measurement are the first argument,
// default 60):
// clang-format off
//   cmake --build build --target bench_recorder_snmp vovaze-recorder zuz-sim && build/bench/bench_recorder_snmp 60
// clang-format on
//
// Targets: walk at most twice the system group's; age below one polling period; notification
// within 100 ms (median); at most 0.5 % of a core with --snmp.
#include "ProcessFigures.h"

#include "alarms/AlarmSettings.h"
#include "platform/ProcessClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QTemporaryDir* g_home = nullptr;

QString Home(const QString& name = {}) {
    return name.isEmpty() ? g_home->path() : g_home->filePath(name);
}

void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

quint16 FreeUdpPort() {
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

QProcessEnvironment Environment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Home(QStringLiteral("data")));
    environment.insert(QStringLiteral("SNMP_PERSISTENT_DIR"), Home(QStringLiteral("persist")));
    environment.insert(QStringLiteral("SNMPCONFPATH"), Home(QStringLiteral("tools")));
    environment.insert(QStringLiteral("MIBS"), QString());
    environment.insert(QStringLiteral("MIBDIRS"), Home(QStringLiteral("tools")));
    return environment;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A process whose output is watched line by line, each line with the moment it arrived.
class Watched {
public:
    Watched() {
        m_process.setProcessEnvironment(Environment());
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            m_pending += m_process.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = m_pending.indexOf('\n')) >= 0) {
                m_lines.push_back({now, m_pending.left(end)});
                m_pending.remove(0, end + 1);
            }
        });
    }
    ~Watched() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    void Start(const QString& program, const QStringList& arguments) {
        m_process.start(program, arguments);
        m_process.waitForStarted();
    }

    bool WaitFor(const QByteArray& text, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            for (const auto& line : m_lines) {
                if (line.second.contains(text)) {
                    return true;
                }
            }
            Pump(20);
        }
        return false;
    }

    const std::vector<std::pair<qint64, QByteArray>>& Lines() const { return m_lines; }
    qint64 Pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_pending;
    std::vector<std::pair<qint64, QByteArray>> m_lines;
};

QByteArray Snmp(const QString& program, const QStringList& arguments, double* ms = nullptr) {
    QProcess process;
    process.setProcessEnvironment(Environment());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (ms != nullptr) {
        *ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    if (qEnvironmentVariableIsSet("BENCH_DEBUG")) {
        std::fprintf(stderr, "%s: %d %s\n", qPrintable(arguments.join(' ')), process.exitCode(),
                     process.readAllStandardError().constData());
    }
    return process.readAllStandardOutput();
}

// A recorder of COM<com> with its simulator.
struct Meter {
    Watched simulator;
    Watched recorder;
};

std::unique_ptr<Meter> StartMeter(int com, const QStringList& simulator, bool snmp,
                                  const QString& socket, const QString& alarms) {
    auto meter = std::make_unique<Meter>();
    QStringList simArguments = simulator;
    simArguments << QStringLiteral("--com") << QString::number(com)
                 << QStringLiteral("--end-with-parent");
    meter->simulator.Start(QStringLiteral(ZUZ_SIM_PROGRAM), simArguments);
    meter->simulator.WaitFor("device: ", 20000);
    QStringList arguments = {QStringLiteral("--com"),      QString::number(com),
                             QStringLiteral("--logs"),     Home(QStringLiteral("logs%1").arg(com)),
                             QStringLiteral("--listen"),   QStringLiteral("none"),
                             QStringLiteral("--interval"), QStringLiteral("0"),
                             QStringLiteral("--alarms"),   alarms};
    if (snmp) {
        arguments << QStringLiteral("--snmp") << QStringLiteral("--snmp-socket") << socket;
    }
    meter->recorder.Start(QStringLiteral(VOVAZE_RECORDER_PROGRAM), arguments);
    return meter;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 60;
    QTemporaryDir home;
    g_home = &home;
    QDir().mkpath(Home(QStringLiteral("persist")));
    QDir().mkpath(Home(QStringLiteral("tools")));

    // Only the meter-lost alarm, raised at once, cleared at once.
    const QString alarms = Home(QStringLiteral("alarms.ini"));
    {
        AlarmSettings settings;
        for (AlarmQuantity quantity : kAlarmQuantities) {
            AlarmLimit limit = settings.Limit(quantity);
            limit.enabled = quantity == AlarmQuantity::MeterLost;
            limit.delaySeconds = 0;
            settings.SetLimit(quantity, limit);
        }
        settings.Save(alarms);
    }

    const quint16 port = FreeUdpPort();
    const quint16 trapPort = FreeUdpPort();
    const QString socket = Home(QStringLiteral("agentx"));
    const QString target = QStringLiteral("127.0.0.1:%1").arg(port);
    {
        QFile conf(Home(QStringLiteral("snmpd.conf")));
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("master agentx\nagentXSocket %1\nagentaddress udp:%2\n"
                                  "rocommunity bench 127.0.0.1\ntrap2sink 127.0.0.1:%3 bench\n")
                       .arg(socket, target)
                       .arg(trapPort)
                       .toUtf8());
        QFile trapConf(Home(QStringLiteral("snmptrapd.conf")));
        trapConf.open(QIODevice::WriteOnly);
        trapConf.write("disableAuthorization yes\n");
    }
    // Its output to a file: a pipe nobody reads while a walk runs would stop it.
    QProcess snmpd;
    snmpd.setProcessEnvironment(Environment());
    snmpd.setStandardOutputFile(Home(QStringLiteral("snmpd.out")));
    snmpd.setStandardErrorFile(Home(QStringLiteral("snmpd.out")));
    snmpd.start(QStringLiteral("snmpd"),
                {QStringLiteral("-f"), QStringLiteral("-Lo"), QStringLiteral("-C"),
                 QStringLiteral("-c"), Home(QStringLiteral("snmpd.conf"))});
    Watched trapd;
    trapd.Start(QStringLiteral("stdbuf"),
                {QStringLiteral("-oL"), QStringLiteral("snmptrapd"), QStringLiteral("-f"),
                 QStringLiteral("-Lo"), QStringLiteral("-C"), QStringLiteral("-c"),
                 Home(QStringLiteral("snmptrapd.conf")), QStringLiteral("-On"),
                 QStringLiteral("udp:127.0.0.1:%1").arg(trapPort)});
    const QStringList v2c = {QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("bench"),
                             QStringLiteral("-On"), target};
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        QStringList arguments = v2c;
        up = !Snmp(QStringLiteral("snmpget"), arguments << QStringLiteral("1.3.6.1.2.1.1.3.0"))
                  .isEmpty();
    }
    if (!up || !trapd.WaitFor("NET-SNMP version", 20000)) {
        std::fprintf(stderr, "snmpd or snmptrapd did not start (Debian snmpd, snmptrapd)\n");
        return 1;
    }

    // Four meters in the table; the first drifts and has noise, so its readings change.
    std::vector<std::unique_ptr<Meter>> meters;
    for (int com = 1; com <= 4; ++com) {
        meters.push_back(StartMeter(
            com,
            com == 1 ? QStringList{}
                     : QStringList{QStringLiteral("--steady"), QStringLiteral("--forward"),
                                   QString::number(10 * com)},
            true, socket, alarms));
    }
    for (auto& meter : meters) {
        meter->recorder.WaitFor("meter present", 30000);
    }
    Pump(3000);

    // The walks.
    std::vector<double> table;
    std::vector<double> system;
    qsizetype tableLines = 0;
    qsizetype systemLines = 0;
    for (int i = 0; i < 21; ++i) {
        double ms = 0;
        QStringList arguments = v2c;
        tableLines =
            Snmp(QStringLiteral("snmpwalk"), arguments << QStringLiteral("1.3.6.1.3.7300.1.1"), &ms)
                .count('\n');
        table.push_back(ms);
        arguments = v2c;
        systemLines =
            Snmp(QStringLiteral("snmpwalk"), arguments << QStringLiteral("1.3.6.1.2.1.1"), &ms)
                .count('\n');
        system.push_back(ms);
    }
    std::printf(
        "snmpwalk of the meter table of 4 recorders (%lld values): median %.1f ms; of "
        "snmpd's system group (%lld values): %.1f ms; ratio %.2f (target at most 2)\n",
        static_cast<long long>(tableLines), Median(table), static_cast<long long>(systemLines),
        Median(system), Median(table) / Median(system));

    // The age of the reading snmpget sees, against the polling period.
    std::vector<double> ages;
    std::vector<qint64> readingTimes;
    const QRegularExpression hex(QStringLiteral("([0-9A-Fa-f]{2})"));
    for (int i = 0; i < 40; ++i) {
        QStringList arguments = v2c;
        arguments << QStringLiteral("-Oqvx") << QStringLiteral("1.3.6.1.3.7300.1.1.1.11.1");
        const QByteArray out = Snmp(QStringLiteral("snmpget"), arguments);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        std::vector<int> bytes;
        for (auto it = hex.globalMatch(QString::fromLatin1(out)); it.hasNext();) {
            bytes.push_back(it.next().captured(1).toInt(nullptr, 16));
        }
        if (bytes.size() >= 8) {
            const QDateTime t(QDate(bytes[0] * 256 + bytes[1], bytes[2], bytes[3]),
                              QTime(bytes[4], bytes[5], bytes[6], bytes[7] * 100), Qt::UTC);
            // The octets keep tenths: the reading may be up to 100 ms younger.
            ages.push_back(static_cast<double>(now - t.toMSecsSinceEpoch()) - 50.0);
            readingTimes.push_back(t.toMSecsSinceEpoch());
        }
        Pump(137);
    }
    std::sort(readingTimes.begin(), readingTimes.end());
    readingTimes.erase(std::unique(readingTimes.begin(), readingTimes.end()), readingTimes.end());
    std::vector<double> periods;
    for (std::size_t i = 1; i < readingTimes.size(); ++i) {
        periods.push_back(static_cast<double>(readingTimes[i] - readingTimes[i - 1]));
    }
    std::printf(
        "age of the reading snmpget sees: median %.0f ms, largest %.0f ms, over %zu gets; "
        "the meter's readings come every %.0f ms (median): a change is visible within "
        "one period when the largest age stays below it\n",
        Median(ages), ages.empty() ? 0.0 : *std::max_element(ages.begin(), ages.end()), ages.size(),
        Median(periods));

    // Notifications: a fifth meter falls silent for 3 s every 6 s.
    auto silent =
        StartMeter(5,
                   {QStringLiteral("--steady"), QStringLiteral("--silent-after"),
                    QStringLiteral("3"), QStringLiteral("--silent-for"), QStringLiteral("3"),
                    QStringLiteral("--silent-every"), QStringLiteral("6")},
                   true, socket, alarms);
    std::vector<double> delays;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 180000) {
        Pump(500);
        std::vector<qint64> transitions;
        for (const auto& line : silent->recorder.Lines()) {
            if (line.second.startsWith("alarm: meter_lost critical active_unacknowledged") ||
                line.second.startsWith("alarm: meter_lost critical cleared_unacknowledged")) {
                transitions.push_back(line.first);
            }
        }
        std::vector<qint64> traps;
        for (const auto& line : trapd.Lines()) {
            if ((line.second.contains("= OID: .1.3.6.1.3.7300.0.1") ||
                 line.second.contains("= OID: .1.3.6.1.3.7300.0.2")) &&
                line.second.contains(".1.3.6.1.3.7300.1.2.1.2.5.5 =")) {
                traps.push_back(line.first);
            }
        }
        const std::size_t n = std::min(transitions.size(), traps.size());
        if (n >= 20) {
            for (std::size_t i = 0; i < n; ++i) {
                delays.push_back(static_cast<double>(traps[i] - transitions[i]));
            }
            break;
        }
    }
    std::printf(
        "alarm transition to notification at snmptrapd: median %.0f ms, largest %.0f ms "
        "over %zu (target: median at most 100 ms)\n",
        Median(delays), delays.empty() ? 0.0 : *std::max_element(delays.begin(), delays.end()),
        delays.size());
    silent.reset();

    // CPU while idle: the first steady recorder with --snmp, and one more without.
    auto without = StartMeter(6, {QStringLiteral("--steady")}, false, socket, alarms);
    without->recorder.WaitFor("meter present", 30000);
    Pump(2000);
    const qint64 withPid = meters[1]->recorder.Pid();
    const qint64 withoutPid = without->recorder.Pid();
    const qint64 with0 = CpuTicks(withPid);
    const qint64 without0 = CpuTicks(withoutPid);
    QElapsedTimer idle;
    idle.start();
    Pump(seconds * 1000);
    const double elapsedS = static_cast<double>(idle.elapsed()) / 1000.0;
    const double tick = platform::CpuTicksPerSecond();
    std::printf(
        "idle recorder for %d s: %.3f %% of a core with --snmp, %.3f %% without "
        "(target at most 0.5 %%)\n",
        seconds, 100.0 * static_cast<double>(CpuTicks(withPid) - with0) / tick / elapsedS,
        100.0 * static_cast<double>(CpuTicks(withoutPid) - without0) / tick / elapsedS);
    meters.clear();
    without.reset();
    snmpd.terminate();
    snmpd.waitForFinished();
    return 0;
}
