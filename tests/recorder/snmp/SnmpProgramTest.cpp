// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-recorder as an AgentX subagent of a real snmpd, against the meter simulator over a
// pseudo-terminal; read with Debian's snmpget, snmpwalk and snmptable, notifications heard by a
// real snmptrapd.

#include "../RecorderFixtures.h"
#include "SnmpServers.h"

#include "alarms/AlarmSettings.h"
#include "support/EventWait.h"
#include "support/RequireProgram.h"
#include "support/SimulatorProcess.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

using snmp_test::kLongWaitMs;
using snmp_test::Tool;
using snmp_test::Trap;
using snmp_test::V2c;

// Root of the subagent's OIDs. Every entry, column and notification below is built from it as a
// dotted string and compared as text against the keys that Varbinds makes.
const QString kModule = QStringLiteral("1.3.6.1.3.7300");
// Meter table rows are indexed by the COM number alone, so MeterColumn(2, 9) gives kMeterEntry
// followed by ".2.9".
const QString kMeterEntry = kModule + QStringLiteral(".1.1.1");
const QString kAlarmEntry = kModule + QStringLiteral(".1.2.1");
// Notification OIDs are compared with Trap::oid, which has its leading dot removed, just as these
// have none.
const QString kAlarmRaised = kModule + QStringLiteral(".0.1");
const QString kAlarmCleared = kModule + QStringLiteral(".0.2");
const QString kMeterLost = kModule + QStringLiteral(".0.3");

// Builds the numeric OID of one meter table cell; column 5 of COM 12 gives kMeterEntry followed by
// ".5.12". It has no leading dot, matching the keys Varbinds returns.
QString MeterColumn(int column, int com) {
    return QStringLiteral("%1.%2.%3").arg(kMeterEntry).arg(column).arg(com);
}

// The alarm table has a two-part index, COM number then quantity number, so AlarmColumn(7, 9, 1)
// ends in ".7.9.1".
QString AlarmColumn(int column, int com, int quantity) {
    return QStringLiteral("%1.%2.%3.%4").arg(kAlarmEntry).arg(column).arg(com).arg(quantity);
}

// One recorder with its simulator.
struct Meter {
    // COM port number given to both the simulator and the recorder; it is also the row index in
    // both tables.
    int com = 0;
    SimulatorProcess simulator;
    QProcess recorder;
    // Everything read from the recorder's standard output so far; it only grows.
    QByteArray output;
    QString base;

    // Drains pending output into `output` and returns the whole of it. Counts such as the number
    // of "SNMP: back with" lines therefore cover the entire run, not just the latest read.
    QByteArray Output() {
        output += recorder.readAllStandardOutput();
        return output;
    }
};

// Each test gets the home folder of RecorderHomeTest, a running snmptrapd and an snmpd that is
// placed but not started. Tests start the daemon themselves, so a recorder can start before any
// master exists.
class RecorderSnmpTest : public recorder_test::RecorderHomeTest {
protected:
    void SetUp() override {
        RecorderHomeTest::SetUp();
        // Skips the test when the tools are not installed; stdbuf is needed because TrapReceiver
        // runs snmptrapd line-buffered through it.
        VOVAZE_REQUIRE_PROGRAMS("snmpd, snmp, snmptrapd and coreutils", "snmpd", "snmptrapd",
                                "snmpget", "snmpwalk", "snmptable", "stdbuf");
        // The alarm file must exist before any recorder starts, since AddMeter passes its path.
        WriteAlarms();
        // Placing fixes the socket path and UDP port now, so a recorder can be pointed at the
        // socket before snmpd runs.
        m_daemon.Place(m_home.path());
        // The trap receiver comes first because Daemon::Start needs its port for the trap sink.
        ASSERT_TRUE(m_traps.Start(m_home.path())) << m_traps.Output().constData();
    }

    // Recorders and simulators are stopped before snmpd.
    void TearDown() override {
        for (auto& meter : m_meters) {
            StopProcess(meter->recorder);
            meter->simulator.Stop();
        }
        m_daemon.Stop();
    }

