// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

class QIODevice;

// The framing of a ".log": a header line, then lines each ending in LF (CR LF as written). Reads
// a device a chunk at a time and tells a visitor the header, every batch of whole lines, every
// line too long to keep and a last line without its line end, each with its line number (1 is
// the header). Every reader of a recording frames it here, so they all number, skip and drop the
// same lines.
class LogLineReader {
public:
    // Read at a time; progress is told after each.
    static constexpr std::size_t kChunk = std::size_t{1} << 20;

    // Told how many bytes of how many (-1: unknown) were read, after every chunk and at the end;
    // returning false stops the reading.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    class Visitor {
    public:
        virtual ~Visitor() = default;
        // The first line without its line end; false when it is not the header: the reading
        // ends there.
        virtual bool Header(std::string_view line) = 0;
        // Whole lines in [begin, end), each ending in '\n' and none longer than
        // LogLine::kMaxLine before it; the first is line `first`. Handed out in batches, the
        // bytes are only there during the call; overlapped, they stay in place until the next
        // call of Lines or End has returned, so a visitor may go on working on them meanwhile.
        // Unless overridden, each line goes to Line.
        virtual void Lines(const char* begin, const char* end, qint64 first) {
            ForEachLine(begin, end, [&](std::string_view line) { Line(line, first++); });
        }
        // One line, its '\n' left off (a CR before it is kept), and its number.
        virtual void Line(std::string_view line, qint64 number) {
            static_cast<void>(line);
            static_cast<void>(number);
        }
        // A line longer than LogLine::kMaxLine: skipped.
        virtual void LongLine(qint64 number) { static_cast<void>(number); }
        // The last line has no line end: a write cut short by a crash; not handed on.
        virtual void TornLastLine(qint64 number) { static_cast<void>(number); }
        // The reading is over, whatever its outcome (also when a call threw): once this returns,
        // no batch is in place any more.
        virtual void End() noexcept {}
    };

    enum class Outcome {
        Read,
        Empty,       // not a byte in the file
        NotAHeader,  // the first line is not the header, or too long to be one
        ReadFailed,  // the device failed: its errorString says why
        Stopped,     // by progress
    };

    enum class Handing {
        Batches,            // to Lines
        OverlappedBatches,  // to Lines, two buffers taking turns
        EachLine,           // to Line as each is found: no second pass over the lines
    };

    // Reads batches of up to `batchBytes` (at least one line longer than the longest kept). The
    // buffers are made by the first Read and kept until the reader goes.
    explicit LogLineReader(std::size_t batchBytes = kChunk, Handing handing = Handing::Batches);

    // Reads `in` from where it stands to its end.
    Outcome Read(QIODevice& in, Visitor& visitor, const Progress& progress = {});
    // The lines of the last Read, a last line without its line end included.
    qint64 LineCount() const { return m_lines; }

    // Calls take(line) for each line of a batch, its '\n' left off (a CR before it is kept).
    template <class Take>
    static void ForEachLine(const char* begin, const char* end, Take&& take) {
        while (begin != end) {
            const char* const lineEnd = static_cast<const char*>(
                std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
            take(std::string_view(begin, static_cast<std::size_t>(lineEnd - begin)));
            begin = lineEnd + 1;
        }
    }

private:
    std::size_t m_batchBytes;
    Handing m_handing;
    std::unique_ptr<char[]> m_buffers;
    qint64 m_lines = 0;
};
