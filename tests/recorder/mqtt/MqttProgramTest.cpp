// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-recorder against the meter simulator, publishing to a real mosquitto broker on a free
// loopback port, heard by the broker's own mosquitto_sub and mosquitto_pub.
#include "../RecorderFixtures.h"
#include "MqttBroker.h"
#include "support/CaseName.h"
#include "support/EventWait.h"
#include "support/RequireProgram.h"
#include "support/SimulatorProcess.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using mqtt_test::Broker;
using mqtt_test::FreeLoopbackPort;
using mqtt_test::Json;
using mqtt_test::Message;
using mqtt_test::Subscriber;
using recorder_test::kLongWaitMs;

// The same number goes to the simulator and to the recorder's --com, so the two meet on one port.
constexpr int kCom = 9;
// The simulator holds these values steady. The tests wait for a state whose vswr equals kVswr
// exactly.
constexpr double kForwardW = 100;
constexpr double kVswr = 1.5;
// Slashes in the prefix become underscores in the node id, so "test/meter" gives the node
// "test_meter" seen in the vswr config topic below.
const QString kPrefix = QStringLiteral("test/meter");

class RecorderMqttTest : public recorder_test::RecorderHomeTest {
protected:
    // Each test gets a broker on a free loopback port, configured and persisted in the test's home
    // folder.
    void SetUp() override {
        RecorderHomeTest::SetUp();
        VOVAZE_REQUIRE_PROGRAMS("mosquitto and mosquitto-clients", "mosquitto", "mosquitto_sub",
                                "mosquitto_pub", "stdbuf");
        // The port is free once FreeLoopbackPort's listening server is gone. Zero means no port
        // could be had.
        m_port = FreeLoopbackPort();
        ASSERT_NE(m_port, 0);
        ASSERT_TRUE(m_broker.Start(m_home.path(), m_port));
    }

    // The recorder is stopped first, while the simulator it reads and the broker it publishes to
    // are still running.
    void TearDown() override {
        StopProcess(m_recorder);
        m_simulator.Stop();
        m_broker.Stop();
    }

    // Steady readings at the forward power and VSWR the assertions compare against.
    void StartSimulator() {
        m_simulator.Start(
            QStringLiteral(ZUZ_SIM_PROGRAM), kCom, m_home.path(),
            {QStringLiteral("--steady"), QStringLiteral("--forward"), QString::number(kForwardW),
             QStringLiteral("--vswr"), QString::number(kVswr)});
    }

    // The caller's extra arguments come first, followed by the COM port and the MQTT options
    // pointing at this test's broker and prefix. An empty m_base means the recorder did not come
    // up; otherwise it is the base of the recorder's API URLs.
    void StartRecorder(QStringList arguments = {}) {
        arguments << QStringLiteral("--com") << QString::number(kCom) << QStringLiteral("--mqtt")
                  << QStringLiteral("mqtt://127.0.0.1:%1").arg(m_port)
                  << QStringLiteral("--mqtt-topic") << kPrefix << QStringLiteral("--mqtt-interval")
                  << QStringLiteral("0");
        m_base = StartRecorderIn(m_recorder, m_output, QStringLiteral(VOVAZE_RECORDER_PROGRAM),
                                 arguments);
        ASSERT_FALSE(m_base.isEmpty());
    }

    // readAllStandardOutput drains the pipe, so everything is kept in m_output. contains() and
    // count() then see the whole run, not just the latest chunk.
    QByteArray Output() {
        m_output += m_recorder.readAllStandardOutput();
        return m_output;
    }

    // The retained availability as a fresh subscriber finds it.
    QByteArray RetainedAvailability() {
        // -C 1 ends after one message and -W 30 gives up after 30 seconds. A subscriber that has
        // only just connected receives a message at once only if it was retained, so an empty
        // result means nothing is retained.
        QProcess sub;
        sub.start(QStringLiteral("mosquitto_sub"),
                  {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                   QString::number(m_port), QStringLiteral("-t"), kPrefix + "/availability",
                   QStringLiteral("-C"), QStringLiteral("1"), QStringLiteral("-W"),
                   QStringLiteral("30")});
        EXPECT_TRUE(sub.waitForFinished(kLongWaitMs));
        return sub.readAllStandardOutput().trimmed();
    }