    // VSWR warns at 1.5 and is critical at 2; a lost meter raises its alarm after a second.
    void WriteAlarms() {
        // Every quantity is disabled first, so only the two alarms set below can raise anything
        // and the awaited notifications are predictable.
        AlarmSettings settings;
        for (AlarmQuantity quantity : kAlarmQuantities) {
            AlarmLimit limit = settings.Limit(quantity);
            limit.enabled = false;
            settings.SetLimit(quantity, limit);
        }
        AlarmLimit vswr = settings.Limit(AlarmQuantity::VswrHigh);
        vswr.enabled = true;
        vswr.warning = 1.5;
        vswr.critical = 2.0;
        // With a one-second delay, the VSWR of 2.5 in the alarm tests is raised soon after the
        // first readings.
        vswr.delaySeconds = 1;
        settings.SetLimit(AlarmQuantity::VswrHigh, vswr);
        AlarmLimit lost = settings.Limit(AlarmQuantity::MeterLost);
        lost.enabled = true;
        lost.delaySeconds = 1;
        settings.SetLimit(AlarmQuantity::MeterLost, lost);
        // Saved inside the test's home, so each test has its own file.
        m_alarms = m_home.filePath(QStringLiteral("alarms.ini"));
        ASSERT_TRUE(settings.Save(m_alarms));
    }

    // Points snmpd's notifications at the fixture's trap receiver.
    void StartDaemon() { ASSERT_TRUE(m_daemon.Start(m_home.path(), m_traps.Port())); }

    // Starts a simulator on `com`, always adding --steady to the given options, then a recorder on
    // the same port with SNMP on and the daemon's socket. Each Meter sits in a unique_ptr, so the
    // returned reference stays valid as m_meters grows, until m_meters is cleared.
    Meter& AddMeter(int com, QStringList simulator) {
        m_meters.push_back(std::make_unique<Meter>());
        Meter& meter = *m_meters.back();
        meter.com = com;
        simulator << QStringLiteral("--steady");
        meter.simulator.Start(QStringLiteral(ZUZ_SIM_PROGRAM), com, m_home.path(), simulator);
        // StartRecorderIn gives the base that API URLs are built on; an empty one is taken as a
        // recorder that did not come up.
        meter.base = StartRecorderIn(
            meter.recorder, meter.output, QStringLiteral(VOVAZE_RECORDER_PROGRAM),
            {QStringLiteral("--com"), QString::number(com), QStringLiteral("--alarms"), m_alarms,
             QStringLiteral("--snmp"), QStringLiteral("--snmp-socket"), m_daemon.Socket()});
        EXPECT_FALSE(meter.base.isEmpty());
        return meter;
    }

    // One snmpget of all `oids` over v2c. With -On the keys are numeric OIDs without the leading
    // dot, matching MeterColumn and AlarmColumn. An OID the agent lacks maps to the "No Such ..."
    // text that snmpget prints.
    QMap<QString, QString> Get(const QStringList& oids) {
        QStringList arguments = V2c(m_daemon.Port());
        arguments << QStringLiteral("-On") << oids;
        return snmp_test::Varbinds(Tool(m_home.path(), QStringLiteral("snmpget"), arguments).out,
                                   QStringLiteral("\n"));
    }

    // Same as Get, but for the whole subtree under `oid`.
    QMap<QString, QString> Walk(const QString& oid) {
        QStringList arguments = V2c(m_daemon.Port());
        arguments << QStringLiteral("-On") << oid;
        return snmp_test::Varbinds(Tool(m_home.path(), QStringLiteral("snmpwalk"), arguments).out,
                                   QStringLiteral("\n"));
    }

    // The row of `com` counts as registered once its column 2 reads "COM<com>", such as "COM9".
    // Before that the value is missing or a "No Such" message, and the comparison fails.
    bool RowThere(int com) {
        return Get({MeterColumn(2, com)}).value(MeterColumn(2, com)) ==
               QStringLiteral("COM%1").arg(com);
    }

    // Reads the recorder's JSON status from its HTTP API; empty or invalid JSON yields an empty
    // object.
    QJsonObject Status(Meter& meter) {
        return QJsonDocument::fromJson(recorder_test::Curl(meter.base + "/api/v1/status").body)
            .object();
    }

    snmp_test::Daemon m_daemon;
    snmp_test::TrapReceiver m_traps;
    std::vector<std::unique_ptr<Meter>> m_meters;
    QString m_alarms;
};

