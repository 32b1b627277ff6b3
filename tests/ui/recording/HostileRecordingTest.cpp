// Recordings nobody should open, opened anyway: each ends in the message it deserves or in a
// loaded recording, without crash or hang, and with memory bounded by what is loaded.
#include "support/CaseName.h"
#include "support/RecordingFixture.h"

#include "ui/recording/CLogFile.h"
#include "ui/recording/CTextLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

using recording::MakeSample;
using recording::WriteBytes;

// CannotOpen means Open returns false; CannotRead means Open succeeds but ReadAll fails; Loads
// means both succeed.
enum class Outcome { CannotOpen, CannotRead, Loads };

// Nine bytes that the cases reuse as a .dat with no records whenever only the .log is under test;
// datCutInsideItsHeader keeps just the first five.
QByteArray DatWithoutRecords() {
    return QByteArray("\x01\x00\x00\x00\x00\x09\x00\x00\x00", 9);
}

// A header line ended by CR LF, then one formatted line for each of MakeSample(0) to
// MakeSample(lines - 1), so loaded readings can be checked by their index.
QByteArray LogOf(int lines) {
    QByteArray text = QByteArray(CTextLog::kHeader.data(), CTextLog::kHeader.size()) + "\r\n";
    for (int i = 0; i < lines; ++i) {
        text += QByteArray::fromStdString(CTextLog::FormatLine(MakeSample(i), {}));
    }
    return text;
}

// Runs the external mkfifo; if it cannot start or fails, the result is not 0, make returns false
// and the test stops at its assertion.
bool MakeFifo(const QString& path) {
    return QProcess::execute(QStringLiteral("mkfifo"), {path}) == 0;
}

// The fixed seed gives the same noise on every run, so a failure can be reproduced; bounded(256)
// yields 0 to 255 for each byte.
QByteArray Noise(qsizetype size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator random(17);
    for (char& c : bytes) {
        c = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

// make builds the files under the given base path; samples counts the readings expected from the
// log's valid lines.
struct HostileCase {
    const char* name;
    // Makes base.log and base.dat (or what stands in their place).
    std::function<bool(const QString& base)> make;
    Outcome outcome;
    std::size_t samples;  // the recording's own readings, loaded first and intact
    bool exactly = true;  // false: lines of noise may add readings of their own after them
};

// A blocking open of a FIFO for reading waits until a writer appears, so the FIFO cases pass only
// if Open returns false rather than hanging.
const HostileCase kCases[] = {
    {"logIsADirectory",
     [](const QString& base) {
         return QDir().mkpath(base + ".log") && WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::CannotOpen, 0},
    {"logIsAFifoWithNoWriter",
     [](const QString& base) {
         return MakeFifo(base + ".log") && WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::CannotOpen, 0},
    {"datIsAFifoWithNoWriter",
     [](const QString& base) {
         return WriteBytes(base + ".log", LogOf(3)) && MakeFifo(base + ".dat");
     },
     Outcome::CannotOpen, 0},
    {"datIsMissing", [](const QString& base) { return WriteBytes(base + ".log", LogOf(3)); },
     Outcome::CannotOpen, 0},
    {"datCutInsideItsHeader",
     [](const QString& base) {
         return WriteBytes(base + ".log", LogOf(3)) &&
                WriteBytes(base + ".dat", DatWithoutRecords().left(5));
     },
     Outcome::CannotRead, 0},
    {"binaryNoise",
     [](const QString& base) {
         // One MiB of noise (1 << 20 bytes) with no valid header must fail at ReadAll, not at
         // Open.
         return WriteBytes(base + ".log", Noise(1 << 20)) &&
                WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::CannotRead, 0},
    {"headerThenBinaryNoise",
     [](const QString& base) {
         // The two valid lines must load intact; bytes of noise that happen to form lines may add
         // further readings, hence exactly is false.
         return WriteBytes(base + ".log", LogOf(2) + Noise(1 << 20)) &&
                WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::Loads, 2, false},
    {"twoGigabytesOfOneLineWithoutLineEnd",
     [](const QString& base) {
         // resize to 2 << 30 bytes, 2 GiB, fills the log with zero bytes and no line end anywhere;
         // the case expects ReadAll to fail.
         QFile log(base + ".log");
         // Sparse: the file system stores almost nothing, the reader still sees every byte.
         return log.open(QIODevice::WriteOnly) && log.resize(qint64{2} << 30) &&
                WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::CannotRead, 0},
    {"manyValidLines",
     [](const QString& base) {
         // All 200000 lines must load, no more and no fewer.
         return WriteBytes(base + ".log", LogOf(200000)) &&
                WriteBytes(base + ".dat", DatWithoutRecords());
     },
     Outcome::Loads, 200000},
};

class HostileRecording : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileRecording, endsInItsMessageOrLoads) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("hostile"));
    // If the files cannot be made, the case stops here instead of testing a wrong layout.
    ASSERT_TRUE(GetParam().make(base));

    CLogFile log;
    SampleList samples;
    std::vector<MeterConfig> configs;
    const bool opened = log.Open(base, false);
    if (GetParam().outcome == Outcome::CannotOpen) {
        EXPECT_FALSE(opened);
        return;
    }
    ASSERT_TRUE(opened);
    // ReadAll fills samples and configs; only its return value is checked against the outcome.
    const bool read = log.ReadAll(samples, configs);
    EXPECT_EQ(read, GetParam().outcome == Outcome::Loads);
    if (!read) {
        return;
    }
    if (GetParam().exactly) {
        EXPECT_EQ(samples.size(), GetParam().samples);
    } else {
        EXPECT_GE(samples.size(), GetParam().samples);
    }
    // Only the first samples readings are compared; min keeps the index in range when fewer were
    // loaded, a shortfall the size check has already reported.
    for (std::size_t i = 0; i < std::min(samples.size(), GetParam().samples); ++i) {
        EXPECT_TRUE(recording::SameSample(samples[i], MakeSample(static_cast<int>(i)))) << i;
    }
}

// CaseName() supplies the name of each instance.
INSTANTIATE_TEST_SUITE_P(Shapes, HostileRecording, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
