// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "recorder/ReadingStore.h"
#include "session/MeterStatus.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

// The types of value the recorder's rows hold.
enum class SnmpType { Integer32, Unsigned32, Gauge32, OctetString };

struct SnmpValue {
    SnmpType type = SnmpType::Integer32;
    qint64 number = 0;
    QByteArray octets;

    bool operator==(const SnmpValue&) const = default;
};

// Absent: the instance does not exist now (noSuchInstance), never a stale number.
using SnmpCell = std::optional<SnmpValue>;
using SnmpOid = std::vector<quint32>;

// One variable of a notification.
struct SnmpVarbind {
    SnmpOid oid;
    SnmpValue value;
};

struct SnmpNotification {
    SnmpOid trapOid;
    std::vector<SnmpVarbind> varbinds;
};

// The recorder's rows of VOVAZE-MIB as values: the scales, the absent values and the
// notifications' variables. Plain arithmetic on a ReadingStore, without the agent library, so
// that every value is checked in process.
class SnmpValues {
public:
    // The subtree of the module: experimental.7300.
    static SnmpOid Module();
    // vovazeMeterEntry and vovazeAlarmEntry.
    static SnmpOid MeterEntry();
    static SnmpOid AlarmEntry();

    enum MeterColumn : quint32 {
        kMeterPort = 2,
        kMeterSensorModel,
        kMeterState,
        kMeterForwardPower,
        kMeterReflectedPower,
        kMeterVswr,
        kMeterReturnLoss,
        kMeterMatchEfficiency,
        kMeterOffset,
        kMeterLastReading,
    };
    static constexpr quint32 kFirstMeterColumn = kMeterPort;
    static constexpr quint32 kLastMeterColumn = kMeterLastReading;

    enum AlarmColumn : quint32 {
        kAlarmQuantity = 2,
        kAlarmWarningLimit,
        kAlarmCriticalLimit,
        kAlarmLevel,
        kAlarmState,
        kAlarmValue,
        kAlarmLimit,
        kAlarmSince,
    };
    static constexpr quint32 kFirstAlarmColumn = kAlarmQuantity;
    static constexpr quint32 kLastAlarmColumn = kAlarmSince;

    enum NotificationNumber : quint32 {
        kAlarmRaised = 1,
        kAlarmCleared,
        kMeterLost,
        kMeterBack,
    };

    // VovazeAlarmAmount's "none".
    static constexpr qint64 kNoAmount = -2147483648LL;

    // Scales. Not a finite number: absent. Beyond the type's range: its end (a negative power,
    // noise around zero, reads 0).
    static std::optional<qint64> Microwatts(double watts);
    static std::optional<qint64> Thousandths(double ratio);
    static std::optional<qint64> Hundredths(double amount);
    // Millionths of the quantity's unit; kNoAmount for NaN.
    static qint64 AlarmAmount(double amount);
    // An 11-octet DateAndTime in UTC.
    static QByteArray DateAndTime(qint64 epochMs);

    // VovazeAlarmKind, VovazeAlarmSeverity, VovazeAlarmStage, VovazeMeterStatus.
    static quint32 QuantityNumber(AlarmQuantity quantity);
    static std::optional<AlarmQuantity> QuantityOfNumber(quint32 number);
    static quint32 LevelNumber(AlarmLevel level);
    static quint32 StateNumber(AlarmState state);
    static quint32 MeterStateNumber(MeterStatus status);

    // A column of the meter's row at `nowMs` (ms since the epoch): a reading's values only while
    // readings arrive (ReadingStore::MeterUp) and its sensor has the channel.
    static SnmpCell MeterCell(const ReadingStore& store, quint32 column, qint64 nowMs);
    // A column of the row of one alarm.
    static SnmpCell AlarmCell(const ReadingStore& store, AlarmQuantity quantity, quint32 column);

    // alarmRaised for a transition into the active state from one that was not active,
    // alarmCleared for one out of an active state into a cleared or normal one; nothing for an
    // acknowledgement. `before` is the state of the transition's quantity and level before it.
    static std::optional<SnmpNotification> ForTransition(const AlarmTransition& transition,
                                                         AlarmState before, quint32 com,
                                                         const QString& port);
    // meterLost for Lost, meterBack for Present after Lost; nothing otherwise.
    static std::optional<SnmpNotification> ForMeterStatus(std::optional<MeterStatus> before,
                                                          MeterStatus now, quint32 com,
                                                          const QString& port);
};
