// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmEventsFile.h"

#include "platform/RegularFile.h"
#include "session/RecordingPath.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

const QString kFeederLoss = QStringLiteral("feeder_loss");

QString LocalTime(qint64 epochMs) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMs);
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// Longer lines are not ours (a line of ours is under 200 bytes); readLine keeps one byte less.
constexpr qint64 kMaxLine = 1024;

QString Number(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    return QString::number(value, 'g', 7);
}

bool ReadNumber(const QString& text, double* value) {
    if (text.isEmpty()) {
        *value = std::nan("");
        return true;
    }
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

// Past the next line end, a block at a time; false when the file ends first.
bool SkipRestOfLine(QFile& file) {
    constexpr qint64 kBlock = 64 * 1024;
    for (;;) {
        const QByteArray block = file.read(kBlock);
        if (block.isEmpty()) {
            return false;
        }
        const qsizetype end = block.indexOf('\n');
        if (end >= 0) {
            return file.seek(file.pos() - (block.size() - end - 1));
        }
    }
}

}  // namespace

QString AlarmEventsFile::PathFor(const QString& base) {
    return recording_path::EventsFile(base);
}

QString AlarmEventsFile::Header() {
    return QStringLiteral("time,quantity,level,state,value,limit");
}

QString AlarmEventsFile::Line(const AlarmTransition& t) {
    return QStringList{LocalTime(t.timeMs),    AlarmQuantityKey(t.quantity),
                       AlarmLevelKey(t.level), AlarmStateKey(t.state),
                       Number(t.value),        Number(t.limit)}
        .join(QLatin1Char(','));
}

QString AlarmEventsFile::FeederLossLine(const FeederLossChange& change) {
    return QStringList{LocalTime(change.epochMs), kFeederLoss, {}, {}, Number(change.lossDb), {}}
        .join(QLatin1Char(','));
}

bool AlarmEventsFile::Open(const QString& base, QString* reason) {
    Close();
    m_created = false;
    m_file.setFileName(PathFor(base));
    // NewOnly: the events of another recording of that name are never cut short.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (reason != nullptr) {
            *reason = m_file.errorString();
        }
        return false;
    }
    const QByteArray header = Header().toUtf8() + '\n';
    if (m_file.write(header) != header.size() || !m_file.flush()) {
        if (reason != nullptr) {
            *reason = m_file.errorString();
        }
        // Made by this Open and holding nothing whole.
        m_file.close();
        m_file.remove();
        return false;
    }
    m_created = true;
    return true;
}

bool AlarmEventsFile::Write(const AlarmTransition& transition) {
    return WriteLine(Line(transition));
}

bool AlarmEventsFile::Write(const FeederLossChange& change) {
    return WriteLine(FeederLossLine(change));
}

bool AlarmEventsFile::WriteLine(const QString& text) {
    if (!m_file.isOpen()) {
        return false;
    }
    const QByteArray line = text.toUtf8() + '\n';
    return m_file.write(line) == line.size() && m_file.flush();
}

void AlarmEventsFile::Close() {
    if (m_file.isOpen()) {
        m_file.close();
    }
}

void AlarmEventsFile::Discard(const QString& base) {
    Close();
    if (m_created && m_file.fileName() == PathFor(base)) {
        m_file.remove();
        m_created = false;
    }
}

bool AlarmEventsFile::Read(const QString& base, std::vector<AlarmTransition>* transitions,
                           std::vector<FeederLossChange>* feederLosses) {
    transitions->clear();
    if (feederLosses != nullptr) {
        feederLosses->clear();
    }
    // A FIFO or a device by that name must not hold up loading the recording.
    QFile file;
    if (!platform::RegularFile::OpenForReading(file, PathFor(base), nullptr,
                                               platform::RegularFile::Buffering::Buffered)) {
        return false;
    }
    bool first = true;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine(kMaxLine);
        if (!raw.endsWith('\n')) {
            if (file.atEnd()) {
                // Every line is written with its end: one without was cut short by a crash, and
                // its values may be wrong.
                break;
            }
            // Longer than any line of ours. A first line like that is no header: the file is
            // refused without reading on.
            if (first || !SkipRestOfLine(file)) {
                break;
            }
            continue;
        }
        const QString line = QString::fromUtf8(raw).trimmed();
        if (first) {
            first = false;
            if (line != Header()) {
                return false;
            }
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() != 6) {
            continue;
        }
        const QDateTime time = QDateTime::fromString(fields[0], Qt::ISODateWithMs);
        if (fields[1] == kFeederLoss) {
            double loss = 0;
            if (feederLosses != nullptr && time.isValid() && !fields[4].isEmpty() &&
                ReadNumber(fields[4], &loss) && AntennaMatch::Check(loss, u"").isEmpty()) {
                feederLosses->push_back({time.toMSecsSinceEpoch(), loss});
            }
            continue;
        }
        const auto quantity = AlarmQuantityFromKey(fields[1]);
        const auto level = AlarmLevelFromKey(fields[2]);
        const auto state = AlarmStateFromKey(fields[3]);
        AlarmTransition t;
        if (!time.isValid() || !quantity || !level || !state || !ReadNumber(fields[4], &t.value) ||
            !ReadNumber(fields[5], &t.limit)) {
            continue;
        }
        t.timeMs = time.toMSecsSinceEpoch();
        t.quantity = *quantity;
        t.level = *level;
        t.state = *state;
        transitions->push_back(t);
    }
    return !first;
}