    // Counts newline characters over all .log files in the log folder. The tests use the growth of
    // this count as proof that recording goes on.
    std::size_t RecordedLines() {
        std::size_t lines = 0;
        for (const QString& log : QDir(m_logs).entryList({QStringLiteral("*.log")}, QDir::Files)) {
            QFile file(QDir(m_logs).filePath(log));
            if (file.open(QIODevice::ReadOnly)) {
                lines += static_cast<std::size_t>(file.readAll().count('\n'));
            }
        }
        return lines;
    }

    quint16 m_port = 0;
    Broker m_broker;
    SimulatorProcess m_simulator;
    QProcess m_recorder;
    QByteArray m_output;
    QString m_base;
};

TEST_F(RecorderMqttTest, retainedDiscoveryStateAsTheApiShowsItAndOfflineOnAStop) {
    StartSimulator();
    StartRecorder();
    // Nothing in MQTT is checked before the recorder reports its connection.
    ASSERT_TRUE(WaitUntil([&] { return Output().contains("MQTT: connected"); }, kLongWaitMs))
        << m_output.constData();
    // Readings arrive once the configuration has, which names the sensor in the discovery.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Polls the recorder's API until the last reading shows the simulator's VSWR. Only
            // then has the configuration arrived that names the sensor in the discovery.
            const recorder_test::Reply status = recorder_test::Curl(m_base + "/api/v1/status");
            return Json(status.body)[QStringLiteral("lastReading")][QStringLiteral("vswr")]
                       .toDouble() == kVswr;
        },
        kLongWaitMs));

    // Subscribed only now: what arrives at once was retained.
    Subscriber discovery;
    // This subscriber connects after the discovery was published, so every config it receives now
    // must have come from the broker's retained store.
    discovery.Start(m_port, QStringLiteral("homeassistant/#"));
    const auto configs = [&] {
        std::vector<Message> found;
        for (const Message& m : discovery.Messages()) {
            if (m.topic.endsWith(QStringLiteral("/config"))) {
                found.push_back(m);
            }
        }
        return found;
    };
    // Seven configs make one full discovery: five sensors and two binary sensors.
    ASSERT_TRUE(WaitUntil([&] { return configs().size() >= 7; }, kLongWaitMs));
    std::vector<Message> first = configs();
    // Keeps only the first batch, so configs republished later are not counted. Within that batch,
    // the vswr config must then appear exactly once.
    first.resize(7);
    for (const Message& config : first) {
        SCOPED_TRACE(config.topic.toStdString());
        EXPECT_TRUE(config.retained);
        const QJsonObject o = Json(config.payload);
        EXPECT_FALSE(o[QStringLiteral("unique_id")].toString().isEmpty());
        EXPECT_FALSE(o[QStringLiteral("name")].toString().isEmpty());
        EXPECT_EQ(o[QStringLiteral("state_topic")].toString(), kPrefix + "/state");
        EXPECT_EQ(o[QStringLiteral("availability_topic")].toString(), kPrefix + "/availability");
        const QJsonObject device = o[QStringLiteral("device")].toObject();
        EXPECT_FALSE(device[QStringLiteral("identifiers")].toArray().isEmpty());
        EXPECT_TRUE(
            device[QStringLiteral("hw_version")].toString().contains(QStringLiteral("7310")))
            << config.payload.constData();
    }
    const QString vswrConfig = QStringLiteral("homeassistant/sensor/test_meter/vswr/config");
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [&](const Message& m) { return m.topic == vswrConfig; }),
              1);
    // The availability must also be retained as "online".
    EXPECT_EQ(RetainedAvailability(), "online");

    // The state carries the values the API shows.
    Subscriber state;
    // The state is not retained, so WaitFor waits for a fresh publication with the simulator's
    // VSWR.
    state.Start(m_port, kPrefix + QStringLiteral("/state"));
    const std::optional<Message> reading = state.WaitFor(kPrefix + "/state", [](const Message& m) {
        return Json(m.payload)[QStringLiteral("vswr")].toDouble() == kVswr;
    });
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->retained);
    const QJsonObject published = Json(reading->payload);
    const recorder_test::Reply status = recorder_test::Curl(m_base + "/api/v1/status");
    ASSERT_EQ(status.status, 200);
    const QJsonObject last = Json(status.body)[QStringLiteral("lastReading")].toObject();
    // Each value must equal the API's lastReading value. The isDouble check keeps two missing
    // keys, both read as 0, from passing as equal.
    for (const char* key : {"cfwdW", "crflW", "vswr", "returnLoss", "matchPct", "sensor"}) {
        EXPECT_EQ(published[QLatin1String(key)].toDouble(), last[QLatin1String(key)].toDouble())
            << key;
        EXPECT_TRUE(published[QLatin1String(key)].isDouble()) << key;
    }
    EXPECT_EQ(published[QStringLiteral("meter")].toString(), QStringLiteral("present"));
    EXPECT_TRUE(
        QDateTime::fromString(published[QStringLiteral("time")].toString(), Qt::ISODateWithMs)
            .isValid())
        << reading->payload.constData();

    // Home Assistant back: the discovery comes again, to a subscriber already there.
    const std::size_t before = configs().size();
    // Publishing "online" to the discovery status topic must make the recorder publish its
    // discovery again. The exit code 0 confirms that mosquitto_pub delivered it.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mosquitto_pub"),
                                {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("-p"), QString::number(m_port),
                                 QStringLiteral("-t"), QStringLiteral("homeassistant/status"),
                                 QStringLiteral("-m"), QStringLiteral("online")}),
              0);
    // The same subscriber must receive seven more configs on top of those it already counted.
    EXPECT_TRUE(WaitUntil([&] { return configs().size() >= before + 7; }, kLongWaitMs));

    // A clean stop says offline, and leaves it retained.
    Subscriber availability;
    availability.Start(m_port, kPrefix + QStringLiteral("/availability"));
    // Waiting for the retained "online" proves this subscriber is listening before the recorder is
    // stopped. Without it, the "offline" could be published before the subscription exists.
    ASSERT_TRUE(availability.WaitFor(kPrefix + "/availability",
                                     [](const Message& m) { return m.payload == "online"; }));
    ::kill(static_cast<pid_t>(m_recorder.processId()), SIGTERM);
    ASSERT_TRUE(m_recorder.waitForFinished(kLongWaitMs));
    EXPECT_EQ(m_recorder.exitCode(), 0);
    EXPECT_TRUE(availability.WaitFor(kPrefix + "/availability",
                                     [](const Message& m) { return m.payload == "offline"; }));
    EXPECT_EQ(RetainedAvailability(), "offline");
}

