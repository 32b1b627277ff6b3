// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FleetRig.h"

#include "FleetConfig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <utility>

// The path is set before opening, so an error names it. A short write counts as a failure.
bool FleetRig::WriteFile(const QString& name, const QByteArray& content, QString* path,
                         QString* error) {
    *path = m_folder.filePath(name);
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        *error = QStringLiteral("cannot write %1").arg(*path);
        return false;
    }
    return true;
}

// The order follows what each step needs. Sites come first because their targets go into the site
// configuration. The receiver and the Alertmanager come before Prometheus, which is given their
// addresses. The central server comes last, since it needs the site server's address. On a
// failure, whatever has started stays in the rig and ends with it, and that includes a site whose
// own Start failed.
bool FleetRig::Start(const Plan& plan, int waitMs, QString* error) {
    if (!m_folder.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    m_federate = plan.federate;
    QStringList targets;
    for (const SitePlan& sitePlan : plan.sites) {
        m_sites.push_back(std::make_unique<FleetSite>(plan.programs, sitePlan.name));
        if (!m_sites.back()->Start(sitePlan.simulatorArguments, plan.alarms, waitMs, error)) {
            return false;
        }
        targets << m_sites.back()->Target();
    }

    const QString prometheus = QStandardPaths::findExecutable(QStringLiteral("prometheus"));
    // Yields a function of the port, because LoopbackServer picks a new port on each attempt and
    // the listen address has to follow it. The configuration path and the data folder name are
    // captured by value.
    const auto prometheusArguments = [this](const QString& config, const QString& data) {
        return [this, config, data](quint16 port) {
            return QStringList{QStringLiteral("--config.file=") + config,
                               QStringLiteral("--storage.tsdb.path=") + m_folder.filePath(data),
                               QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port)};
        };
    };
    // Each rule set that is present gets an empty entry, which WriteFile fills with the written
    // path. Alerting rules come before recording rules, and an empty set writes no file.
    QStringList ruleFiles;
    for (const auto& [name, rules] :
         {std::pair{QStringLiteral("alerting.yml"), plan.rules},
          std::pair{QStringLiteral("recording.yml"), plan.recordingRules}}) {
        if (!rules.isEmpty()) {
            ruleFiles << QString();
            if (!WriteFile(name, rules, &ruleFiles.back(), error)) {
                return false;
            }
        }
    }
    QString alertmanager;
    // Only alerting rules bring up the Alertmanager; recording rules alone do not. The receiver
    // has to listen before the configuration is written, because its URL carries the port it was
    // given.
    if (!plan.rules.isEmpty()) {
        if (!m_receiver.Listen()) {
            *error = QStringLiteral("the webhook receiver cannot listen on loopback");
            return false;
        }
        QString config;
        if (!WriteFile(QStringLiteral("alertmanager.yml"),
                       fleet_config::Alertmanager(m_receiver.Url()), &config, error)) {
            return false;
        }
        // An empty cluster listen address keeps the Alertmanager from clustering.
        const auto arguments = [this, config](quint16 port) {
            return QStringList{QStringLiteral("--config.file=") + config,
                               QStringLiteral("--storage.path=") +
                                   m_folder.filePath(QStringLiteral("alertmanager")),
                               QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port),
                               QStringLiteral("--cluster.listen-address=")};
        };
        if (!m_alertmanager.Start(
                QStandardPaths::findExecutable(QStringLiteral("prometheus-alertmanager")),
                arguments, m_folder.filePath(QStringLiteral("alertmanager.txt")),
                QStringLiteral("/-/ready"), waitMs, error)) {
            return false;
        }
        alertmanager = m_alertmanager.Address();
    }

    QString siteConfig;
    // When federating, the site server gets neither rules nor an Alertmanager, so the rules are
    // evaluated once, at the centre. The || stops before starting the server if the write failed.
    if (!WriteFile(QStringLiteral("site.yml"),
                   plan.federate ? fleet_config::SitePrometheus(targets, plan.scrapeSeconds)
                                 : fleet_config::SitePrometheus(targets, plan.scrapeSeconds,
                                                                ruleFiles, alertmanager),
                   &siteConfig, error) ||
        !m_sitePrometheus.Start(prometheus, prometheusArguments(siteConfig, QStringLiteral("site")),
                                m_folder.filePath(QStringLiteral("site.txt")),
                                QStringLiteral("/-/ready"), waitMs, error)) {
        return false;
    }
    if (plan.federate) {
        QString centralConfig;
        // The central configuration can only be written now, because the site server's address is
        // known only after it has started.
        if (!WriteFile(QStringLiteral("central.yml"),
                       fleet_config::CentralPrometheus(m_sitePrometheus.Address(),
                                                       plan.scrapeSeconds, ruleFiles, alertmanager),
                       &centralConfig, error) ||
            !m_centralPrometheus.Start(
                prometheus, prometheusArguments(centralConfig, QStringLiteral("central")),
                m_folder.filePath(QStringLiteral("central.txt")), QStringLiteral("/-/ready"),
                waitMs, error)) {
            return false;
        }
    }
    return true;
}

const FleetSite* FleetRig::SiteAt(const QString& target) const {
    for (const auto& site : m_sites) {
        if (site->Target() == target) {
            return site.get();
        }
    }
    return nullptr;
}

// Every meter ends first. One deadline of waitMs is then shared by the wait on all recorders, not
// given to each. Each recorder's metrics are polled every 100 ms, and a poll already under way can
// run past the deadline. Recorders end whether or not they saw their meter go.
void FleetRig::EndSites(int waitMs) {
    for (const auto& site : m_sites) {
        site->EndMeter(waitMs);
    }
    QElapsedTimer clock;
    clock.start();
    for (const auto& site : m_sites) {
        while (!site->RecorderSawMeterGo() && clock.elapsed() < waitMs) {
            QThread::msleep(100);
        }
    }
    for (const auto& site : m_sites) {
        site->EndRecorder(waitMs);
    }
}
