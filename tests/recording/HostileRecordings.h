// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Recordings nobody should open, as one table shared by the reader's tests and the window's.
#include "support/RecordingFixture.h"

#include "recording/CConfigLog.h"
#include "recording/LogLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>

#include <cstddef>
#include <functional>

namespace hostile {

using recording::MakeSample;
using recording::WriteBytes;

// How far a case gets. CannotOpen means Open refuses, CannotRead means Open succeeds but ReadAll
// fails, and Loads means ReadAll succeeds.
enum class Outcome { CannotOpen, CannotRead, Loads };

// Nine bytes, the header length DatHolding encodes. Cases pair this with the .log when the .log is
// what is under test, and one case keeps only its first 5 bytes.
inline QByteArray DatWithoutRecords() {
    return QByteArray("\x01\x00\x00\x00\x00\x09\x00\x00\x00", 9);
}

// Writes the header line with CRLF, then readings MakeSample(0) to MakeSample(lines - 1). Each
// Format result is appended as it is, so it carries its own line end. The test compares loaded
// readings against MakeSample(i) in this same order.
inline QByteArray LogOf(int lines) {
    QByteArray text = QByteArray(LogLine::kHeader.data(), LogLine::kHeader.size()) + "\r\n";
    for (int i = 0; i < lines; ++i) {
        text += QByteArray::fromStdString(LogLine::Format(MakeSample(i), {}));
    }
    return text;
}

// A .dat whose header counts `count` configurations and holds `present` of them.
inline QByteArray DatHolding(std::uint32_t count, std::uint32_t present) {
    // The header's third field is computed as if all count records were there: 9 + 45 × count,
    // which is 144 for a count of 3. Only present records follow, so DatHolding(3, 1) gets the
    // refusal "shorter than its header says: 1 of its 3".
    const auto header = CConfigLog::EncodeHeader(
        {CConfigLog::kVersion, count, static_cast<std::uint32_t>(9 + 45 * count)});
    QByteArray bytes(reinterpret_cast<const char*>(header.data()),
                     static_cast<qsizetype>(header.size()));
    for (std::uint32_t i = 0; i < present; ++i) {
        // Every record is the same configuration, since only how many there are matters here.
        const auto record = CConfigLog::EncodeRecord(recording::MakeConfig(20080305, 36000000));
        bytes.append(reinterpret_cast<const char*>(record.data()),
                     static_cast<qsizetype>(record.size()));
    }
    return bytes;
}

inline bool MakeFifo(const QString& path) {
    // True only if the external mkfifo command ran and exited with 0. A case that needs a FIFO
    // therefore fails its setup wherever that command cannot be run.
    return QProcess::execute(QStringLiteral("mkfifo"), {path}) == 0;
}

inline QByteArray Noise(qsizetype size) {
    QByteArray bytes(size, '\0');
    // A fixed seed gives the same bytes on every run, so a case that fails does so reproducibly.
    QRandomGenerator random(17);
    for (char& c : bytes) {
        c = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

struct HostileCase {
    const char* name;
    // Makes base.log and base.dat (or what stands in their place).
    std::function<bool(const QString& base)> make;
    Outcome outcome;
    std::size_t samples;  // the recording's own readings, loaded first and intact
    bool exactly = true;  // false: lines of noise may add readings of their own after them
    // For a recording refused: the file named (".log" or ".dat") and what its reason says.
    const char* failedFile = nullptr;
    const char* reason = nullptr;
};

inline const HostileCase kCases[] = {
    {"logIsADirectory",
     [](const QString& base) {
         return QDir().mkpath(base + ".log") && WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::CannotOpen, 0, true, ".log", "not a regular file (a folder)"},
    {"logIsAFifoWithNoWriter",
     [](const QString& base) {
         // Opening a FIFO that has no writer for reading waits for one. The expected refusal
         // therefore requires the file type to be checked before any open for reading; otherwise
         // the case hangs.
         return MakeFifo(base + ".log") && WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::CannotOpen, 0, true, ".log", "not a regular file (a FIFO)"},
    {"datIsAFifoWithNoWriter",
     [](const QString& base) {
         return WriteBytes(base + ".log", LogOf(3)) && MakeFifo(base + ".dat");
     },
     Outcome::CannotOpen, 0, true, ".dat", "not a regular file (a FIFO)"},
    {"datIsMissing", [](const QString& base) { return WriteBytes(base + ".log", LogOf(3)); },
     Outcome::CannotOpen, 0, true, ".dat", "No such file or directory"},
    {"logIsMissing",
     [](const QString& base) { return WriteBytes(base + ".dat", DatWithoutRecords()); },
     Outcome::CannotOpen, 0, true, ".log", "No such file or directory"},
    {"datCutInsideItsHeader",
     [](const QString& base) {
         return WriteBytes(base + ".log", LogOf(3)) &&
                WriteBytes(base + ".dat", DatWithoutRecords().left(5));
     },
     Outcome::CannotRead, 0, true, ".dat", "ends after 5 bytes, inside its 9-byte header"},
    {"datShorterThanItsCount",
     [](const QString& base) {
         return WriteBytes(base + ".log", LogOf(3)) && WriteBytes(base + ".dat", DatHolding(3, 1));
     },
     Outcome::CannotRead, 0, true, ".dat", "shorter than its header says: 1 of its 3"},
    {"binaryNoise",
     [](const QString& base) {
         // A mebibyte of noise as the whole .log, so its first line is refused as a header.
         return WriteBytes(base + ".log", Noise(1 << 20)) &&
                WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::CannotRead, 0, true, ".log", "the first line is not the recording header"},
    {"headerThenBinaryNoise",
     [](const QString& base) {
         // Two real readings come first, then noise. Noise bytes that happen to form lines may
         // load as further readings, hence "at least 2" rather than exactly 2.
         return WriteBytes(base + ".log", LogOf(2) + Noise(1 << 20)) &&
                WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::Loads, 2, false},
    {"twoGigabytesOfOneLineWithoutLineEnd",
     [](const QString& base) {
         QFile log(base + ".log");
         // Sparse: the file system stores almost nothing, the reader still sees every byte.
         return log.open(QIODevice::WriteOnly) && log.resize(qint64{2} << 30) &&
                WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::CannotRead, 0, true, ".log", "the first line is not the recording header"},
    {"manyValidLines",
     [](const QString& base) {
         // Two hundred thousand lines pass through many batches, and every one of them must load.
         return WriteBytes(base + ".log", LogOf(200000)) &&
                WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::Loads, 200000},
};

}  // namespace hostile
