// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/SampleLoader.h"

#include "recording/LogLine.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Calls keep(sample) for each sample among the whole lines of [begin, end).
template <class Keep>
void ParseInto(const char* begin, const char* end, Keep&& keep) {
    LogLineReader::ForEachLine(begin, end, [&](std::string_view line) {
        MeasurementSample sample;
        if (LogLine::Parse(line, &sample)) {
            keep(sample);
        }
    });
}

}  // namespace

unsigned SampleLoader::Workers(int threads) {
    return threads > 0 ? static_cast<unsigned>(threads)
                       : std::clamp(std::thread::hardware_concurrency(), 1U, 32U);
}

SampleLoader::SampleLoader(SampleList& samples, int threads) : m_samples(samples) {
    if (const unsigned workers = Workers(threads); workers > 1) {
        try {
            m_parsers = std::make_unique<PieceParsers<MeasurementSample>>(
                workers,
                [](const char* begin, const char* end, std::vector<MeasurementSample>& piece) {
                    ParseInto(begin, end,
                              [&](const MeasurementSample& sample) { piece.push_back(sample); });
                });
        } catch (const std::system_error&) {
            m_parsers.reset();  // the system gives no more threads: parse on this one
        }
    }
}

SampleLoader::~SampleLoader() = default;

LogLineReader SampleLoader::Reader(int threads) {
    const unsigned workers = Workers(threads);
    // While the threads parse a batch, the next is read into the other buffer.
    return LogLineReader(
        LogLineReader::kChunk * (workers == 1 ? 1 : 2 * std::size_t{workers}),
        workers > 1 ? LogLineReader::Handing::OverlappedBatches : LogLineReader::Handing::Batches);
}

bool SampleLoader::Header(std::string_view line) {
    return LogLine::IsHeader(line);
}

void SampleLoader::Lines(const char* begin, const char* end, qint64 /*first*/) {
    if (!m_parsers) {
        ParseHere(begin, end);
        return;
    }
    m_parsers->Wait();
    if (static_cast<std::size_t>(end - begin) < PieceParsers<MeasurementSample>::kMinPiece) {
        // A few lines between two too long to keep: not worth waking the threads for.
        AppendWaited();
        ParseHere(begin, end);
        return;
    }
    m_parsers->Start(begin, end);
    AppendWaited();
}

void SampleLoader::ParseHere(const char* begin, const char* end) {
    ParseInto(begin, end, [this](const MeasurementSample& sample) { m_samples.push_back(sample); });
}

void SampleLoader::AppendWaited() {
    for (const std::vector<MeasurementSample>& piece : m_parsers->TakeWaited()) {
        m_samples.Append(piece.data(), piece.size());
    }
}

void SampleLoader::End() noexcept {
    if (m_parsers) {
        m_parsers->Wait();
    }
}

void SampleLoader::Finish() {
    if (m_parsers) {
        m_parsers->Wait();
        AppendWaited();
    }
}
