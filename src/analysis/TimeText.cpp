// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/TimeText.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cstdlib>

namespace {

// Writes the value in decimal, left-padded with zeros to `digits` characters; 24 characters hold
// any qint64. Value 7 with 3 digits gives "007".
void AppendPadded(std::string& out, qint64 value, int digits) {
    std::array<char, 24> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    for (auto length = result.ptr - text.data(); length < digits; ++length) {
        out += '0';
    }
    out.append(text.data(), result.ptr);
}

}  // namespace

void TimeText::AppendIso(std::string& out, qint64 wallMs, qint64 epochMs) {
    const RecordingClock::Fields f = RecordingClock::FieldsOfWall(wallMs);
    AppendPadded(out, f.year, 4);
    out += '-';
    AppendPadded(out, f.month, 2);
    out += '-';
    AppendPadded(out, f.day, 2);
    out += 'T';
    AppendPadded(out, f.hour, 2);
    out += ':';
    AppendPadded(out, f.minute, 2);
    out += ':';
    AppendPadded(out, f.second, 2);
    out += '.';
    AppendPadded(out, f.millisecond, 3);
    // The offset is the wall time's lead over epoch time, in whole minutes. A lead of 3,600,000 ms
    // is 60 minutes, written "+01:00".
    const qint64 offsetMinutes = (wallMs - epochMs) / 60000;
    out += offsetMinutes < 0 ? '-' : '+';
    AppendPadded(out, std::abs(offsetMinutes) / 60, 2);
    out += ':';
    AppendPadded(out, std::abs(offsetMinutes) % 60, 2);
}

QString TimeText::Iso(qint64 epochMs, const RecordingClock& clock) {
    std::string out;
    AppendIso(out, clock.WallOfEpoch(epochMs), epochMs);
    return QString::fromStdString(out);
}

std::optional<qint64> TimeText::Parse(QStringView text, std::int32_t firstDate,
                                      const RecordingClock& clock) {
    // Compiled once and shared by all calls. Groups 1–3 are the date, 4–5 hour and minute, 6
    // seconds, 7 the fraction and 8 the zone.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:(\d{4})-(\d{2})-(\d{2}))?(?:[T ]?(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,3}))?)?)?)"
        R"((Z|[+-]\d{2}:?\d{2})?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text.toString());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const bool hasDate = m.hasCaptured(1);
    const bool hasTime = m.hasCaptured(4);
    // Blank text matches the pattern with nothing captured, so it is rejected here.
    if (!hasDate && !hasTime) {
        return std::nullopt;
    }
    std::int32_t date = firstDate;
    if (hasDate) {
        // Packs the date as YYYYMMDD, so 2008-03-05 becomes 20080305. Whether that day exists is
        // left to WallMs.
        date = m.captured(1).toInt() * 10000 + m.captured(2).toInt() * 100 + m.captured(3).toInt();
    }
    std::int32_t timeMs = 0;
    if (hasTime) {
        const int hour = m.captured(4).toInt();
        const int minute = m.captured(5).toInt();
        const int second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
        int ms = 0;
        if (m.hasCaptured(7)) {
            QString fraction = m.captured(7);
            // Pads the fraction on the right, so ".25" reads as 250 ms and not 25.
            while (fraction.size() < 3) {
                fraction += u'0';
            }
            ms = fraction.toInt();
        }
        // The pattern allows any two digits, so ranges are checked here; second 60 is refused.
        if (hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
        timeMs = ((hour * 60 + minute) * 60 + second) * 1000 + ms;
    }
    const std::optional<qint64> wall = RecordingClock::WallMs(date, timeMs);
    if (!wall) {
        return std::nullopt;
    }
    // Without a zone the time is local and converted through the clock.
    if (!m.hasCaptured(8)) {
        return clock.EpochOfWall(*wall);
    }
    const QString zone = m.captured(8);
    // With "Z" the wall time is already the epoch time.
    if (zone == QStringLiteral("Z")) {
        return *wall;
    }
    // Dropping the sign and any colon turns both "+01:00" and "+0100" into "0100": two digits of
    // hours, then minutes.
    QString digits = zone.mid(1);
    digits.remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.mid(2).toInt();
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    const qint64 offset = (hours * 60 + minutes) * qint64{60000};
    // A positive offset is ahead of UTC, so it is subtracted: 14:00+01:00 gives 13:00 UTC.
    return zone.front() == u'-' ? *wall + offset : *wall - offset;
}

// Whole days are split off and the rest is formatted. 90,061,001 ms is 1 day plus 3,661,001 ms,
// giving "1 d 01:01:01.001".
QString TimeText::Duration(qint64 ms) {
    const qint64 days = ms / 86400000;
    const qint64 rest = ms % 86400000;
    const QString text = QStringLiteral("%1:%2:%3.%4")
                             .arg(rest / 3600000, 2, 10, QChar(u'0'))
                             .arg(rest / 60000 % 60, 2, 10, QChar(u'0'))
                             .arg(rest / 1000 % 60, 2, 10, QChar(u'0'))
                             .arg(rest % 1000, 3, 10, QChar(u'0'));
    return days > 0 ? QStringLiteral("%1 d %2").arg(days).arg(text) : text;
}
