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

#include <map>
#include <set>
#include <string>

namespace {

// Generous: six servers and three recorders on a loaded machine; these only end a wait.
constexpr int kStartMs = 60000;
constexpr int kAlertWaitMs = 240000;

// The shipped rules with `for:` of seconds and a staleness of seconds instead of minutes. The
// staleness stays well above a scrape, a federation and an evaluation in a row.
constexpr int kStaleSeconds = 15;

QByteArray ShippedRules() {
    QFile file(QStringLiteral(VOVAZE_RULES_FILE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FleetSite::Programs Programs() {
    return {QStringLiteral(VOVAZE_RECORDER_PROGRAM), QStringLiteral(ZUZ_SIM_PROGRAM)};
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
    const QByteArray shipped = ShippedRules();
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
// site, the site whose meter fell silent as VovazeNoReadings, and the normal site not at all.
TEST(FleetEndToEnd, eachFaultReachesTheReceiverOnceForItsOwnSiteAndTheNormalSiteStaysQuiet) {
    VOVAZE_REQUIRE_PROGRAMS("prometheus", "prometheus");
    VOVAZE_REQUIRE_PROGRAMS("prometheus-alertmanager", "prometheus-alertmanager");
    QByteArray rules;
    QString error;
    ASSERT_TRUE(fleet_config::QuickRules(ShippedRules(), QStringLiteral("3s"), kStaleSeconds,
                                         &rules, &error))
        << error.toStdString();

    const QString steady = QStringLiteral("--steady");
    FleetRig::Plan plan;
    plan.programs = Programs();
    plan.sites = {
        {QStringLiteral("mast-vswr"), {steady, QStringLiteral("--vswr"), QStringLiteral("2.5")}},
        {QStringLiteral("mast-silent"),
         {steady, QStringLiteral("--silent-after"), QStringLiteral("2")}},
        {QStringLiteral("mast-normal"), {steady, QStringLiteral("--vswr"), QStringLiteral("1.3")}}};
    plan.alarms = fleet_config::SiteAlarms();
    plan.scrapeSeconds = 1;
    plan.rules = rules;
    plan.federate = true;
    FleetRig rig;
    ASSERT_TRUE(rig.Start(plan, kStartMs, &error)) << error.toStdString();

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
                    firing("VovazeNoReadings", "mast-silent")) ||
                   !rig.AlertingPrometheus().Running() || !rig.Alertmanager().Running();
        },
        kAlertWaitMs);
    ASSERT_TRUE(arrived && rig.AlertingPrometheus().Running())
        << Describe(receiver.Alerts()) << "central Prometheus:\n"
        << rig.AlertingPrometheus().Log().right(3000).constData() << "Alertmanager:\n"
        << rig.Alertmanager().Log().right(3000).constData();

    // Every alert, by its label set, with the site it names and the recorder it came from.
    std::map<QString, std::set<QString>> fingerprintsByName;
    std::map<QString, std::set<QString>> namesBySite;
    for (const ReceivedAlert& alert : receiver.Alerts()) {
        const QString name = alert.labels[QStringLiteral("alertname")].toString();
        const QString site = alert.labels[QStringLiteral("site")].toString();
        fingerprintsByName[name].insert(alert.fingerprint);
        namesBySite[site].insert(name);
        const FleetSite* from = rig.SiteAt(alert.labels[QStringLiteral("instance")].toString());
        ASSERT_NE(from, nullptr) << Describe({alert});
        EXPECT_EQ(from->Name(), site) << "an alert labelled with another site's name\n"
                                      << Describe({alert});
    }
    const std::string all = Describe(receiver.Alerts());
    EXPECT_EQ(fingerprintsByName[QStringLiteral("VovazeVswrCritical")].size(), 1U) << all;
    EXPECT_EQ(fingerprintsByName[QStringLiteral("VovazeNoReadings")].size(), 1U) << all;
    EXPECT_EQ(namesBySite[QStringLiteral("mast-vswr")],
              std::set<QString>{QStringLiteral("VovazeVswrCritical")})
        << all;
    // A meter that stops answering is down as well as without readings.
    EXPECT_EQ(
        namesBySite[QStringLiteral("mast-silent")],
        (std::set<QString>{QStringLiteral("VovazeMeterDown"), QStringLiteral("VovazeNoReadings")}))
        << all;
    EXPECT_EQ(namesBySite.count(QStringLiteral("mast-normal")), 0U) << all;
    EXPECT_EQ(receiver.Refused(), 0);

    // Nor is anything pending for the normal site, which had the same time to go wrong.
    const QJsonArray pending = prometheus_api::Query(
        rig.AlertingPrometheus(), QStringLiteral("ALERTS{site=\"mast-normal\"}"), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(pending.isEmpty()) << QJsonDocument(pending).toJson().constData();
}

}  // namespace
