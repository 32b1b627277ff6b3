// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/RangeExport.h"

#include "analysis/TimeText.h"
#include "recording/LogLine.h"

#include <QIODevice>

#include <array>
#include <charconv>
#include <cmath>

namespace {

// The buffer is written out once it holds 65536 bytes or more, which keeps memory bounded for long
// ranges.
constexpr std::size_t kFlushAt = std::size_t{1} << 16;

void AppendNumber(std::string& out, double value, bool json) {
    // A CSV field is left empty, so its commas stand side by side; JSON gets a null literal.
    if (!std::isfinite(value)) {
        if (json) {
            out += "null";
        }
        return;
    }
    // The shortest text that reads back as the same float.
    std::array<char, 64> text{};
    // Narrowed to float first, so a double is printed as its float value; std::to_chars ignores
    // the locale and always writes '.'.
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), static_cast<float>(value));
    out.append(text.data(), result.ptr);
}

void AppendTime(std::string& out, const RecordingSeries& series, std::size_t i) {
    const MeasurementSample& s = series.Sample(i);
    // Nothing is appended when the date and time give no valid wall time: an empty CSV field, or
    // an empty quoted string in JSON.
    const std::optional<qint64> wall = RecordingClock::WallMs(s.date, s.timeMs);
    if (wall) {
        TimeText::AppendIso(out, *wall, series.TimeAt(i));
    }
}

// Status words are fixed texts without quotes or backslashes.
std::string StatusOf(const MeasurementSample& s) {
    return std::string(LogLine::StatusWord(s.status));
}

// An empty buffer needs no write and counts as written. The buffer is cleared even after a failed
// write.
bool Flush(std::string& buffer, QIODevice& out) {
    const auto size = static_cast<qint64>(buffer.size());
    const bool ok = size == 0 || out.write(buffer.data(), size) == size;
    buffer.clear();
    return ok;
}

}  // namespace

namespace {

// Keeps the order of kAll; without a feeder loss, the three antenna quantities are left out.
std::vector<Quantity> ColumnsOf(bool antenna) {
    std::vector<Quantity> columns;
    for (const Quantity q : quantity::kAll) {
        if (antenna || !quantity::IsAntenna(q)) {
            columns.push_back(q);
        }
    }
    return columns;
}

}  // namespace

std::vector<Quantity> RangeExport::Columns(const RecordingSeries& series) {
    return ColumnsOf(series.HasFeederLoss());
}

std::string RangeExport::CsvHeader(bool antenna) {
    std::string header = "Time (ISO 8601 local),Status";
    for (const Quantity q : ColumnsOf(antenna)) {
        std::string name(quantity::Name(q));
        // Capitalises an ASCII first letter, so "forward power" becomes "Forward power (W)"; every
        // name is non-empty, so name[0] exists.
        name[0] = static_cast<char>(name[0] - ('a' <= name[0] && name[0] <= 'z' ? 'a' - 'A' : 0));
        header += ',';
        header += name;
        if (!quantity::Unit(q).empty()) {
            header += " (";
            header += quantity::Unit(q);
            header += ')';
        }
    }
    header += "\r\n";
    return header;
}

bool RangeExport::Write(const RecordingSeries& series, qint64 from, qint64 to, Format format,
                        QIODevice& out) {
    std::string buffer;
    bool ok = true;
    bool first = true;
    const bool json = format == Format::Json;
    const std::vector<Quantity> columns = Columns(series);
    // The JSON header carries the range's ends in the series' clock and a key-to-unit map; the
    // first column is told by comparing it with columns.front() so that no comma comes before it.
    if (json) {
        buffer += "{\"from\":\"";
        buffer += TimeText::Iso(from, series.Clock()).toStdString();
        buffer += "\",\"to\":\"";
        buffer += TimeText::Iso(to, series.Clock()).toStdString();
        buffer += "\",\"units\":{";
        for (const Quantity q : columns) {
            buffer += q == columns.front() ? "\"" : ",\"";
            buffer += quantity::Key(q);
            buffer += "\":\"";
            buffer += quantity::Unit(q);
            buffer += '"';
        }
        buffer += "},\"samples\":[";
    } else {
        buffer += CsvHeader(series.HasFeederLoss());
    }
    series.ForEachRange(from, to, [&](std::size_t begin, std::size_t end) {
        // Once a flush fails, `ok` stops each later stretch at once, though ForEachRange still
        // hands the remaining stretches over.
        for (std::size_t i = begin; i < end && ok; ++i) {
            const MeasurementSample& s = series.Sample(i);
            if (json) {
                // `first` spans all stretches, so only the very first object has no leading comma.
                buffer += first ? "\n{\"time\":" : ",\n{\"time\":";
                // A sample without a time of its own gets a null time, not an empty string.
                if (series.HasOwnTime(i)) {
                    buffer += '"';
                    AppendTime(buffer, series, i);
                    buffer += '"';
                } else {
                    buffer += "null";
                }
                buffer += ",\"status\":\"";
                buffer += StatusOf(s);
                buffer += '"';
                for (const Quantity q : columns) {
                    buffer += ",\"";
                    buffer += quantity::Key(q);
                    buffer += "\":";
                    AppendNumber(buffer, series.Value(i, q), true);
                }
                buffer += '}';
            } else {
                AppendTime(buffer, series, i);
                buffer += ',';
                buffer += StatusOf(s);
                for (const Quantity q : columns) {
                    buffer += ',';
                    AppendNumber(buffer, series.Value(i, q), false);
                }
                buffer += "\r\n";
            }
            first = false;
            if (buffer.size() >= kFlushAt) {
                ok = Flush(buffer, out);
            }
        }
    });
    if (json) {
        // The array is closed even when no sample was written, giving an empty samples list.
        buffer += "\n]}\n";
    }
    // Flush is evaluated before `ok`, so the remaining buffer is always written; the result is
    // false if any write fell short.
    return Flush(buffer, out) && ok;
}