TEST_F(RecorderSnmpTest, walkAndTableGiveTheValuesTheApiGives) {
    StartDaemon();
    // Forward power 20 and VSWR 1.4, below the 1.5 warning, so no alarm should be raised in this
    // test.
    Meter& meter = AddMeter(9, {QStringLiteral("--forward"), QStringLiteral("20"),
                                QStringLiteral("--vswr"), QStringLiteral("1.4")});
    QJsonObject reading;
    // Waits for both sides, a reading in the API and the row in snmpd, so the values compared
    // below exist in both.
    ASSERT_TRUE(WaitUntil(
        [&] {
            reading = Status(meter)[QStringLiteral("lastReading")].toObject();
            return !reading.isEmpty() && RowThere(9);
        },
        kLongWaitMs))
        << meter.Output().constData();

    // Every reading of a steady simulator is the same, so the walk and the API agree exactly.
    const QMap<QString, QString> walk = Walk(kMeterEntry);
    // Each SNMP column is an integer: the API value times `scale`. VSWR 1.4 × 1e3 gives 1400, and
    // 20 W × 1e6 gives 20000000; the tolerance of 1 covers rounding.
    const struct {
        int column;
        const char* key;
        double scale;
    } numbers[] = {
        {5, "cfwdW", 1e6},      {6, "crflW", 1e6},    {7, "vswr", 1e3},
        {8, "returnLoss", 1e2}, {9, "matchPct", 1e2},
    };
    for (const auto& n : numbers) {
        const double api = reading[QLatin1String(n.key)].toDouble();
        ASSERT_TRUE(walk.contains(MeterColumn(n.column, 9))) << n.key;
        EXPECT_NEAR(walk.value(MeterColumn(n.column, 9)).toDouble(), api * n.scale, 1.0)
            << n.key << " " << api;
    }
    EXPECT_EQ(walk.value(MeterColumn(2, 9)), QStringLiteral("COM9"));
    // Columns 3, 4 and 10 are compared as the exact text the walk gives. Column 4 reads "1" while
    // the meter is present, and the snmptable check below finds "present".
    EXPECT_EQ(walk.value(MeterColumn(3, 9)), QStringLiteral("7310"));
    EXPECT_EQ(walk.value(MeterColumn(4, 9)), QStringLiteral("1"));
    EXPECT_EQ(walk.value(MeterColumn(10, 9)), QStringLiteral("0"));

    // The alarm table: limits in millionths, every alarm normal.
    const QMap<QString, QString> alarms = Walk(kAlarmEntry);
    // Quantity 1 is VSWR: its warning 1.5 and critical 2 in millionths give 1500000 and 2000000,
    // and column 6 reads 1 while normal.
    EXPECT_EQ(alarms.value(AlarmColumn(3, 9, 1)), QStringLiteral("1500000"));
    EXPECT_EQ(alarms.value(AlarmColumn(4, 9, 1)), QStringLiteral("2000000"));
    EXPECT_EQ(alarms.value(AlarmColumn(6, 9, 1)), QStringLiteral("1"));
    // For quantity 2, which WriteAlarms disabled, the test expects the smallest 32-bit signed
    // integer in column 4.
    EXPECT_EQ(alarms.value(AlarmColumn(4, 9, 2)), QStringLiteral("-2147483648"));

    // With the MIB loaded, as an operator reads it.
    QStringList arguments = V2c(m_daemon.Port());
    // -m loads VOVAZE-MIB from the MibPath folders so columns show by name; -Ci adds the index to
    // each row.
    arguments << QStringLiteral("-m") << QStringLiteral("VOVAZE-MIB") << QStringLiteral("-Ci")
              << QStringLiteral("VOVAZE-MIB::vovazeMeterTable");
    const snmp_test::ToolResult table = Tool(m_home.path(), QStringLiteral("snmptable"), arguments);
    ASSERT_EQ(table.exitCode, 0) << table.err.constData();
    const QString text = QString::fromUtf8(table.out);
    EXPECT_TRUE(text.contains(QStringLiteral("vovazeMeterForwardPower"))) << text.toStdString();
    // Takes the first line mentioning COM9; if there is none, the empty row fails the checks
    // below.
    const QString row = text.split(QLatin1Char('\n')).filter(QStringLiteral("COM9")).value(0);
    EXPECT_TRUE(row.contains(QStringLiteral("present"))) << text.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral(" 7310 "))) << text.toStdString();
    // The forward power is expected with six decimals and a W unit, so 20 gives "20.000000 W".
    EXPECT_TRUE(row.contains(
        QStringLiteral("%1 W").arg(reading[QStringLiteral("cfwdW")].toDouble(), 0, 'f', 6)))
        << text.toStdString();
}

