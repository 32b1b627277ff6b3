// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmSettings.h"

#include "alarms/AlarmText.h"
#include "link/AntennaMatch.h"

#include "platform/AppPaths.h"
#include "platform/DebugOutput.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <cmath>
#include <utility>
#include <variant>

namespace {

// Not "General": QSettings gives that section a meaning of its own.
const QString kGeneral = QStringLiteral("common");
// Keys inside each limit's section, written by Save and read by Load.
const QString kEnabled = QStringLiteral("enabled");
const QString kWarning = QStringLiteral("warning");
const QString kCritical = QStringLiteral("critical");
const QString kDelay = QStringLiteral("delay");
const QString kHysteresis = QStringLiteral("hysteresis");
// Section of the licensed band. Save writes it only when a band is set, and Load sets a band only
// when the section is present.
const QString kBandGroup = QStringLiteral("licensed_band");
const QString kBandPower = QStringLiteral("power_w");
const QString kBandEdges = QStringLiteral("band_pct");
// Section holding the feeder loss, in dB, that Load hands to AntennaMatch::Parse.
const QString kFeederGroup = QStringLiteral("feeder");
const QString kFeederLoss = QStringLiteral("loss_db");
// Key in the VSWR section only: where the VSWR is judged, "meter" or "antenna".
const QString kAt = QStringLiteral("at");
const QString kAtMeter = QStringLiteral("meter");
const QString kAtAntenna = QStringLiteral("antenna");

// Far more than a file of ours ever holds.
constexpr qint64 kMaxFileSize = 64 * 1024;

// QString::number ignores the locale, so decimals always use a point. The shortest form reads back
// to the same double: 0.1 gives "0.1", not a long run of digits.
QString Number(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// "field: why" prefixed with the limit's name.
QString Refusal(AlarmQuantity quantity, const QString& field, const QString& why) {
    // Example of the shape: "<limit name>, delay: must be at most a day (86400 seconds)".
    return QStringLiteral("%1, %2: %3").arg(AlarmText::LimitName(quantity), field, why);
}

// QSettings reads past lines it does not understand; a file of ours has none.
bool LooksLikeIni(const QByteArray& content) {
    // A NUL byte marks content that is not text.
    if (content.contains('\0')) {
        return false;
    }
    // Each line, trimmed of spaces and a CR, must be blank, a ; or # comment, a [section], or hold
    // '='. A single bare word anywhere makes the whole file malformed.
    for (const QByteArray& raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        const bool section = line.startsWith('[') && line.endsWith(']');
        if (!line.isEmpty() && !line.startsWith(';') && !line.startsWith('#') && !section &&
            !line.contains('=')) {
            return false;
        }
    }
    return true;
}

// QSettings reads an unquoted comma as a list separator: "1,8" and "a,b" come back as lists.
QString Text(const QVariant& value) {
    // Example: "1,8" comes back as the list "1", "8" and is joined again to "1,8". That text then
    // fails as a number instead of reading as 1.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(',')).trimmed();
    }
    return value.toString().trimmed();
}

}  // namespace

// Every limit starts at its default, and Load begins from these.
AlarmSettings::AlarmSettings() {
    for (const AlarmQuantity q : kAlarmQuantities) {
        m_limits[static_cast<std::size_t>(q)] = DefaultLimit(q);
    }
}

AlarmLimit AlarmSettings::DefaultLimit(AlarmQuantity quantity) {
    switch (quantity) {
        case AlarmQuantity::VswrHigh:
            return {true, 1.5, 2.0, 2, 5};
        case AlarmQuantity::ForwardHigh:
            return {false, 100, 120, 2, 5};
        case AlarmQuantity::ForwardLow:
            return {false, 10, 5, 2, 5};
        case AlarmQuantity::ReflectedHigh:
            return {false, 5, 10, 2, 5};
        case AlarmQuantity::MeterLost:
        case AlarmQuantity::NoSensor:
            // The link itself waits for four unanswered polls before it reports a lost meter.
            return {true, 0, 0, 0, 0};
    }
    // Reached only for a value outside the listed quantities, and gives a value-initialized limit.
    return {};
}

