// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AlertReceiver.h"
#include "FleetSite.h"
#include "LoopbackServer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A fleet on loopback: sites (simulator and recorder each), a site Prometheus scraping every
// recorder, a central one federating it when asked, and, with alerting rules, an Alertmanager
// and its webhook receiver. The rules are evaluated by the central Prometheus where there is one,
// by the site one otherwise. Everything ends with it.
class FleetRig {
public:
    struct SitePlan {
        QString name;
        QStringList simulatorArguments;
    };
    struct Plan {
        FleetSite::Programs programs;
        std::vector<SitePlan> sites;
        QByteArray alarms;  // every site's alarms.ini
        int scrapeSeconds = 1;
        QByteArray rules;           // alerting rules; empty: no Alertmanager
        QByteArray recordingRules;  // loaded beside them
        bool federate = false;
    };

    FleetRig() = default;
    FleetRig(const FleetRig&) = delete;
    FleetRig& operator=(const FleetRig&) = delete;

    // Starts everything and waits until each part is ready (`waitMs` for each). False with the
    // reason in *error.
    bool Start(const Plan& plan, int waitMs, QString* error);

    std::size_t SiteCount() const { return m_sites.size(); }
    FleetSite& Site(std::size_t index) { return *m_sites.at(index); }
    // The site whose recorder is at `target` (host:port); null when none is.
    const FleetSite* SiteAt(const QString& target) const;
    LoopbackServer& SitePrometheus() { return m_sitePrometheus; }
    // The Prometheus that evaluates the rules.
    LoopbackServer& RulesPrometheus() {
        return m_federate ? m_centralPrometheus : m_sitePrometheus;
    }
    LoopbackServer& Alertmanager() { return m_alertmanager; }
    AlertReceiver& Receiver() { return m_receiver; }

    // Ends every site side by side: the meters, then (once each recorder has seen its meter go,
    // or after `waitMs`) the recorders. The servers end with the rig.
    void EndSites(int waitMs);

private:
    bool WriteFile(const QString& name, const QByteArray& content, QString* path, QString* error);

    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<FleetSite>> m_sites;
    AlertReceiver m_receiver;
    // Declared after the folder and the sites, so the servers end before them.
    LoopbackServer m_alertmanager;
    LoopbackServer m_sitePrometheus;
    LoopbackServer m_centralPrometheus;
    bool m_federate = false;
};