TEST_F(RecorderSnmpTest, anAlarmIsRaisedAndClearedAtTheTrapReceiver) {
    StartDaemon();
    // VSWR 2.5 is above the critical limit of 2, so after the one-second delay a raised
    // notification with critical severity is expected.
    Meter& meter = AddMeter(9, {QStringLiteral("--vswr"), QStringLiteral("2.5")});
    Trap raised;
    ASSERT_TRUE(m_traps.WaitFor(kAlarmRaised, &raised))
        << meter.Output().constData() << m_traps.Output().constData();
    // Varbinds the raised notification must carry: the port name, quantity number 1, severity 3,
    // and the critical limit 2 in millionths.
    const struct {
        QString oid;
        QString value;
    } expected[] = {
        {MeterColumn(2, 9), QStringLiteral("COM9")},
        {AlarmColumn(2, 9, 1), QStringLiteral("1")},  // vswrHigh
        {AlarmColumn(5, 9, 1), QStringLiteral("3")},  // critical
        {AlarmColumn(8, 9, 1), QStringLiteral("2000000")},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(raised.values.value(e.oid), e.value) << e.oid.toStdString();
    }
    // The value in millionths: 2.5 gives 2500000, within 10000.
    EXPECT_NEAR(raised.values.value(AlarmColumn(7, 9, 1)).toDouble(), 2.5e6, 1e4);
    // The alarm table says the same.
    EXPECT_EQ(Get({AlarmColumn(6, 9, 1)}).value(AlarmColumn(6, 9, 1)), QStringLiteral("2"));

    // The meter on a matched load now: the same COM port, a new simulator.
    meter.simulator.Stop();
    // A new simulator on the same COM 9 with VSWR 1.1, below the 1.5 warning; the recorder is left
    // running and must read from it.
    meter.simulator.Start(
        QStringLiteral(ZUZ_SIM_PROGRAM), 9, m_home.path(),
        {QStringLiteral("--steady"), QStringLiteral("--vswr"), QStringLiteral("1.1")});
    Trap cleared;
    // The match keeps only a cleared notification for quantity 1, skipping clears of other
    // quantities.
    ASSERT_TRUE(m_traps.WaitFor(
        kAlarmCleared, &cleared,
        [](const Trap& t) { return t.values.value(AlarmColumn(2, 9, 1)) == QStringLiteral("1"); }))
        << meter.Output().constData() << m_traps.Output().constData();
    // The cleared notification still carries severity 3 in column 5.
    EXPECT_EQ(cleared.values.value(AlarmColumn(5, 9, 1)), QStringLiteral("3"));
    EXPECT_EQ(cleared.values.value(MeterColumn(2, 9)), QStringLiteral("COM9"));
}

TEST_F(RecorderSnmpTest, v3AuthPrivReadsAndAWrongKeyIsRefused) {
    StartDaemon();
    AddMeter(9, {});
    // The row must exist before the v3 reads; otherwise a failed read would not prove refusal.
    ASSERT_TRUE(WaitUntil([&] { return RowThere(9); }, kLongWaitMs));
    // An SNMPv3 authPriv get with SHA and AES as the user Daemon::Start creates. A one-second
    // timeout and no retries make the refused cases fail quickly.
    const auto v3 = [&](const QString& auth, const QString& priv) {
        return Tool(m_home.path(), QStringLiteral("snmpget"),
                    {QStringLiteral("-v3"),
                     QStringLiteral("-l"),
                     QStringLiteral("authPriv"),
                     QStringLiteral("-u"),
                     snmp_test::kUser,
                     QStringLiteral("-a"),
                     QStringLiteral("SHA"),
                     QStringLiteral("-A"),
                     auth,
                     QStringLiteral("-x"),
                     QStringLiteral("AES"),
                     QStringLiteral("-X"),
                     priv,
                     QStringLiteral("-t"),
                     QStringLiteral("1"),
                     QStringLiteral("-r"),
                     QStringLiteral("0"),
                     QStringLiteral("-On"),
                     QStringLiteral("127.0.0.1:%1").arg(m_daemon.Port()),
                     MeterColumn(2, 9)});
    };
    // The keys Daemon::Start configured, so this read must succeed and return the quoted port
    // name.
    const snmp_test::ToolResult good = v3(snmp_test::kAuthKey, snmp_test::kPrivKey);
    EXPECT_EQ(good.exitCode, 0) << good.err.constData();
    EXPECT_TRUE(good.out.contains("\"COM9\"")) << good.out.constData();

    const struct {
        const char* what;
        QString auth;
        QString priv;
    } wrong[] = {
        {"wrong authentication key", QStringLiteral("not-the-auth-key"), snmp_test::kPrivKey},
        {"wrong privacy key", snmp_test::kAuthKey, QStringLiteral("not-the-priv-key")},
    };
    // Each case changes only one key, so each key is shown to matter on its own: a non-zero exit
    // and no value.
    for (const auto& w : wrong) {
        const snmp_test::ToolResult refused = v3(w.auth, w.priv);
        EXPECT_NE(refused.exitCode, 0) << w.what;
        EXPECT_FALSE(refused.out.contains("COM9")) << w.what << refused.out.constData();
    }
}