const AlarmLimit& AlarmSettings::Limit(AlarmQuantity quantity) const {
    return m_limits[static_cast<std::size_t>(quantity)];
}

void AlarmSettings::SetLimit(AlarmQuantity quantity, const AlarmLimit& limit) {
    m_limits[static_cast<std::size_t>(quantity)] = limit;
}

QString AlarmSettings::Validate(AlarmQuantity quantity, const AlarmLimit& limit) {
    // Checks run in a fixed order and the first failure is returned as the refusal text. An empty
    // string means the limit is accepted.
    const QString delay = tr("delay");
    if (!std::isfinite(limit.delaySeconds) || limit.delaySeconds < 0) {
        return Refusal(quantity, delay, tr("must be a number of seconds, zero or more"));
    }
    if (limit.delaySeconds > AlarmLimit::kMaxDelaySeconds) {
        return Refusal(quantity, delay, tr("must be at most a day (86400 seconds)"));
    }
    // Status alarms are judged on their delay alone.
    if (IsStatusAlarm(quantity)) {
        return {};
    }
    const QString warning = tr("warning level");
    const QString critical = tr("critical level");
    const QString hysteresis = tr("hysteresis");
    const bool vswr = quantity == AlarmQuantity::VswrHigh;
    for (const auto& [value, field] :
         {std::pair{limit.warning, warning}, std::pair{limit.critical, critical}}) {
        // The test is negated so that NaN and infinity are refused along with values of 1 or less.
        if (vswr && !(std::isfinite(value) && value > 1)) {
            return Refusal(quantity, field, tr("must be a number above 1 (a VSWR is never below)"));
        }
        if (!vswr && !(std::isfinite(value) && value > 0)) {
            return Refusal(quantity, field, tr("must be a number of watts above zero"));
        }
        // The maximum applies to power levels only; a VSWR level has no upper bound here.
        if (!vswr && value > AlarmLimit::kMaxPowerW) {
            return Refusal(quantity, field,
                           tr("must be at most %1 W").arg(AlarmLimit::kMaxPowerW, 0, 'f', 0));
        }
    }
    // For a low limit, Critical is the lower bound, e.g. warning 10 W and critical 5 W. A high
    // limit is the reverse.
    if (IsLowLimit(quantity) && limit.critical > limit.warning) {
        return Refusal(quantity, critical,
                       tr("must not be above the warning level for a low limit"));
    }
    if (!IsLowLimit(quantity) && limit.critical < limit.warning) {
        return Refusal(quantity, critical,
                       tr("must not be below the warning level for a high limit"));
    }
    // At 100 % or more, the monitor's margin would equal or exceed the level itself.
    if (!std::isfinite(limit.hysteresisPercent) || limit.hysteresisPercent < 0) {
        return Refusal(quantity, hysteresis, tr("must be a percentage, zero or more"));
    }
    if (limit.hysteresisPercent >= 100) {
        return Refusal(quantity, hysteresis, tr("must be less than the level (100 %)"));
    }
    // A standing VSWR alarm clears only below its level less the hysteresis.
    if (vswr && limit.warning * (1 - limit.hysteresisPercent / 100) <= 1) {
        return Refusal(quantity, hysteresis,
                       tr("too large for the warning level: the alarm would clear only at a VSWR "
                          "below 1, which never comes"));
    }
    return {};
}

QString AlarmSettings::Validate() const {
    // Only the first refusal, in quantity order, is reported.
    for (const AlarmQuantity q : kAlarmQuantities) {
        const QString refusal = Validate(q, Limit(q));
        if (!refusal.isEmpty()) {
            return refusal;
        }
    }
    return {};
}

