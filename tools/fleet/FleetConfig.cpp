// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FleetConfig.h"

#include <QRegularExpression>

namespace fleet_config {

namespace {

// A YAML flow list of quoted strings.
QString TargetList(const QStringList& targets) {
    QStringList quoted;
    for (const QString& target : targets) {
        quoted << QLatin1Char('"') + target + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Each part is optional, and each ends in a newline, so the "scrape_configs:" after the %2 slot
// starts on a line of its own. When neither part is given, the slot disappears.
QString Rules(const QStringList& ruleFiles, const QString& alertmanager) {
    QString text;
    if (!ruleFiles.isEmpty()) {
        text = QStringLiteral("rule_files: %1\n").arg(TargetList(ruleFiles));
    }
    if (!alertmanager.isEmpty()) {
        text += QStringLiteral(
                    "alerting:\n"
                    "  alertmanagers:\n"
                    "    - static_configs:\n"
                    "        - targets: [\"%1\"]\n")
                    .arg(alertmanager);
    }
    return text;
}

}  // namespace

// Fixed bytes with one section. The header describes the alarm they set up.
QByteArray SiteAlarms() {
    return "[vswr_high]\nenabled=true\nwarning=1.5\ncritical=2\ndelay=1\nhysteresis=5\n";
}

// %1 fills the scrape interval, the scrape timeout and the evaluation interval, so a 2 gives 2s
// for all three. A multi-argument arg() substitutes everything in one pass, so a '%' inside the
// rules or targets is not substituted again.
QByteArray SitePrometheus(const QStringList& targets, int scrapeSeconds,
                          const QStringList& ruleFiles, const QString& alertmanager) {
    return QStringLiteral(
               "global:\n"
               "  scrape_interval: %1s\n"
               "  scrape_timeout: %1s\n"
               "  evaluation_interval: %1s\n"
               "  external_labels:\n"
               "    prometheus: site\n"
               "%2"
               "scrape_configs:\n"
               "  - job_name: vovaze\n"
               "    static_configs:\n"
               "      - targets: %3\n")
        .arg(QString::number(scrapeSeconds), Rules(ruleFiles, alertmanager), TargetList(targets))
        .toUtf8();
}

// Evaluation runs every second whatever scrapeSeconds is. honor_labels keeps the labels the site
// Prometheus attached. The two match[] selectors bring over the vovaze_ series and the recorders'
// up, so rules at the centre can see a recorder go down.
QByteArray CentralPrometheus(const QString& sitePrometheus, int scrapeSeconds,
                             const QStringList& ruleFiles, const QString& alertmanager) {
    return QStringLiteral(
               "global:\n"
               "  scrape_interval: %1s\n"
               "  scrape_timeout: %1s\n"
               "  evaluation_interval: 1s\n"
               "%2"
               "scrape_configs:\n"
               "  - job_name: federate\n"
               "    honor_labels: true\n"
               "    metrics_path: /federate\n"
               "    params:\n"
               "      \"match[]\":\n"
               "        - '{__name__=~\"vovaze_.*\"}'\n"
               "        - 'up{job=\"vovaze\"}'\n"
               "    static_configs:\n"
               "      - targets: [\"%3\"]\n")
        .arg(QString::number(scrapeSeconds), Rules(ruleFiles, alertmanager), sitePrometheus)
        .toUtf8();
}

// One-second group waits send a notification soon after an alert changes. send_resolved makes
// resolved alerts reach the receiver as well. The hour-long repeat keeps repeated notifications
// out of a short run.
QByteArray Alertmanager(const QString& webhookUrl) {
    return QStringLiteral(
               "route:\n"
               "  receiver: fleet-webhook\n"
               "  group_by: [site, alertname]\n"
               "  group_wait: 1s\n"
               "  group_interval: 1s\n"
               "  repeat_interval: 1h\n"
               "receivers:\n"
               "  - name: fleet-webhook\n"
               "    webhook_configs:\n"
               "      - url: \"%1\"\n"
               "        send_resolved: true\n")
        .arg(webhookUrl)
        .toUtf8();
}

// The "for" pattern takes an indented line holding "for:" and one token, and line anchors apply
// per line. Every such line is rewritten with its indent kept, so "    for: 5m" with "2s" becomes
// "    for: 2s".
bool QuickRules(const QByteArray& rules, const QString& forDuration, int staleSeconds,
                QByteArray* quick, QString* error) {
    QString text = QString::fromUtf8(rules);
    const QRegularExpression forLine(QStringLiteral("^([ \\t]+for:[ \\t]*)\\S+[ \\t]*$"),
                                     QRegularExpression::MultilineOption);
    if (!text.contains(forLine)) {
        *error = QStringLiteral("the rules have no \"for:\"");
        return false;
    }
    text.replace(forLine, QStringLiteral("\\1") + forDuration);
    // The staleness threshold: the number after the last '>' of the rule VovazeNoReadings.
    const QRegularExpression stale(
        QStringLiteral("(- alert: VovazeNoReadings\\n(?:(?!\\s+- (?:alert|record):).*\\n)*?"
                       "[ \\t]+>[ \\t]*)(\\d+)[ \\t]*\\n"));
    // The match runs lazily from the rule's header, over lines that do not begin another rule, to
    // the first line that begins with indentation, then '>' and digits. So the threshold must
    // stand at the start of its own line.
    const QRegularExpressionMatch match = stale.match(text);
    if (!match.hasMatch()) {
        *error = QStringLiteral("the rule VovazeNoReadings has no threshold \"> <seconds>\"");
        return false;
    }
    // Replacing by position changes only the captured digits of that one match and leaves the rest
    // of the text as it was.
    text.replace(match.capturedStart(2), match.capturedLength(2), QString::number(staleSeconds));
    *quick = text.toUtf8();
    return true;
}

}  // namespace fleet_config
