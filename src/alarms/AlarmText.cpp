// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmText.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>

namespace {

// A caption of the alarms' table in the user's language; the table marks them for translation.
QString Translated(const char* caption) {
    // Looks the caption up in the "AlarmText" context, the same context the tables in
    // AlarmTypes.cpp mark with QT_TRANSLATE_NOOP; a caption with no translation comes back as
    // written, as "No ZUZ" does.
    return QCoreApplication::translate("AlarmText", caption);
}

// Shows only the local time of day with no date, so an alarm raised on an earlier day shows just
// its clock time.
QString Clock(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

// For example, ForwardLow gives "Forward power low" in the user's language.
QString AlarmText::LimitName(AlarmQuantity quantity) {
    return Translated(AlarmQuantityCaption(quantity));
}

QString AlarmText::QuantityName(AlarmQuantity quantity) {
    // Both forward limits share one name because Describe adds ≤ or ≥ to tell them apart; "VSWR"
    // is left untranslated.
    switch (quantity) {
        case AlarmQuantity::VswrHigh:
            return QStringLiteral("VSWR");
        case AlarmQuantity::ForwardHigh:
        case AlarmQuantity::ForwardLow:
            return tr("Forward power");
        case AlarmQuantity::ReflectedHigh:
            return tr("Reflected power");
        // The meter's own words, as the readout shows them: the table's captions.
        case AlarmQuantity::MeterLost:
        case AlarmQuantity::NoSensor:
            return LimitName(quantity);
    }
    // Reached only for a value outside the enum's members.
    return {};
}

QString AlarmText::LevelName(AlarmLevel level) {
    return Translated(AlarmLevelCaption(level));
}

QString AlarmText::StateName(AlarmState state) {
    return Translated(AlarmStateCaption(state));
}

// Always two decimals, so 12.5 W gives "12.50 W" and a VSWR of 2 gives "2.00" (a ratio, with no
// unit).
QString AlarmText::Value(AlarmQuantity quantity, double value) {
    const QString number = QString::number(value, 'f', 2);
    if (quantity == AlarmQuantity::VswrHigh) {
        return number;
    }
    return number + QStringLiteral(" W");
}

QString AlarmText::AcknowledgeCaption() {
    return tr("Acknowledge");
}

QString AlarmText::Describe(const AlarmStatus& alarm) {
    QString what = QuantityName(alarm.quantity);
    // Status alarms and a NaN limit get the bare name. Otherwise the relation comes from the
    // limit's side. For example, VSWR reading 2.31, limit 2.0, critical and active since 14:07:09
    // gives "VSWR 2.31 ≥ 2.00 — critical since 14:07:09".
    if (!IsStatusAlarm(alarm.quantity) && std::isfinite(alarm.limit)) {
        const QString relation =
            IsLowLimit(alarm.quantity) ? QStringLiteral("≤") : QStringLiteral("≥");
        // Once cleared, the reading that raised it no longer stands.
        if (std::isfinite(alarm.value) && alarm.state != AlarmState::ClearedUnacknowledged) {
            what = QStringLiteral("%1 %2 %3 %4")
                       .arg(what, Value(alarm.quantity, alarm.value), relation,
                            Value(alarm.quantity, alarm.limit));
        } else {
            // A cleared alarm, or one whose reading is NaN, shows only the limit: "VSWR ≥ 2.00".
            what =
                QStringLiteral("%1 %2 %3").arg(what, relation, Value(alarm.quantity, alarm.limit));
        }
    }
    const QString level = LevelName(alarm.level);
    switch (alarm.state) {
        case AlarmState::ActiveUnacknowledged:
            return tr("%1 — %2 since %3").arg(what, level, Clock(alarm.sinceMs));
        case AlarmState::ActiveAcknowledged:
            return tr("%1 — %2 since %3, acknowledged").arg(what, level, Clock(alarm.sinceMs));
        case AlarmState::ClearedUnacknowledged:
            return tr("%1 — %2 from %3, cleared at %4")
                .arg(what, level, Clock(alarm.sinceMs), Clock(alarm.clearedMs));
        // An alarm at rest has no line; the caller gets an empty string.
        case AlarmState::Normal:
            break;
    }
    return {};
}