AlarmSettings AlarmSettings::Load(const QString& path, QStringList* problems) {
    AlarmSettings settings;
    const auto report = [&](const QString& problem) {
        qCWarning(lcDebugOutput).noquote() << problem;
        if (problems != nullptr) {
            problems->append(problem);
        }
    };
    // A missing file is the ordinary first start: defaults, with no problem reported.
    if (!QFileInfo::exists(path)) {
        return settings;
    }
    // Judged on the opened file, and its size before any byte is read: QSettings would read a
    // file of any size, or wait on a FIFO.
    QFile opened;
    QString reason;
    if (!platform::RegularFile::OpenForReading(opened, path, &reason)) {
        report(
            tr("Alarm settings %1 cannot be read (%2); the defaults are used.").arg(path, reason));
        return settings;
    }
    if (opened.size() > kMaxFileSize) {
        report(tr("Alarm settings %1 are larger than %2 bytes; the defaults are used.")
                   .arg(path)
                   .arg(kMaxFileSize));
        return settings;
    }
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray content = opened.read(kMaxFileSize + 1);
    // Closed before QSettings opens the same path by name and parses it itself.
    opened.close();
    const auto malformed = [&] {
        report(tr("Alarm settings %1 are malformed; the defaults are used.").arg(path));
        return settings;
    };
    if (content.size() > kMaxFileSize || !LooksLikeIni(content)) {
        return malformed();
    }
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        return malformed();
    }
    const auto text = [&file](const QString& group, const QString& key) {
        return Text(file.value(group + QLatin1Char('/') + key));
    };
    // Absent keys keep the default; present ones must read.
    const auto number = [&text](const QString& group, const QString& key, double* value) {
        const QString t = text(group, key);
        if (t.isEmpty()) {
            return true;
        }
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok) {
            *value = v;
        }
        return ok;
    };
    // Accepts only "true" or "false" in any case; "1" or "yes" count as unreadable.
    const auto flag = [&text](const QString& group, const QString& key, bool* value) {
        const QString t = text(group, key).toLower();
        if (t.isEmpty()) {
            return true;
        }
        if (t == QLatin1String("true") || t == QLatin1String("false")) {
            *value = t == QLatin1String("true");
            return true;
        }
        return false;
    };

    bool sound = settings.m_soundOn;
    // An unreadable sound flag keeps the default without a report.
    if (flag(kGeneral, QStringLiteral("sound"), &sound)) {
        settings.m_soundOn = sound;
    }
    // An absent command reads as empty text.
    settings.m_command = Text(file.value(kGeneral + QStringLiteral("/command")));

    const QStringList groups = file.childGroups();
    if (groups.contains(kBandGroup)) {
        const QString edges = text(kBandGroup, kBandEdges);
        // Without band edges, the default band text is used; the power has no such fallback.
        const auto band =
            LicensedBand::Parse(text(kBandGroup, kBandPower),
                                edges.isEmpty() ? LicensedBand::DefaultBandText() : edges);
        if (const auto* problem = std::get_if<LicensedBand::Problem>(&band)) {
            report(tr("Alarm settings %1, [%2]: %3; no licensed band is set.")
                       .arg(path, kBandGroup, problem->text));
        } else {
            settings.m_band = std::get<LicensedBand>(band);
        }
    }
    if (groups.contains(kFeederGroup)) {
        QString problem;
        const auto loss =
            AntennaMatch::Parse(text(kFeederGroup, kFeederLoss),
                                QStringLiteral("[%1] %2").arg(kFeederGroup, kFeederLoss), &problem);
        // On failure, m_feederLossDb keeps the value it started with.
        if (loss) {
            settings.m_feederLossDb = *loss;
        } else {
            report(tr("Alarm settings %1: %2; no feeder loss is used (0 dB).").arg(path, problem));
        }
    }
    for (const AlarmQuantity q : kAlarmQuantities) {
        // A file saved before names its sections in the older spelling.
        const QString group =
            groups.contains(AlarmQuantityKey(q)) ? AlarmQuantityKey(q) : AlarmQuantityOlderKey(q);
        AlarmLimit limit = DefaultLimit(q);
        // The && chain stops at the first value that does not read. Absent keys have already kept
        // the defaults copied into `limit`.
        const bool read = flag(group, kEnabled, &limit.enabled) &&
                          number(group, kWarning, &limit.warning) &&
                          number(group, kCritical, &limit.critical) &&
                          number(group, kDelay, &limit.delaySeconds) &&
                          number(group, kHysteresis, &limit.hysteresisPercent);
        // On any refusal the whole limit falls back to its defaults, so one bad field also drops
        // the good ones beside it.
        const QString refusal = read ? Validate(q, limit) : tr("a value is not a number");
        if (refusal.isEmpty()) {
            settings.SetLimit(q, limit);
        } else {
            report(tr("Alarm settings %1, [%2]: %3; this limit has its defaults.")
                       .arg(path, group, refusal));
        }
        if (q == AlarmQuantity::VswrHigh) {
            // Compared lowercased, so "Antenna" counts. An unknown word leaves m_vswrAtAntenna as
            // it was.
            const QString at = text(group, kAt).toLower();
            if (at == kAtAntenna) {
                settings.m_vswrAtAntenna = true;
            } else if (!at.isEmpty() && at != kAtMeter) {
                report(tr("Alarm settings %1, [%2]: at is \"%3\", not meter or antenna; the "
                          "meter's VSWR is judged.")
                           .arg(path, group, at));
            }
        }
    }
    return settings;
}