TEST_F(RecorderSnmpTest, twoRecordersOnTwoPortsGiveTwoRows) {
    StartDaemon();
    // Two meters at 10 W and 30 W; in millionths, column 5 must read 10000000 and 30000000, which
    // tells the rows apart.
    AddMeter(9, {QStringLiteral("--forward"), QStringLiteral("10")});
    AddMeter(12, {QStringLiteral("--forward"), QStringLiteral("30")});
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QMap<QString, QString> power = Walk(kMeterEntry + QStringLiteral(".5"));
            return power.value(MeterColumn(5, 9)) == QStringLiteral("10000000") &&
                   power.value(MeterColumn(5, 12)) == QStringLiteral("30000000");
        },
        kLongWaitMs))
        << m_meters[0]->Output().constData() << m_meters[1]->Output().constData();
    // Exactly two entries in column 2, one per recorder, and none left over.
    const QMap<QString, QString> ports = Walk(kMeterEntry + QStringLiteral(".2"));
    EXPECT_EQ(ports.size(), 2);
    EXPECT_EQ(ports.value(MeterColumn(2, 9)), QStringLiteral("COM9"));
    EXPECT_EQ(ports.value(MeterColumn(2, 12)), QStringLiteral("COM12"));
    // Each recorder has the six alarms of its own meter.
    const QMap<QString, QString> quantities = Walk(kAlarmEntry + QStringLiteral(".2"));
    // Six alarm rows per meter and two meters give twelve. Column 2 holds the quantity number, so
    // quantity 6 of COM 12 reads 6.
    EXPECT_EQ(quantities.size(), 12);
    EXPECT_EQ(quantities.value(AlarmColumn(2, 12, 6)), QStringLiteral("6"));
}

// The time stamps of every line of the recordings in `folder`, in ms of the day.
std::vector<qint64> RecordedTimes(const QString& folder) {
    // Only lines starting with a date, a comma and a space, then hh:mm:ss.mmm and a comma, are
    // counted. For 01:02:03.456 the sum gives ((1·60+2)·60+3)·1000+456 = 3723456.
    std::vector<qint64> times;
    const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d, (\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3}),"));
    // Files are read in name order and their times appended in that order, which the caller's gap
    // check relies on.
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile file(QDir(folder).filePath(name));
        // An unreadable file is skipped rather than failing the test.
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Latin-1 is enough, since only ASCII digits and punctuation are matched.
            const QRegularExpressionMatch m = stamp.match(QString::fromLatin1(line));
            if (m.hasMatch()) {
                times.push_back(
                    ((m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60 +
                     m.captured(3).toLongLong()) *
                        1000 +
                    m.captured(4).toLongLong());
            }
        }
    }
    return times;
}

