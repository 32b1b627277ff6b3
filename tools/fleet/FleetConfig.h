// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The configuration files of a fleet on loopback, made for runs of seconds to minutes.
namespace fleet_config {

// A site's alarms.ini: the VSWR alarm at warning 1.5 and critical 2 after one second.
QByteArray SiteAlarms();

// A Prometheus scraping the recorders at `targets` in the job "vovaze" every `scrapeSeconds`,
// evaluating `ruleFiles` as often and sending alerts to `alertmanager` (host:port) when given.
QByteArray SitePrometheus(const QStringList& targets, int scrapeSeconds,
                          const QStringList& ruleFiles = {}, const QString& alertmanager = {});

// A central Prometheus federating the recorders' series and their up from `sitePrometheus`
// (host:port), evaluating `ruleFiles` every second and sending alerts to `alertmanager`.
QByteArray CentralPrometheus(const QString& sitePrometheus, int scrapeSeconds,
                             const QStringList& ruleFiles, const QString& alertmanager);

// An Alertmanager sending each site's alerts, grouped by site and name, to `webhookUrl` at once.
QByteArray Alertmanager(const QString& webhookUrl);

// The alerting rules `rules` with every `for:` set to `forDuration` and the age after which a
// site has no readings set to `staleSeconds`, so that a test sees them fire in seconds. False with
// the reason in *error when the rules no longer have the shape this expects.
bool QuickRules(const QByteArray& rules, const QString& forDuration, int staleSeconds,
                QByteArray* quick, QString* error);

}  // namespace fleet_config
