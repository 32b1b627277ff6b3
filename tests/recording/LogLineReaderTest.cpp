// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The framing of a ".log" as every reader sees it: each line told once, with its number, in its
// place, whatever batch size and buffering the reader runs with and wherever the batch edges fall.
#include "support/CaseName.h"
#include "support/RecordingFixture.h"

#include "recording/LogLine.h"
#include "recording/LogLineReader.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Outcome = LogLineReader::Outcome;

// Writes down what the reader tells, one entry a line, so that how the lines were cut into
// batches does not show; checks on the way what every batch promises.
class Transcript : public LogLineReader::Visitor {
public:
    // Records the header line as it is handed over and returns IsHeader's verdict. When the
    // verdict is false, the reader ends with NotAHeader and hands on nothing more.
    bool Header(std::string_view line) override {
        said.push_back("header " + std::string(line));
        return LogLine::IsHeader(line);
    }
    // Checks what each batch promises, then leaves splitting the batch into lines to the base
    // class. The transcript therefore holds the same entries whether lines arrive as batches or
    // one by one.
    void Lines(const char* begin, const char* end, qint64 first) override {
        EXPECT_NE(begin, end) << "no empty batch";
        EXPECT_EQ(end[-1], '\n') << "whole lines only";
        EXPECT_EQ(first, m_next) << "numbered on from the line before";
        Visitor::Lines(begin, end, first);
    }
    // A line comes without its line feed, so a CR before the feed stays in the text, as the
    // table's entries ending in \r show.
    void Line(std::string_view line, qint64 number) override {
        EXPECT_LE(line.size(), LogLine::kMaxLine);
        EXPECT_EQ(number, m_next);
        said.push_back("line " + std::to_string(number) + " " + std::string(line));
        m_next = number + 1;
    }
    // A line over the limit is told by its number alone, and it still moves the numbering on.
    void LongLine(qint64 number) override {
        EXPECT_EQ(number, m_next);
        said.push_back("long " + std::to_string(number));
        m_next = number + 1;
    }
    // A last line without a line feed is told, but it does not move the numbering, since nothing
    // follows it.
    void TornLastLine(qint64 number) override { said.push_back("torn " + std::to_string(number)); }
    void End() noexcept override { ++ends; }

    std::vector<std::string> said;
    int ends = 0;

private:
    qint64 m_next = 2;
};

const std::string kHeader = std::string(LogLine::kHeader) + "\r\n";
// A line exactly at the limit is still a line. One byte more, or a CR after it, makes it a long
// line.
const std::string kLongest(LogLine::kMaxLine, 'k');
const std::string kTooLong(LogLine::kMaxLine + 1, 'x');
const std::string kFarTooLong(3000, 'y');  // longer than the smallest batch

struct FramingCase {
    const char* name;
    std::string text;
    Outcome outcome;
    std::vector<std::string> said;
    qint64 lines;  // counted by a reading that went to its end
};