TEST_F(RecorderSnmpTest, aMasterStartedLateOrRestartedGetsTheRowWithoutAGapInTheRecording) {
    // The recorder comes first: the socket does not exist yet.
    Meter& meter = AddMeter(9, {});
    // The recorder must report that there is no master and keep running; only then is snmpd
    // started.
    ASSERT_TRUE(
        WaitUntil([&] { return meter.Output().contains("SNMP: no AgentX master"); }, kLongWaitMs))
        << meter.Output().constData();
    StartDaemon();
    ASSERT_TRUE(WaitUntil([&] { return RowThere(9); }, kLongWaitMs)) << meter.Output().constData();

    // A crash of snmpd and a new one on the same socket and port.
    m_daemon.Kill();
    // Kill gives the subagent no goodbye, so it must notice the loss on its own.
    ASSERT_TRUE(WaitUntil([&] { return meter.Output().contains("SNMP: lost the AgentX master"); },
                          kLongWaitMs))
        << meter.Output().constData();
    Idle(3000);  // several of the subagent's retries fail meanwhile
    // Same socket and UDP port as before, since Place keeps m_port and the socket path follows
    // m_home.
    StartDaemon();
    ASSERT_TRUE(WaitUntil([&] { return RowThere(9); }, kLongWaitMs)) << meter.Output().constData();
    // The reconnect message must appear exactly once, not once per failed retry.
    ASSERT_TRUE(
        WaitUntil([&] { return meter.Output().count("SNMP: back with") == 1; }, kLongWaitMs))
        << meter.Output().constData();

    // Each connection message is expected once over the whole run: the first failure, the
    // registration, the loss and the return, with the retries silent.
    const QByteArray said = meter.Output();
    EXPECT_EQ(said.count("SNMP: no AgentX master"), 1) << said.constData();
    EXPECT_EQ(said.count("SNMP: lost the AgentX master"), 1) << said.constData();
    EXPECT_EQ(said.count("SNMP: registered with"), 1) << said.constData();
    EXPECT_EQ(said.count("SNMP: back with"), 1) << said.constData();
    // The recorder must have stayed up through both outages.
    EXPECT_EQ(meter.recorder.state(), QProcess::Running);

    // Every reading is kept, about one a second: no hole anywhere, the outage included.
    StopProcess(meter.recorder);
    // m_logs is the recordings folder from RecorderHomeTest; the recorder is stopped first so its
    // files are complete.
    const std::vector<qint64> times = RecordedTimes(m_logs);
    // At least five readings, so the gap check has something to test.
    ASSERT_GE(times.size(), 5U);
    for (std::size_t i = 1; i < times.size(); ++i) {
        // With about one reading a second, consecutive stamps must be under 2 s apart; a pause
        // during the outage would show as a larger step.
        EXPECT_LT(times[i] - times[i - 1], 2000) << "line " << i;
    }
}

// Lines recorded so far in `folder`.
qsizetype RecordedLines(const QString& folder) {
    // Counts newline characters in every *.log file, so a last line without its newline is not
    // counted.
    qsizetype lines = 0;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            lines += file.readAll().count('\n');
        }
    }
    return lines;
}