// Runs without a simulator, since only availability is checked.
TEST_F(RecorderMqttTest, killedRecorderIsReportedOfflineByItsLastWill) {
    StartRecorder();
    Subscriber availability;
    availability.Start(m_port, kPrefix + QStringLiteral("/availability"));
    ASSERT_TRUE(availability.WaitFor(kPrefix + "/availability",
                                     [](const Message& m) { return m.payload == "online"; }));
    ::kill(static_cast<pid_t>(m_recorder.processId()), SIGKILL);
    ASSERT_TRUE(m_recorder.waitForFinished(kLongWaitMs));
    EXPECT_TRUE(availability.WaitFor(kPrefix + "/availability",
                                     [](const Message& m) { return m.payload == "offline"; }));
    EXPECT_EQ(RetainedAvailability(), "offline");
}

// The broker goes away: the recording goes on, the alarms raised meanwhile are kept and arrive
// in order once the recorder has found the broker again by itself.
TEST_F(RecorderMqttTest, brokerBackAfterAnOutageGetsTheAlarmsInOrderAndTheRecordingGoesOn) {
    StartSimulator();
    StartRecorder();
    ASSERT_TRUE(WaitUntil([&] { return Output().contains("MQTT: connected"); }, kLongWaitMs))
        << m_output.constData();

    // The subscriber's session waits at the broker through its restart, so it misses no alarm
    // however soon the recorder finds the broker again.
    const QString subscriberId = QStringLiteral("vovaze-test-%1").arg(m_port);
    {
        // A persistent session for kPrefix/# is registered, and WaitListening confirms the broker
        // holds the subscription. The subscriber leaves at the end of the scope, and its session
        // waits at the broker.
        Subscriber early;
        early.Start(m_port, kPrefix + QStringLiteral("/#"), subscriberId);
        ASSERT_TRUE(early.WaitListening(m_port, kPrefix + QStringLiteral("/probe")));
    }
    // Stopping the broker must be noticed. The persistence set in the broker's config keeps the
    // subscriber's session for the restart.
    m_broker.Stop();
    ASSERT_TRUE(
        WaitUntil([&] { return Output().contains("MQTT: lost the connection"); }, kLongWaitMs))
        << m_output.constData();
    const std::size_t linesAtOutage = RecordedLines();
    // Four more recorded lines while the broker is down show that the recording keeps going.
    EXPECT_TRUE(WaitUntil([&] { return RecordedLines() >= linesAtOutage + 4; }, kLongWaitMs))
        << "the recording stood still while the broker was away";

    // The meter goes and comes back while the broker is away: two alarm changes.
    const QRegularExpression alarmLine(QStringLiteral("alarm: meter_lost \\S+ (\\S+)\n"));
    const auto alarmStates = [&] {
        QStringList states;
        auto it = alarmLine.globalMatch(QString::fromUtf8(Output()));
        while (it.hasNext()) {
            states << it.next().captured(1);
        }
        return states;
    };
    // Stopping the simulator loses the meter and must raise the first alarm change. Restarting it
    // must raise the second.
    m_simulator.Stop();
    ASSERT_TRUE(WaitUntil([&] { return alarmStates().size() >= 1; }, kLongWaitMs))
        << m_output.constData();
    StartSimulator();
    ASSERT_TRUE(WaitUntil([&] { return alarmStates().size() >= 2; }, kLongWaitMs))
        << m_output.constData();
    const QStringList raised = alarmStates();

    // The same folder and port, so the broker reloads its persisted sessions and the recorder can
    // find it at the old address.
    ASSERT_TRUE(m_broker.Start(m_home.path(), m_port));
    Subscriber subscriber;
    // Resuming the persisted session delivers the QoS 1 alarms the broker queued for it.
    subscriber.Start(m_port, kPrefix + QStringLiteral("/#"), subscriberId);
    ASSERT_TRUE(subscriber.WaitFor(kPrefix + "/availability", [](const Message& m) {
        return m.payload == "online";
    })) << Output().constData();
    QStringList arrived;
    // arrived is rebuilt on each poll because On returns every message so far. The result of the
    // wait is not checked here; a shortfall shows up in the comparison below with both lists.
    WaitUntil(
        [&] {
            arrived.clear();
            for (const Message& m : subscriber.On(kPrefix + "/alarm")) {
                const QJsonObject o = Json(m.payload);
                if (o[QStringLiteral("quantity")].toString() == QStringLiteral("meter_lost")) {
                    arrived << o[QStringLiteral("state")].toString();
                }
            }
            return arrived.size() >= raised.size();
        },
        kLongWaitMs);
    // The meter_lost states must arrive in the order the recorder logged them.
    EXPECT_EQ(arrived.join(QLatin1Char(',')).toStdString(),
              raised.join(QLatin1Char(',')).toStdString());
    EXPECT_TRUE(subscriber.WaitFor(kPrefix + "/state", [](const Message& m) {
        return Json(m.payload)[QStringLiteral("vswr")].toDouble() == kVswr;
    }));
    // The outage must be reported only once.
    EXPECT_EQ(Output().count("MQTT: lost the connection"), 1) << m_output.constData();
}

