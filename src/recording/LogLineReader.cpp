// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/LogLineReader.h"

#include "recording/LogLine.h"

#include <QIODevice>

#include <algorithm>
#include <utility>

namespace {

// Tells the visitor the end on every way out of a reading.
class EndOfReading {
public:
    explicit EndOfReading(LogLineReader::Visitor& visitor) : m_visitor(visitor) {}
    // Calls End from the destructor, so the visitor hears of the end on every return below and
    // when a visitor call throws; End is noexcept, so this cannot throw during unwinding.
    ~EndOfReading() { m_visitor.End(); }
    EndOfReading(const EndOfReading&) = delete;
    EndOfReading& operator=(const EndOfReading&) = delete;

private:
    LogLineReader::Visitor& m_visitor;
};

}  // namespace

// At least kMaxLine + 2 bytes (1025), so the longest line kept, 1023 bytes with its '\n', always
// fits in one buffer.
LogLineReader::LogLineReader(std::size_t batchBytes, Handing handing)
    : m_batchBytes(std::max(batchBytes, LogLine::kMaxLine + 2)), m_handing(handing) {}

LogLineReader::Outcome LogLineReader::Read(QIODevice& in, Visitor& visitor,
                                           const Progress& progress) {
    constexpr std::size_t kMax = LogLine::kMaxLine;
    m_lines = 0;
    const std::size_t capacity = m_batchBytes;
    const bool overlapped = m_handing == Handing::OverlappedBatches;
    const bool eachLine = m_handing == Handing::EachLine;
    // Allocated by the first Read only and reused after; overlapped, the block holds two buffers
    // of `capacity` bytes, otherwise the one buffer is also the spare.
    if (!m_buffers) {
        m_buffers.reset(new char[overlapped ? 2 * capacity : capacity]);
    }
    const EndOfReading ending(visitor);
    char* buffer = m_buffers.get();
    char* spare = overlapped ? buffer + capacity : buffer;
    const qint64 total = in.isSequential() ? -1 : in.size();
    qint64 done = 0;
    qint64 number = 0;  // lines whose end has been seen
    bool headerSeen = false;
    bool skipping = false;  // inside a line too long to keep
    std::size_t filled = 0;
    // Drops one trailing CR; a first line longer than kMax is refused without asking the visitor.
    const auto isHeader = [&](const char* p, std::size_t length) {
        std::string_view line(p, length);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return line.size() <= kMax && visitor.Header(line);
    };

    // Reads chunks until the buffer is full or the device gives 0 bytes, so a batch is as big as
    // the buffer allows: a 2 MiB capacity takes two 1 MiB reads.
    for (;;) {
        const qint64 got =
            in.read(buffer + filled, static_cast<qint64>(std::min(kChunk, capacity - filled)));
        if (got < 0) {
            return Outcome::ReadFailed;
        }
        done += got;
        if (progress && !progress(done, total)) {
            return Outcome::Stopped;
        }
        filled += static_cast<std::size_t>(got);
        if (got != 0 && filled < capacity) {
            continue;
        }
        const char* p = buffer;
        const char* const stop = buffer + filled;
        const auto nextLineEnd = [&] {
            return static_cast<const char*>(
                std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        };
        // The first '\n' ends the long line carried over from earlier buffers: it is reported and
        // its tail dropped.
        if (skipping) {
            if (const char* lineEnd = nextLineEnd()) {
                skipping = false;
                visitor.LongLine(++number);
                p = lineEnd + 1;
            }
        }
        // With no '\n' in a full buffer, the first line is over kMax bytes, and the carry step
        // below returns NotAHeader.
        if (!skipping && !headerSeen) {
            if (const char* lineEnd = nextLineEnd()) {
                if (!isHeader(p, static_cast<std::size_t>(lineEnd - p))) {
                    return Outcome::NotAHeader;
                }
                headerSeen = true;
                number = 1;
                p = lineEnd + 1;
            }
        }
        bool handedOn = false;  // a batch of this buffer is with the visitor
        if (!skipping && headerSeen) {
            // Runs of lines short enough to keep go on as batches (or line by line); each longer
            // one alone.
            const char* run = p;
            qint64 runFirst = number + 1;
            while (const char* lineEnd = nextLineEnd()) {
                ++number;
                const auto length = static_cast<std::size_t>(lineEnd - p);
                // Each line goes out at once; keeping run level with p leaves nothing for the
                // batch call after the loop.
                if (eachLine) {
                    if (length > kMax) {
                        visitor.LongLine(number);
                    } else {
                        visitor.Line(std::string_view(p, length), number);
                    }
                    run = lineEnd + 1;
                } else if (length > kMax) {
                    if (run != p) {
                        visitor.Lines(run, p, runFirst);
                        handedOn = true;
                    }
                    visitor.LongLine(number);
                    run = lineEnd + 1;
                    runFirst = number + 1;
                }
                p = lineEnd + 1;
            }
            if (run != p) {
                visitor.Lines(run, p, runFirst);
                handedOn = true;
            }
        }
        const std::size_t rest = static_cast<std::size_t>(stop - p);
        if (got == 0) {
            if (!headerSeen) {
                if (rest == 0) {
                    return Outcome::Empty;
                }
                // A lone header without its line end still makes a recording.
                if (!isHeader(p, rest)) {
                    return Outcome::NotAHeader;
                }
                m_lines = 1;
                return Outcome::Read;
            }
            // Every line is written with its line end, so a last line without one was cut by a
            // crash: its values may be wrong.
            m_lines = number;
            // A long line still open at the end is torn too; the torn line counts, so a header,
            // two whole lines and a cut third give 4.
            if (rest > 0 || skipping) {
                visitor.TornLastLine(++m_lines);
            }
            return Outcome::Read;
        }
        // An unfinished line already over kMax bytes is dropped and skipped to its '\n'.
        if (skipping || rest > kMax) {
            if (!headerSeen) {
                return Outcome::NotAHeader;
            }
            skipping = true;
            filled = 0;
        } else {
            // The unfinished line moves to the start of the buffer read next; after a hand-on that
            // is the spare, so an overlapped batch stays in place.
            std::memmove(handedOn ? spare : buffer, p, rest);
            filled = rest;
        }
        if (handedOn) {
            std::swap(buffer, spare);
        }
    }
}