// Only the line feed ends a line, so expected lines keep their CR. A line feed straight after
// another gives an empty line. A torn last line counts in lines though never handed on. An empty
// file is Empty with no Header call, and a first line that is too long is refused without reaching
// Header.
const std::vector<FramingCase> kFramings = {
    {"wholeLines",
     kHeader + "a\r\nb\r\nc\r\n",
     Outcome::Read,
     {"header " + std::string(LogLine::kHeader), "line 2 a\r", "line 3 b\r", "line 4 c\r"},
     4},
    {"lineFeedsAlone",
     std::string(LogLine::kHeader) + "\na\n\n",
     Outcome::Read,
     {"header " + std::string(LogLine::kHeader), "line 2 a", "line 3 "},
     3},
    {"longLinesAmongShortOnes",
     kHeader + "a\r\n" + kTooLong + "\nb\r\n" + kFarTooLong + "\r\n" + kFarTooLong + "\n" +
         kLongest + "\nc\r\n",
     Outcome::Read,
     {"header " + std::string(LogLine::kHeader), "line 2 a\r", "long 3", "line 4 b\r", "long 5",
      "long 6", "line 7 " + kLongest, "line 8 c\r"},
     8},
    {"aCarriageReturnCountsToTheLength",
     kHeader + kLongest + "\r\n",
     Outcome::Read,
     {"header " + std::string(LogLine::kHeader), "long 2"},
     2},
    {"tornLastLine",
     kHeader + "a\r\nb",
     Outcome::Read,
     {"header " + std::string(LogLine::kHeader), "line 2 a\r", "torn 3"},
     3},
    {"tornLastLineTooLong",
     kHeader + "a\r\n" + kFarTooLong,
     Outcome::Read,
     {"header " + std::string(LogLine::kHeader), "line 2 a\r", "torn 3"},
     3},
    {"loneHeaderWithoutItsLineEnd",
     std::string(LogLine::kHeader),
     Outcome::Read,
     {"header " + std::string(LogLine::kHeader)},
     1},
    {"headerInAnyCase",
     "date, time, status, fwd w, cfwd w, fwd dbm, rfl w, crfl w, rfl dbm, match %, rho, vswr, "
     "rl\r\na\r\n",
     Outcome::Read,
     {"header date, time, status, fwd w, cfwd w, fwd dbm, rfl w, crfl w, rfl dbm, match %, rho, "
      "vswr, rl",
      "line 2 a\r"},
     2},
    {"empty", "", Outcome::Empty, {}, 0},
    {"foreignHeader", "Date,Time\r\n1,2\r\n", Outcome::NotAHeader, {"header Date,Time"}, 0},
    {"foreignHeaderWithoutItsLineEnd", "Date,Time", Outcome::NotAHeader, {"header Date,Time"}, 0},
    // Never handed on: no header is that long, and nothing after it is read.
    {"firstLineTooLong", kFarTooLong + "\r\n" + kHeader, Outcome::NotAHeader, {}, 0},
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, tellsEveryLineOnceInItsPlaceHoweverTheLinesAreHandedOn) {
    const FramingCase& c = GetParam();
    // The smallest batch cuts inside every long line and carries lines from batch to batch.
    for (const std::size_t batch :
         {LogLine::kMaxLine + 2, std::size_t{1100}, LogLineReader::kChunk}) {
        // Every combination of batch size and handing must give the same transcript, the same
        // outcome and exactly one End.
        for (const auto handing :
             {LogLineReader::Handing::Batches, LogLineReader::Handing::OverlappedBatches,
              LogLineReader::Handing::EachLine}) {
            SCOPED_TRACE(::testing::Message()
                         << "batch " << batch << ", handing " << static_cast<int>(handing));
            // Fresh bytes, device, transcript and reader on each pass, so nothing carries over
            // from one combination to the next.
            QByteArray bytes = QByteArray::fromStdString(c.text);
            QBuffer in(&bytes);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            Transcript transcript;
            LogLineReader reader(batch, handing);
            EXPECT_EQ(reader.Read(in, transcript), c.outcome);
            EXPECT_EQ(transcript.said, c.said);
            EXPECT_EQ(transcript.ends, 1);
            // LineCount is checked only when reading went to the end.
            if (c.outcome == Outcome::Read) {
                EXPECT_EQ(reader.LineCount(), c.lines);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Framing, ::testing::ValuesIn(kFramings), CaseName());

// Remembers each batch and, at the next call, finds it as it was: a visitor may go on working on
// a batch until then.
class BatchKeeper : public LogLineReader::Visitor {
public:
    bool Header(std::string_view) override { return true; }
    // First checks that the previous batch is still intact, then keeps this batch's start and a
    // copy of it. ForEachLine advances first once per line, so afterwards first - 1 is the number
    // of the batch's last line.
    void Lines(const char* begin, const char* end, qint64 first) override {
        ExpectKeptUnchanged();
        m_begin = begin;
        m_copy.assign(begin, end);
        LogLineReader::ForEachLine(begin, end, [&](std::string_view) { ++first; });
        lines = first - 1;
    }
    // A long line is in no batch, so its number is taken directly.
    void LongLine(qint64 number) override { lines = number; }
    // The last batch must still be intact when End comes.
    void End() noexcept override { ExpectKeptUnchanged(); }

    // Starts at 1 for the header. After a full read it holds the last line's number.
    qint64 lines = 1;

private:
    void ExpectKeptUnchanged() const {
        if (m_begin != nullptr) {
            EXPECT_EQ(std::memcmp(m_begin, m_copy.data(), m_copy.size()), 0)
                << "the batch before was overwritten while the visitor could still hold it";
        }
    }

    const char* m_begin = nullptr;
    std::string m_copy;
};

TEST(FramingBuffers, aBatchStaysInPlaceUntilTheNextCallWhenOverlapped) {
    std::string text = kHeader;
    // One line in 37 is far too long, so long lines fall between and across batches of every size.
    // The text grows until it passes 200000 bytes.
    for (int i = 0; text.size() < 200'000; ++i) {
        text += i % 37 == 5 ? kFarTooLong + "\r\n" : LogLine::Format(recording::MakeSample(i), {});
    }
    // Every line ends in a line feed, so counting line feeds gives the last line's number.
    const auto lineEnds = static_cast<qint64>(std::count(text.begin(), text.end(), '\n'));
    for (const std::size_t batch : {std::size_t{1100}, std::size_t{5000}, std::size_t{65536}}) {
        SCOPED_TRACE(batch);
        QByteArray bytes = QByteArray::fromStdString(text);
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        BatchKeeper keeper;
        LogLineReader reader(batch, LogLineReader::Handing::OverlappedBatches);
        EXPECT_EQ(reader.Read(in, keeper), Outcome::Read);
        EXPECT_EQ(keeper.lines, lineEnds);
    }
}

// A device that hands out its first bytes and then fails.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(QByteArray first) : m_first(std::move(first)) {
        open(QIODevice::ReadOnly);
    }

protected:
    // Hands out the stored bytes in pieces no larger than asked. Once they run out, every later
    // read fails with its error string.
    qint64 readData(char* data, qint64 size) override {
        if (m_first.isEmpty()) {
            setErrorString(QStringLiteral("the disk went away"));
            return -1;
        }
        const qint64 n = std::min<qint64>(size, m_first.size());
        std::memcpy(data, m_first.constData(), static_cast<std::size_t>(n));
        m_first.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    // Sequential, so the reader cannot learn the device's size or seek in it.
    bool isSequential() const override { return true; }

private:
    QByteArray m_first;
};

// A visitor that fails on its first batch.
class Throwing : public Transcript {
public:
    // Header is inherited and accepts a real header, so reading gets as far as this Lines on the
    // first batch.
    void Lines(const char*, const char*, qint64) override { throw std::runtime_error("full"); }
};

TEST(FramingEnds, everyWayOutTellsTheVisitorTheEndOnce) {
    const std::string text = kHeader + "a\r\nb\r\n";
    {
        SCOPED_TRACE("device failed");
        // Only the first 40 bytes of the text arrive before the failure.
        FailingDevice in(QByteArray::fromStdString(text.substr(0, 40)));
        Transcript transcript;
        LogLineReader reader(2048, LogLineReader::Handing::OverlappedBatches);
        EXPECT_EQ(reader.Read(in, transcript), Outcome::ReadFailed);
        // The device's own error string is left in place for the caller to report.
        EXPECT_EQ(in.errorString(), QStringLiteral("the disk went away"));
        EXPECT_EQ(transcript.ends, 1);
    }
    {
        SCOPED_TRACE("stopped by progress");
        QByteArray bytes = QByteArray::fromStdString(text);
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        Transcript transcript;
        // The default reader takes this short text in one chunk, so progress is asked only once,
        // with every byte already read.
        LogLineReader reader;
        std::vector<qint64> told;
        EXPECT_EQ(reader.Read(in, transcript,
                              [&](qint64 done, qint64 total) {
                                  told.push_back(done);
                                  EXPECT_EQ(total, bytes.size());
                                  // Returning false asks the reader to stop.
                                  return false;
                              }),
                  Outcome::Stopped);
        EXPECT_EQ(told, std::vector<qint64>{bytes.size()});
        EXPECT_TRUE(transcript.said.empty()) << "nothing is handed on once stopped";
        EXPECT_EQ(transcript.ends, 1);
    }
    {
        SCOPED_TRACE("visitor threw");
        QByteArray bytes = QByteArray::fromStdString(text);
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        Throwing visitor;
        LogLineReader reader(2048, LogLineReader::Handing::OverlappedBatches);
        // The exception from Lines propagates out of Read, and End is still called exactly once on
        // the way out.
        EXPECT_THROW(reader.Read(in, visitor), std::runtime_error);
        EXPECT_EQ(visitor.ends, 1);
    }
}

}  // namespace