TEST_F(RecorderSnmpTest, aMasterThatHangsUpOrNeverAnswersNeitherEndsNorStallsTheRecorder) {
    // Two cases: the listener aborts each connection at once, or holds it open without sending a
    // byte.
    const struct {
        const char* what;
        bool hangUp;  // else it keeps every connection open and says nothing
    } cases[] = {{"hangs up at once", true}, {"never answers", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Something listens on the socket, from a thread of its own so that no event loop stands
        // between.
        std::atomic<int> accepted{0};
        // Set by the test to end the listener loop. `accepted` and `listening` are read from the
        // test thread, so all three are atomics.
        std::atomic<bool> done{false};
        std::atomic<bool> listening{false};
        const QString path = m_daemon.Socket();
        // Copied so the lambda uses this case's value. The rest is captured by reference, which
        // holds because the thread is joined before those variables go out of scope.
        const bool hangUp = c.hangUp;
        std::unique_ptr<QThread> master(QThread::create([&, hangUp] {
            // The server and its sockets are made in the listener thread and need no event loop.
            // waitForNewConnection blocks for up to 50 ms at a time, letting the loop see `done`.
            QLocalServer server;
            QLocalServer::removeServer(path);  // what the snmpd of the case before left
            // If listen fails, the loop never runs and the thread ends; the test then fails at
            // ASSERT_TRUE(listening).
            listening = server.listen(path);
            // Owns every accepted socket, keeping the held-open ones alive until the thread ends.
            std::vector<std::unique_ptr<QLocalSocket>> held;
            while (listening && !done) {
                if (server.waitForNewConnection(50)) {
                    while (QLocalSocket* connection = server.nextPendingConnection()) {
                        ++accepted;
                        held.emplace_back(connection);
                        if (hangUp) {
                            connection->abort();
                        }
                    }
                }
            }
        }));
        master->start();
        Meter& meter = AddMeter(9, {});
        // A master that hangs up must see at least four attempts, showing that the recorder keeps
        // retrying; a silent one needs only one connection. The result is checked after the thread
        // is joined.
        const bool tried = WaitUntil([&] { return accepted >= (hangUp ? 4 : 1); }, kLongWaitMs);
        // Lines recorded across four idle seconds show whether recording goes on while the
        // subagent is stuck.
        const qsizetype before = RecordedLines(m_logs);
        Idle(4000);
        const qsizetype after = RecordedLines(m_logs);
        // Ends the listener within one 50 ms wait; the thread is joined before any assertion can
        // return early.
        done = true;
        master->wait();
        ASSERT_TRUE(listening);
        ASSERT_TRUE(tried) << meter.Output().constData();
        ASSERT_EQ(meter.recorder.state(), QProcess::Running) << meter.Output().constData();
        // A master that never answers holds the subagent's first try up for a few seconds.
        EXPECT_TRUE(WaitUntil([&] { return meter.Output().contains("SNMP: no AgentX master"); },
                              kLongWaitMs))
            << meter.Output().constData();
        // About a reading a second goes on being recorded meanwhile.
        EXPECT_GE(after - before, 2) << meter.Output().constData();

        // A real master in its place is joined.
        StartDaemon();
        ASSERT_TRUE(WaitUntil([&] { return RowThere(9); }, kLongWaitMs))
            << meter.Output().constData();
        // Still only one "no AgentX master" line after joining, so the refused or stuck tries did
        // not repeat it.
        EXPECT_EQ(meter.Output().count("SNMP: no AgentX master"), 1) << meter.Output().constData();
        // Everything is stopped and the meters cleared, so the next case starts with no recorder
        // and no snmpd, and TearDown finds m_meters empty.
        StopProcess(meter.recorder);
        meter.simulator.Stop();
        m_meters.clear();
        m_daemon.Stop();
    }
}

TEST_F(RecorderSnmpTest, anUnpluggedMeterIsLostItsValuesGoAndTheCentreIsTold) {
    StartDaemon();
    // The unplug options are passed to the simulator as they stand. The wait below first needs
    // column 5 to hold a value, so the row had readings before the loss.
    Meter& meter = AddMeter(9, {QStringLiteral("--unplug-after"), QStringLiteral("4"),
                                QStringLiteral("--unplug-for"), QStringLiteral("100000")});
    ASSERT_TRUE(WaitUntil(
        [&] { return !Get({MeterColumn(5, 9)}).value(MeterColumn(5, 9)).contains("No Such"); },
        kLongWaitMs))
        << meter.Output().constData();

    Trap lost;
    // Column 4 turns from 1 to 2 when the meter is lost.
    ASSERT_TRUE(m_traps.WaitFor(kMeterLost, &lost)) << meter.Output().constData();
    EXPECT_EQ(lost.values.value(MeterColumn(2, 9)), QStringLiteral("COM9"));
    EXPECT_EQ(lost.values.value(MeterColumn(4, 9)), QStringLiteral("2"));
    Trap alarm;
    // Matches the raised notification for quantity 5. Only VSWR, quantity 1, and meter loss are
    // enabled, so this is the loss alarm.
    ASSERT_TRUE(m_traps.WaitFor(
        kAlarmRaised, &alarm,
        [](const Trap& t) { return t.values.value(AlarmColumn(2, 9, 5)) == QStringLiteral("5"); }))
        << meter.Output().constData() << m_traps.Output().constData();
    // Its value column holds the smallest 32-bit signed integer, not a measured number.
    EXPECT_EQ(alarm.values.value(AlarmColumn(7, 9, 5)), QStringLiteral("-2147483648"));

    // After the loss, the measured columns 5 and 7 are gone, while column 11 stays.
    const QMap<QString, QString> now =
        Get({MeterColumn(4, 9), MeterColumn(5, 9), MeterColumn(7, 9), MeterColumn(11, 9)});
    EXPECT_EQ(now.value(MeterColumn(4, 9)), QStringLiteral("2"));
    EXPECT_TRUE(now.value(MeterColumn(5, 9)).contains(QStringLiteral("No Such Instance")))
        << now.value(MeterColumn(5, 9)).toStdString();
    EXPECT_TRUE(now.value(MeterColumn(7, 9)).contains(QStringLiteral("No Such Instance")));
    EXPECT_FALSE(now.value(MeterColumn(11, 9)).contains(QStringLiteral("No Such")))
        << "the time of the last reading stays";
}

TEST_F(RecorderSnmpTest, theExampleConfigurationServesTheCentreOverSnmpv3WithInforms) {
    QFile example(QStringLiteral(VOVAZE_SNMPD_EXAMPLE));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(example.readAll());
    // Captures the user name, authentication protocol and key, and privacy protocol and key from
    // the example's single-line createUser, so the read below uses the example's own user.
    const QRegularExpressionMatch user =
        QRegularExpression(
            QStringLiteral("^createUser (\\S+) (\\S+) \"([^\"]+)\" (\\S+) \"([^\"]+)\"$"),
            QRegularExpression::MultilineOption)
            .match(text);
    ASSERT_TRUE(user.hasMatch()) << text.toStdString();
    // Only the places change: the socket, the centre's address; and the test's own community,
    // by which the fixture knows the agent is up.
    ASSERT_TRUE(text.contains(QStringLiteral("/var/agentx/master")));
    // Both strings must really be in the example, so a changed example fails here instead of
    // running against the wrong places.
    ASSERT_TRUE(text.contains(QStringLiteral("192.0.2.10:162")));
    text.replace(QStringLiteral("/var/agentx/master"), m_daemon.Socket());
    snmp_test::TrapReceiver centre;
    // The same createUser line goes to snmptrapd, which needs that user to accept the example's
    // notifications.
    ASSERT_TRUE(centre.Start(m_home.path(), user.captured(0).toUtf8() + '\n'));
    text.replace(QStringLiteral("192.0.2.10:162"),
                 QStringLiteral("127.0.0.1:%1").arg(centre.Port()));
    // Daemon::StartWith decides the agent is up by a v2c get with kCommunity, so that community
    // must be added.
    text += QStringLiteral("\nrocommunity %1 127.0.0.1\n").arg(snmp_test::kCommunity);
    // StartWith appends the agentaddress line with the port chosen by Place in SetUp.
    ASSERT_TRUE(m_daemon.StartWith(text.toUtf8()));

    AddMeter(9, {QStringLiteral("--vswr"), QStringLiteral("2.5")});
    // VSWR 2.5, as in the alarm test, so a raised notification should reach the centre.
    ASSERT_TRUE(WaitUntil([&] { return RowThere(9); }, kLongWaitMs))
        << m_meters.back()->Output().constData();
    // Reads over v3 with the example's own credentials instead of the fixture's.
    const snmp_test::ToolResult read =
        Tool(m_home.path(), QStringLiteral("snmpget"),
             {QStringLiteral("-v3"), QStringLiteral("-l"), QStringLiteral("authPriv"),
              QStringLiteral("-u"), user.captured(1), QStringLiteral("-a"), user.captured(2),
              QStringLiteral("-A"), user.captured(3), QStringLiteral("-x"), user.captured(4),
              QStringLiteral("-X"), user.captured(5), QStringLiteral("-On"),
              QStringLiteral("127.0.0.1:%1").arg(m_daemon.Port()), MeterColumn(2, 9)});
    EXPECT_EQ(read.exitCode, 0) << read.err.constData();
    EXPECT_TRUE(read.out.contains("\"COM9\"")) << read.out.constData();

    Trap raised;
    EXPECT_TRUE(centre.WaitFor(kAlarmRaised, &raised)) << centre.Output().constData();
}

TEST_F(RecorderSnmpTest, aSocketPathThatIsNoSocketIsABadOption) {
    const QString file = m_home.filePath(QStringLiteral("file"));
    QFile regular(file);
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    const QString fifo = m_home.filePath(QStringLiteral("fifo"));
    // The FIFO comes from the mkfifo tool; if it fails, the test stops here.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    // One path for each kind the recorder must refuse, each with the text it must print.
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {file, "is a regular file, not a socket"},
        {fifo, "is a FIFO, not a socket"},
        {m_home.path(), "is a folder, not a socket"},
        {QStringLiteral("relative/agentx"), "is not an absolute path"},
    };
    for (const auto& c : cases) {
        QProcess recorder;
        // Merged channels, so the message is found whichever stream it goes to.
        recorder.setProcessChannelMode(QProcess::MergedChannels);
        recorder.start(QStringLiteral(VOVAZE_RECORDER_PROGRAM),
                       {QStringLiteral("--com"), QStringLiteral("9"), QStringLiteral("--snmp"),
                        QStringLiteral("--snmp-socket"), c.path, QStringLiteral("--listen"),
                        QStringLiteral("none")});
        // The recorder must exit on its own without any master, and with code 2.
        ASSERT_TRUE(recorder.waitForFinished(kLongWaitMs));
        const QByteArray said = recorder.readAll();
        EXPECT_EQ(recorder.exitCode(), 2) << c.message;
        EXPECT_TRUE(said.contains(c.message)) << said.constData();
    }
}

}  // namespace