// --------------------------------------------------------------------------- TLS

// Runs `program` with `arguments`; true when it ended with 0.
bool RunTool(const QString& program, const QStringList& arguments) {
    // Both output channels are merged, so a failure report shows stdout and stderr together. A
    // timeout, a crash or a non-zero exit all count as failure.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(kLongWaitMs) &&
                       process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ended) {
        ADD_FAILURE() << program.toStdString() << ": " << process.readAll().constData();
    }
    return ended;
}

// A broker configured as the shipped example: it speaks only TLS, with a certificate of a
// certificate authority made here, and takes only the user "rec" with the password in the password
// file made by mosquitto_passwd.
class RecorderMqttTlsTest : public RecorderMqttTest {
protected:
    // Calls RecorderHomeTest::SetUp directly, which skips RecorderMqttTest::SetUp and its plain
    // broker. The only broker here is the TLS broker started at the end.
    void SetUp() override {
        recorder_test::RecorderHomeTest::SetUp();
        VOVAZE_REQUIRE_PROGRAMS("mosquitto, mosquitto-clients and openssl", "mosquitto",
                                "mosquitto_sub", "mosquitto_passwd", "openssl", "stdbuf");
        // "ca" signs the broker's and the recorder's certificates. "other-ca" exists so the
        // untrusted case can offer an authority that signed neither.
        ASSERT_TRUE(MakeAuthority(QStringLiteral("ca")));
        ASSERT_TRUE(MakeAuthority(QStringLiteral("other-ca")));
        const QString ext = File(QStringLiteral("server.ext"));
        QFile extFile(ext);
        ASSERT_TRUE(extFile.open(QIODevice::WriteOnly));
        extFile.write("subjectAltName=IP:127.0.0.1\n");
        extFile.close();
        // A new P-256 key without a passphrase (-nodes) and a signing request for the broker.
        ASSERT_TRUE(RunTool(
            QStringLiteral("openssl"),
            {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", File("broker.key"), "-out", File("server.csr"), "-subj", "/CN=127.0.0.1"}));
        // The broker's certificate, signed by "ca" for two days and carrying the extension file's
        // subjectAltName.
        ASSERT_TRUE(RunTool(QStringLiteral("openssl"),
                            {"x509", "-req", "-in", File("server.csr"), "-CA", File("ca.pem"),
                             "-CAkey", File("ca.key"), "-CAcreateserial", "-out",
                             File("broker.pem"), "-days", "2", "-extfile", ext}));
        // The recorder's own certificate, for a broker that asks for one.
        ASSERT_TRUE(RunTool(QStringLiteral("openssl"),
                            {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                             "-nodes", "-keyout", File("client.key"), "-out", File("client.csr"),
                             "-subj", "/CN=vovaze-recorder"}));
        // The client certificate is signed by the same "ca", which is the authority a broker with
        // require_certificate will check against.
        ASSERT_TRUE(
            RunTool(QStringLiteral("openssl"),
                    {"x509", "-req", "-in", File("client.csr"), "-CA", File("ca.pem"), "-CAkey",
                     File("ca.key"), "-CAcreateserial", "-out", File("client.pem"), "-days", "2"}));
        // -c creates the file and -b takes the password from the command line. The user is "rec".
        ASSERT_TRUE(RunTool(QStringLiteral("mosquitto_passwd"),
                            {"-c", "-b", File("passwords"), "rec", "right password"}));
        // The recorder reads its password from one of these files. "wrong-password" drives the
        // refused case.
        QFile password(File(QStringLiteral("password")));
        ASSERT_TRUE(password.open(QIODevice::WriteOnly));
        password.write("right password\n");
        password.close();
        QFile wrong(File(QStringLiteral("wrong-password")));
        ASSERT_TRUE(wrong.open(QIODevice::WriteOnly));
        wrong.write("wrong password\n");
        wrong.close();

        m_port = FreeLoopbackPort();
        ASSERT_NE(m_port, 0);
        // The example the package ships, its paths and port made the test's.
        QFile example(QStringLiteral(VOVAZE_MOSQUITTO_EXAMPLE));
        ASSERT_TRUE(example.open(QIODevice::ReadOnly));
        m_listener = example.readAll();
        QByteArray& listener = m_listener;
        // The example's port, certificate folder and password file path are replaced with the
        // test's own, and the listener is bound to loopback.
        listener.replace("listener 8883", "listener " + QByteArray::number(m_port) + " 127.0.0.1");
        listener.replace("/etc/mosquitto/certs/", m_home.path().toUtf8() + '/');
        listener.replace("/etc/mosquitto/vovaze.passwd", File("passwords").toUtf8());
        ASSERT_TRUE(m_broker.Start(m_home.path(), m_port, listener));
    }

    QString File(const QString& name) { return m_home.filePath(name); }
    QString File(const char* name) { return File(QString::fromLatin1(name)); }

    // A self-signed authority certificate and key, written as <name>.pem and <name>.key in the
    // home folder.
    bool MakeAuthority(const QString& name) {
        return RunTool(QStringLiteral("openssl"),
                       {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", File(name + ".key"), "-out", File(name + ".pem"),
                        "-days", "2", "-subj", "/CN=" + name});
    }

    // Kept so a test can restart the broker with extra lines appended.
    QByteArray m_listener;  // the broker's TLS listener, as the example makes it

    void StartTlsRecorder(const QString& authority, const QString& passwordFile,
                          const QStringList& more = {}) {
        // The mqtts scheme together with the CA file, user and password file. `more` is appended
        // after these.
        QStringList arguments = {"--com",
                                 QString::number(kCom),
                                 "--mqtt",
                                 QStringLiteral("mqtts://127.0.0.1:%1").arg(m_port),
                                 "--mqtt-topic",
                                 kPrefix,
                                 "--mqtt-ca-file",
                                 File(authority),
                                 "--mqtt-user",
                                 "rec",
                                 "--mqtt-password-file",
                                 File(passwordFile)};
        m_base = StartRecorderIn(m_recorder, m_output, QStringLiteral(VOVAZE_RECORDER_PROGRAM),
                                 arguments + more);
        ASSERT_FALSE(m_base.isEmpty());
    }
};

// A broker that asks each client for a certificate of its authority: refused without one, taken
// with the recorder's own.
TEST_F(RecorderMqttTlsTest, givesItsOwnCertificateToABrokerThatAsksForOne) {
    // The broker is restarted with require_certificate added to the same listener.
    m_broker.Stop();
    ASSERT_TRUE(m_broker.Start(m_home.path(), m_port, m_listener + "require_certificate true\n"));
    StartTlsRecorder(QStringLiteral("ca.pem"), QStringLiteral("password"));
    // Without a client certificate the connection must be refused. Clearing the output means the
    // check below sees only the second run.
    ASSERT_TRUE(WaitUntil([&] { return Output().contains("MQTT: cannot connect"); }, kLongWaitMs))
        << m_output.constData();
    StopProcess(m_recorder);
    m_output.clear();

    // The same recorder, now given the client certificate and key signed by "ca".
    StartTlsRecorder(QStringLiteral("ca.pem"), QStringLiteral("password"),
                     {QStringLiteral("--mqtt-cert-file"), File("client.pem"),
                      QStringLiteral("--mqtt-key-file"), File("client.key")});
    EXPECT_TRUE(WaitUntil([&] { return Output().contains("MQTT: connected"); }, kLongWaitMs))
        << m_output.constData();
}

TEST_F(RecorderMqttTlsTest, publishesOverTlsWithThePasswordFromItsFile) {
    StartTlsRecorder(QStringLiteral("ca.pem"), QStringLiteral("password"));
    QProcess sub;
    // A client with the right CA, user and password must receive the retained "online" within 60
    // seconds.
    sub.start(
        QStringLiteral("mosquitto_sub"),
        {"-h", "127.0.0.1", "-p", QString::number(m_port), "--cafile", File("ca.pem"), "-u", "rec",
         "-P", "right password", "-t", kPrefix + "/availability", "-C", "1", "-W", "60"});
    ASSERT_TRUE(sub.waitForFinished(kLongWaitMs));
    EXPECT_EQ(sub.readAllStandardOutput().trimmed(), "online") << Output().constData();
    EXPECT_TRUE(WaitUntil([&] { return Output().contains("MQTT: connected"); }, kLongWaitMs))
        << m_output.constData();
}

// saysWhy is a substring the recorder's output must contain for that refusal.
struct RefusedCase {
    std::string name;
    QString authority;
    QString passwordFile;
    QByteArray saysWhy;
};

class RecorderMqttRefusedTest : public RecorderMqttTlsTest,
                                public ::testing::WithParamInterface<RefusedCase> {};

// Refused, the recorder says why once and records on.
TEST_P(RecorderMqttRefusedTest, saysWhyOnceAndRecordsOn) {
    StartSimulator();
    StartTlsRecorder(GetParam().authority, GetParam().passwordFile);
    ASSERT_TRUE(WaitUntil([&] { return Output().contains("MQTT: cannot connect"); }, kLongWaitMs))
        << m_output.constData();
    // The reason must be in the output by the time the refusal is first reported.
    EXPECT_TRUE(m_output.contains(GetParam().saysWhy)) << m_output.constData();
    const std::size_t lines = RecordedLines();
    // Six more recorded lines show the recording goes on while the connection is refused.
    EXPECT_TRUE(WaitUntil([&] { return RecordedLines() >= lines + 6; }, kLongWaitMs));
    // Tried again meanwhile (after 1 s, 2 s, ...), told once.
    EXPECT_EQ(Output().count("MQTT: cannot connect"), 1) << m_output.constData();
    EXPECT_FALSE(m_output.contains("MQTT: connected")) << m_output.constData();
}

// A wrong password must be refused by the broker. An authority that did not sign the broker's
// certificate must fail the TLS handshake.
INSTANTIATE_TEST_SUITE_P(Table, RecorderMqttRefusedTest,
                         ::testing::Values(RefusedCase{"wrongPassword", "ca.pem", "wrong-password",
                                                       "not authori"},
                                           RefusedCase{"untrustedCertificate", "other-ca.pem",
                                                       "password", "TLS handshake failed"}),
                         CaseName());

}  // namespace
