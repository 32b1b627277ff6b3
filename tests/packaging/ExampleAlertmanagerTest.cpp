// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/EventWait.h"
#include "support/RequireProgram.h"
#include "support/StopProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

// Port 0 lets the system pick a free loopback port, and the port is released when the server goes
// out of scope; 0 means listening failed. The port is only free at this moment.
quint16 FreeLoopbackPort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// `program` with `arguments`: its exit code and its standard output.
std::pair<int, QByteArray> RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits kPatienceMs for the start and one minute for the exit. On either timeout the process
    // is stopped and -1 is returned with empty output, which callers treat like any failing exit
    // code.
    if (!process.waitForStarted(kPatienceMs) || !process.waitForFinished(60000)) {
        StopProcess(process);
        return {-1, {}};
    }
    return {process.exitCode(), process.readAllStandardOutput()};
}

// The example configuration in a real Alertmanager on loopback: while a meter is down, its own
// alarms of values and its missing readings are held back; another site's are not, nor is the
// alert that holds them back.
TEST(ExampleAlertmanager, meterDownHoldsBackThatMetersOtherAlertsOnly) {
    VOVAZE_REQUIRE_PROGRAMS("prometheus-alertmanager", "prometheus-alertmanager", "amtool");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(QStringLiteral(VOVAZE_ALERTMANAGER_CONFIG));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray config = source.readAll();
    // Nothing leaves the machine: the mail server and the webhook are closed ports on loopback.
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(FreeLoopbackPort());
    // Checked first because QByteArray::replace does nothing when the text is absent, which would
    // silently leave the real mail host in place.
    ASSERT_TRUE(config.contains("smtp_smarthost: mail.example.org:587"));
    config.replace("smtp_smarthost: mail.example.org:587", "smtp_smarthost: " + closed);
    // Dropping this line keeps the server from reading a file outside the temporary directory.
    config.replace("smtp_auth_password_file: /etc/prometheus/alertmanager-smtp-password\n", "");
    config.replace("http://127.0.0.1:5001/", "http://" + closed + '/');
    QFile copy(dir.filePath(QStringLiteral("alertmanager.yml")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(config);
    copy.close();

    const quint16 port = FreeLoopbackPort();
    ASSERT_NE(port, 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStandardPaths::findExecutable(QStringLiteral("prometheus-alertmanager")),
                 {QStringLiteral("--config.file=") + copy.fileName(),
                  QStringLiteral("--storage.path=") + dir.filePath(QStringLiteral("data")),
                  QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port),
                  QStringLiteral("--cluster.listen-address=")});
    ASSERT_TRUE(server.waitForStarted(kPatienceMs));
    const QString amtool = QStandardPaths::findExecutable(QStringLiteral("amtool"));

    struct Alert {
        const char* name;
        const char* instance;
        const char* severity;
        bool heldBack;
    };
    const Alert alerts[] = {
        {"VovazeMeterDown", "mast-5:9310", "critical", false},
        {"VovazeVswrCritical", "mast-5:9310", "critical", true},
        {"VovazeNoReadings", "mast-5:9310", "warning", true},
        {"VovazeVswrCritical", "mast-1:9310", "critical", false},
        {"VovazeNoReadings", "mast-2:9310", "warning", false},
        {"VovazeRecorderDown", "mast-3:9310", "critical", false},
    };
    // Polls until amtool can read the configuration back, or until the server exits. The assertion
    // below tells the two apart and prints the server's merged output.
    const bool ready = WaitUntil(
        [&] {
            return server.state() == QProcess::NotRunning ||
                   RunTool(amtool, {QStringLiteral("--alertmanager.url=") + url,
                                    QStringLiteral("config"), QStringLiteral("show")})
                           .first == 0;
        },
        60000);
    ASSERT_TRUE(ready && server.state() == QProcess::Running) << server.readAll().constData();
    for (const Alert& a : alerts) {
        const auto [code, output] = RunTool(
            amtool, {QStringLiteral("--alertmanager.url=") + url, QStringLiteral("alert"),
                     QStringLiteral("add"), QStringLiteral("alertname=") + a.name,
                     QStringLiteral("instance=") + a.instance,
                     QStringLiteral("severity=") + a.severity, QStringLiteral("job=vovaze")});
        // Exit code 0 only means the alert was accepted; whether it is held back is checked
        // further down.
        ASSERT_EQ(code, 0) << a.name << " " << a.instance;
    }

    // Which alerts are held back, by name and instance, once all six are in.
    std::map<std::string, bool> heldBack;
    // Holding back is worked out after the alerts arrive, so the API is polled with curl until all
    // six name-and-instance keys are present and the count held back matches the count expected.
    // The map is cleared each round, so no entry from an earlier round lingers.
    const bool seen = WaitUntil(
        [&] {
            heldBack.clear();
            const auto [code, body] =
                RunTool(QStringLiteral("curl"), {QStringLiteral("-sS"), url + "/api/v2/alerts"});
            for (const QJsonValue& alert : QJsonDocument::fromJson(body).array()) {
                const QJsonObject labels = alert[QStringLiteral("labels")].toObject();
                const std::string key =
                    labels[QStringLiteral("alertname")].toString().toStdString() + " " +
                    labels[QStringLiteral("instance")].toString().toStdString();
                // An alert counts as held back when its status.inhibitedBy array is non-empty.
                heldBack[key] = !alert[QStringLiteral("status")][QStringLiteral("inhibitedBy")]
                                     .toArray()
                                     .isEmpty();
            }
            std::size_t expectedHeld = 0;
            std::size_t held = 0;
            for (const Alert& a : alerts) {
                expectedHeld += a.heldBack ? 1 : 0;
            }
            for (const auto& [key, value] : heldBack) {
                held += value ? 1 : 0;
            }
            return heldBack.size() == std::size(alerts) && held == expectedHeld;
        },
        60000);
    // The output is read before the server is stopped, so a failed wait can still print it.
    const QByteArray log = server.readAll();
    StopProcess(server);
    EXPECT_TRUE(seen) << log.constData();
    // Matching counts alone could hide the wrong alert being held back, so each alert is checked
    // again by its own key.
    for (const Alert& a : alerts) {
        const std::string key = std::string(a.name) + " " + a.instance;
        ASSERT_EQ(heldBack.count(key), 1U) << key;
        EXPECT_EQ(heldBack[key], a.heldBack) << key;
    }
}

}  // namespace
