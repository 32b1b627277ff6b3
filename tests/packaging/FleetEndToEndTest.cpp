// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fleet on loopback as an operator runs it: three sites (the meter simulator and a recorder
// each), a site Prometheus scraping the recorders, a central Prometheus federating it with the
// shipped alerting rules, an Alertmanager, and its webhook receiver in the test.
#include "support/EventWait.h"
#include "support/RequireProgram.h"

#include "fleet/FleetConfig.h"
#include "fleet/FleetRig.h"
#include "fleet/PrometheusApi.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>
#include <set>
#include <string>

namespace {

// Generous: six servers and three recorders on a loaded machine; these only end a wait.
constexpr int kStartMs = 60000;
constexpr int kAlertWaitMs = 240000;
constexpr int kSeriesWaitMs = 120000;

// The shipped rules with `for:` of seconds and a staleness of seconds instead of minutes. The
// staleness stays well above a scrape, a federation and an evaluation in a row.
constexpr int kStaleSeconds = 15;

QByteArray Read(const char* path) {
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A site whose antenna line is bad (VSWR 2.5), one whose meter falls silent after two seconds,
// and a normal one; scraped every second.
FleetRig::Plan ThreeSites() {
    const QString steady = QStringLiteral("--steady");
    FleetRig::Plan plan;
    plan.programs = {QStringLiteral(VOVAZE_RECORDER_PROGRAM), QStringLiteral(ZUZ_SIM_PROGRAM)};
    plan.sites = {
        {QStringLiteral("mast-vswr"), {steady, QStringLiteral("--vswr"), QStringLiteral("2.5")}},
        {QStringLiteral("mast-silent"),
         {steady, QStringLiteral("--silent-after"), QStringLiteral("2")}},
        {QStringLiteral("mast-normal"), {steady, QStringLiteral("--vswr"), QStringLiteral("1.3")}}};
    plan.alarms = fleet_config::SiteAlarms();
    plan.scrapeSeconds = 1;
    return plan;
}

std::string Describe(const std::vector<ReceivedAlert>& alerts) {
    std::string text;
    for (const ReceivedAlert& alert : alerts) {
        text += alert.status.toStdString() + " " +
                alert.labels[QStringLiteral("alertname")].toString().toStdString() +
                " site=" + alert.labels[QStringLiteral("site")].toString().toStdString() +
                " instance=" + alert.labels[QStringLiteral("instance")].toString().toStdString() +
                "\n";
    }
    return text;
}

TEST(FleetConfig, quickRulesShortenEveryWaitAndTheStalenessOnly) {
    const QByteArray shipped = Read(VOVAZE_RULES_FILE);
    ASSERT_FALSE(shipped.isEmpty());
    QByteArray quick;
    QString error;
    ASSERT_TRUE(fleet_config::QuickRules(shipped, QStringLiteral("3s"), 15, &quick, &error))
        << error.toStdString();
    const QString text = QString::fromUtf8(quick);
    EXPECT_EQ(text.count(QStringLiteral("for: 3s")),
              QString::fromUtf8(shipped).count(QStringLiteral("for: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n          > 15\n"))) << text.toStdString();
    // Nothing else moved: the same lines, apart from those.
    const QStringList before = QString::fromUtf8(shipped).split(QLatin1Char('\n'));
    const QStringList after = text.split(QLatin1Char('\n'));
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i) {
        changed += before[i] == after[i] ? 0 : 1;
    }
    EXPECT_EQ(changed, text.count(QStringLiteral("for: 3s")) + 1);

    for (const QByteArray& broken :
         {QByteArray("groups: []\n"),
          QByteArray(
              "      - alert: VovazeNoReadings\n        expr: up == 0\n        for: 1m\n")}) {
        EXPECT_FALSE(fleet_config::QuickRules(broken, QStringLiteral("3s"), 15, &quick, &error))
            << broken.constData();
        EXPECT_FALSE(error.isEmpty());
    }
}

// The site at VSWR 2.5 reaches the receiver as one VovazeVswrCritical alert labelled with its
// site, the site whose meter fell silent as VovazeNoReadings, a site whose recorder went as
// VovazeRecorderDown alone, and the normal site not at all.
TEST(FleetEndToEnd, eachFaultReachesTheReceiverOnceForItsOwnSiteAndTheNormalSiteStaysQuiet) {
    VOVAZE_REQUIRE_PROGRAMS("prometheus", "prometheus");
    VOVAZE_REQUIRE_PROGRAMS("prometheus-alertmanager", "prometheus-alertmanager");
    QByteArray rules;
    QString error;
    ASSERT_TRUE(fleet_config::QuickRules(Read(VOVAZE_RULES_FILE), QStringLiteral("3s"),
                                         kStaleSeconds, &rules, &error))
        << error.toStdString();

    FleetRig::Plan plan = ThreeSites();
    plan.sites.push_back({QStringLiteral("mast-down"), {QStringLiteral("--steady")}});
    plan.rules = rules;
    plan.federate = true;
    FleetRig rig;
    ASSERT_TRUE(rig.Start(plan, kStartMs, &error)) << error.toStdString();
    const auto query = [&](const QString& expression) {
        const QJsonArray result = prometheus_api::Query(rig.RulesPrometheus(), expression, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return result;
    };
    // Once the central Prometheus knows that site, its recorder goes.
    ASSERT_TRUE(WaitUntil(
        [&] { return !query(QStringLiteral("vovaze_meter_info{site=\"mast-down\"}")).isEmpty(); },
        kAlertWaitMs));
    FleetSite& down = rig.Site(3);
    down.EndRecorder(kStartMs);

    const AlertReceiver& receiver = rig.Receiver();
    const auto firing = [&](const char* name, const char* site) {
        for (const ReceivedAlert& alert : receiver.Alerts()) {
            if (alert.status == QLatin1String("firing") &&
                alert.labels[QStringLiteral("alertname")].toString() == QLatin1String(name) &&
                alert.labels[QStringLiteral("site")].toString() == QLatin1String(site)) {
                return true;
            }
        }
        return false;
    };
    const bool arrived = WaitUntil(
        [&] {
            return (firing("VovazeVswrCritical", "mast-vswr") &&
                    firing("VovazeNoReadings", "mast-silent") &&
                    firing("VovazeRecorderDown", "mast-down")) ||
                   !rig.RulesPrometheus().Running() || !rig.Alertmanager().Running();
        },
        kAlertWaitMs);
    ASSERT_TRUE(arrived && rig.RulesPrometheus().Running())
        << Describe(receiver.Alerts()) << "central Prometheus:\n"
        << rig.RulesPrometheus().Log().right(3000).constData() << "Alertmanager:\n"
        << rig.Alertmanager().Log().right(3000).constData();

    // The central Prometheus still holds the gone recorder's last federated reading; once that
    // is older than the staleness and its wait, "no readings" would have fired by now.
    const QString age =
        QStringLiteral("time() - vovaze_last_reading_timestamp_seconds{instance=\"%1\"} > %2")
            .arg(down.Target())
            .arg(kStaleSeconds + 6);
    ASSERT_TRUE(WaitUntil([&] { return !query(age).isEmpty(); }, kAlertWaitMs));
    std::set<std::string> downAlerts;
    for (const QJsonValue& series : query(QStringLiteral("ALERTS{site=\"mast-down\"}"))) {
        downAlerts.insert(
            series[QStringLiteral("metric")][QStringLiteral("alertname")].toString().toStdString());
    }
    EXPECT_EQ(downAlerts, std::set<std::string>{"VovazeRecorderDown"});

    // Every alert, by its label set, with the site it names and the recorder it came from.
    std::map<QString, std::set<QString>> fingerprintsByName;
    std::map<QString, std::set<std::string>> namesBySite;
    for (const ReceivedAlert& alert : receiver.Alerts()) {
        const QString name = alert.labels[QStringLiteral("alertname")].toString();
        const QString site = alert.labels[QStringLiteral("site")].toString();
        fingerprintsByName[name].insert(alert.fingerprint);
        namesBySite[site].insert(name.toStdString());
        const FleetSite* from = rig.SiteAt(alert.labels[QStringLiteral("instance")].toString());
        ASSERT_NE(from, nullptr) << Describe({alert});
        EXPECT_EQ(from->Name(), site) << "an alert labelled with another site's name\n"
                                      << Describe({alert});
    }
    const std::string all = Describe(receiver.Alerts());
    EXPECT_EQ(fingerprintsByName[QStringLiteral("VovazeVswrCritical")].size(), 1U) << all;
    EXPECT_EQ(fingerprintsByName[QStringLiteral("VovazeNoReadings")].size(), 1U) << all;
    EXPECT_EQ(namesBySite[QStringLiteral("mast-vswr")], std::set<std::string>{"VovazeVswrCritical"})
        << all;
    // A meter that stops answering is down as well as without readings.
    EXPECT_EQ(namesBySite[QStringLiteral("mast-silent")],
              (std::set<std::string>{"VovazeMeterDown", "VovazeNoReadings"}))
        << all;
    EXPECT_EQ(namesBySite[QStringLiteral("mast-down")], std::set<std::string>{"VovazeRecorderDown"})
        << all;
    EXPECT_EQ(namesBySite.count(QStringLiteral("mast-normal")), 0U) << all;
    EXPECT_EQ(receiver.Refused(), 0);

    // Nor does anything fire for the normal site on its way to the Alertmanager.
    const QJsonArray normal =
        query(QStringLiteral("ALERTS{site=\"mast-normal\",alertstate=\"firing\"}"));
    EXPECT_TRUE(normal.isEmpty()) << QJsonDocument(normal).toJson().constData();
}

// Every expression of every panel of a dashboard, rows' panels included.
void CollectExpressions(const QJsonArray& panels, QStringList* expressions) {
    for (const QJsonValue& panel : panels) {
        for (const QJsonValue& target : panel[QStringLiteral("targets")].toArray()) {
            expressions->append(target[QStringLiteral("expr")].toString());
        }
        CollectExpressions(panel[QStringLiteral("panels")].toArray(), expressions);
    }
}

// `expression` with Grafana's variables put in as a dashboard showing every site of
// `sitePattern` would; false with the name in *unknown for a variable without a value here.
bool Substitute(QString* expression, const QString& sitePattern, QString* unknown) {
    const std::map<QString, QString> values = {
        {QStringLiteral("site"), sitePattern},
        {QStringLiteral("__rate_interval"), QStringLiteral("1m")},
        {QStringLiteral("__interval"), QStringLiteral("15s")},
        {QStringLiteral("__range"), QStringLiteral("1m")}};
    const QRegularExpression variable(QStringLiteral("\\$\\{(\\w+)\\}|\\$(\\w+)"));
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : variable.globalMatch(*expression)) {
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        const auto value = values.find(name);
        if (value == values.end()) {
            *unknown = name;
            return false;
        }
        result += expression->mid(from, match.capturedStart() - from) + value->second;
        from = match.capturedEnd();
    }
    *expression = result + expression->mid(from);
    return true;
}

TEST(FleetDashboard, variablesAreFilledInAndAnUnknownOneIsNamed) {
    QString unknown;
    QString expression = QStringLiteral(
        "rate(x{site=~\"$site\"}[$__rate_interval]) + y{site=~\"${site}\"}[$__interval] + "
        "increase(z[$__range])");
    ASSERT_TRUE(Substitute(&expression, QStringLiteral("(a|b)"), &unknown));
    EXPECT_EQ(expression, QStringLiteral("rate(x{site=~\"(a|b)\"}[1m]) + y{site=~\"(a|b)\"}[15s] + "
                                         "increase(z[1m])"));
    QString other = QStringLiteral("x[$__range_ms]");
    EXPECT_FALSE(Substitute(&other, QStringLiteral("a"), &unknown));
    EXPECT_EQ(unknown, QStringLiteral("__range_ms"));
}

// Every query of the example dashboard finds series in a Prometheus that scrapes recorders and
// loads the dashboard's recording rules, for the sites a user would pick.
TEST(FleetDashboard, everyPanelQueryFindsSeriesInThePrometheusScrapingTheRecorders) {
    VOVAZE_REQUIRE_PROGRAMS("prometheus", "prometheus");
    const QJsonDocument dashboard = QJsonDocument::fromJson(Read(VOVAZE_DASHBOARD_FILE));
    ASSERT_TRUE(dashboard.isObject()) << VOVAZE_DASHBOARD_FILE;
    QStringList expressions;
    CollectExpressions(dashboard[QStringLiteral("panels")].toArray(), &expressions);
    ASSERT_FALSE(expressions.isEmpty());

    FleetRig::Plan plan = ThreeSites();
    plan.recordingRules = Read(VOVAZE_RECORDING_RULES_FILE);
    ASSERT_FALSE(plan.recordingRules.isEmpty()) << VOVAZE_RECORDING_RULES_FILE;
    QStringList names;
    for (const FleetRig::SitePlan& site : plan.sites) {
        names << site.name;
    }
    const QString sitePattern = QLatin1Char('(') + names.join(QLatin1Char('|')) + QLatin1Char(')');
    for (QString& expression : expressions) {
        QString unknown;
        ASSERT_TRUE(Substitute(&expression, sitePattern, &unknown))
            << "no value for $" << unknown.toStdString() << " in " << expression.toStdString();
    }
    FleetRig rig;
    QString error;
    ASSERT_TRUE(rig.Start(plan, kStartMs, &error)) << error.toStdString();

    // Rates need two scrapes, recording rules an evaluation: asked until each has found series.
    QStringList empty = expressions;
    QStringList errors;
    WaitUntil(
        [&] {
            errors.clear();
            QStringList still;
            for (const QString& expression : empty) {
                const QJsonArray result =
                    prometheus_api::Query(rig.SitePrometheus(), expression, &error);
                if (!error.isEmpty()) {
                    errors << error;
                }
                if (result.isEmpty()) {
                    still << expression;
                }
            }
            empty = still;
            return empty.isEmpty() || !rig.SitePrometheus().Running();
        },
        kSeriesWaitMs);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(empty.isEmpty()) << "no series for:\n"
                                 << empty.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