bool AlarmSettings::Save(const QString& path, QString* reason) const {
    if (!platform::AppPaths::EnsureFolder(QFileInfo(path).absolutePath(), reason)) {
        return false;
    }
    QSettings file(path, QSettings::IniFormat);
    // Clearing first drops keys that are no longer written, such as sections in the older
    // spelling, so the saved file holds only current keys.
    file.clear();
    // Flags are written as the words Load's flag accepts.
    file.setValue(kGeneral + QStringLiteral("/sound"),
                  m_soundOn ? QStringLiteral("true") : QStringLiteral("false"));
    file.setValue(kGeneral + QStringLiteral("/command"), m_command);
    for (const AlarmQuantity q : kAlarmQuantities) {
        const AlarmLimit& limit = Limit(q);
        file.beginGroup(AlarmQuantityKey(q));
        file.setValue(kEnabled, limit.enabled ? QStringLiteral("true") : QStringLiteral("false"));
        // Status alarms store only their enabled flag and delay.
        if (!IsStatusAlarm(q)) {
            file.setValue(kWarning, Number(limit.warning));
            file.setValue(kCritical, Number(limit.critical));
            file.setValue(kHysteresis, Number(limit.hysteresisPercent));
        }
        file.setValue(kDelay, Number(limit.delaySeconds));
        if (q == AlarmQuantity::VswrHigh) {
            file.setValue(kAt, m_vswrAtAntenna ? kAtAntenna : kAtMeter);
        }
        file.endGroup();
    }
    // The feeder loss is always written. The band is written only when one is set, so a missing
    // section reads back as no band.
    file.setValue(kFeederGroup + QLatin1Char('/') + kFeederLoss, Number(m_feederLossDb));
    if (m_band) {
        file.beginGroup(kBandGroup);
        file.setValue(kBandPower, Number(m_band->LicensedW()));
        file.setValue(kBandEdges, m_band->BandText());
        file.endGroup();
    }
    // Write failures surface only through status() after sync, which is why the check follows it.
    file.sync();
    if (file.status() != QSettings::NoError) {
        if (reason != nullptr) {
            *reason = tr("the file cannot be written");
        }
        return false;
    }
    return true;
}

QString AlarmSettings::DefaultFile() {
    return platform::AppPaths::AlarmSettingsFile();
}
