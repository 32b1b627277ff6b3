// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/SampleLoader.h"

#include "recording/LogLine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Below this a piece costs more in waking a thread than it saves.
constexpr std::size_t kMinPiece = std::size_t{64} << 10;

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

// Threads that parse a batch of whole lines in pieces cut at line ends while the caller reads the
// next batch and appends the samples of the one before, in file order. The lists of two batches
// are kept and reused, so no batch allocates.
class SampleLoader::Parsers {
public:
    explicit Parsers(unsigned threads)
        : m_sets{std::vector<Piece>(threads), std::vector<Piece>(threads)}, m_cuts(threads + 1) {
        try {
            for (unsigned k = 0; k < threads; ++k) {
                m_threads.emplace_back([this, k] { Run(k); });
            }
        } catch (...) {  // no thread to be had: the ones started must not outlive this
            Stop();
            throw;
        }
    }
    ~Parsers() { Stop(); }
    Parsers(const Parsers&) = delete;
    Parsers& operator=(const Parsers&) = delete;

    // [begin, end) must stay unchanged until Wait; the batch before must have been waited for.
    void Start(const char* begin, const char* end) {
        const auto length = static_cast<std::size_t>(end - begin);
        const auto pieces = std::clamp<std::size_t>(length / kMinPiece, 1, m_threads.size());
        m_cuts.front() = begin;
        for (std::size_t k = 1; k < m_cuts.size(); ++k) {
            const char* cut =
                k < pieces ? std::max(m_cuts[k - 1], begin + length / pieces * k) : end;
            if (cut != end) {
                cut = static_cast<const char*>(
                          std::memchr(cut, '\n', static_cast<std::size_t>(end - cut))) +
                      1;
            }
            m_cuts[k] = cut;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_pending = static_cast<unsigned>(m_threads.size());
            ++m_batch;
        }
        m_parsing = true;
        m_wake.notify_all();
    }

    // Waits for the batch with the threads, if there is one; its samples are then to append.
    void Wait() noexcept {
        if (!m_parsing) {
            return;
        }
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_parsing = false;
        m_waited = m_batch;
        m_unappended = true;
    }

    // The samples of the batch waited for last, while the threads may parse the next. Throws
    // std::bad_alloc when a thread ran out of memory.
    void AppendWaited(SampleList& samples) {
        if (m_outOfMemory) {
            throw std::bad_alloc();
        }
        if (!m_unappended) {
            return;
        }
        m_unappended = false;
        for (const Piece& piece : m_sets[m_waited % 2]) {
            samples.Append(piece.data(), piece.size());
        }
    }

private:
    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
    }

    void Run(unsigned k) {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stopping || m_batch != seen; });
                if (m_stopping) {
                    return;
                }
                seen = m_batch;
            }
            Piece& piece = m_sets[seen % 2][k];
            piece.clear();
            try {
                ParseInto(m_cuts[k], m_cuts[k + 1],
                          [&](const MeasurementSample& sample) { piece.push_back(sample); });
            } catch (const std::bad_alloc&) {
                m_outOfMemory = true;
            }
            bool last = false;
            {
                const std::lock_guard lock(m_mutex);
                last = --m_pending == 0;
            }
            if (last) {
                m_done.notify_one();
            }
        }
    }

    using Piece = std::vector<MeasurementSample>;
    std::array<std::vector<Piece>, 2> m_sets;
    std::vector<const char*> m_cuts;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::uint64_t m_batch = 0;
    std::uint64_t m_waited = 0;
    unsigned m_pending = 0;
    bool m_stopping = false;
    bool m_parsing = false;     // a batch is with the threads
    bool m_unappended = false;  // the batch waited for last has samples not yet kept
    std::atomic<bool> m_outOfMemory{false};
};

unsigned SampleLoader::Workers(int threads) {
    return threads > 0 ? static_cast<unsigned>(threads)
                       : std::clamp(std::thread::hardware_concurrency(), 1U, 32U);
}

SampleLoader::SampleLoader(SampleList& samples, int threads) : m_samples(samples) {
    if (const unsigned workers = Workers(threads); workers > 1) {
        try {
            m_parsers = std::make_unique<Parsers>(workers);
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
    const auto keep = [this](const MeasurementSample& sample) { m_samples.push_back(sample); };
    if (!m_parsers) {
        ParseInto(begin, end, keep);
        return;
    }
    m_parsers->Wait();
    if (static_cast<std::size_t>(end - begin) < kMinPiece) {
        // A few lines between two too long to keep: not worth waking the threads for.
        m_parsers->AppendWaited(m_samples);
        ParseInto(begin, end, keep);
        return;
    }
    m_parsers->Start(begin, end);
    m_parsers->AppendWaited(m_samples);
}

void SampleLoader::End() noexcept {
    if (m_parsers) {
        m_parsers->Wait();
    }
}

void SampleLoader::Finish() {
    if (m_parsers) {
        m_parsers->Wait();
        m_parsers->AppendWaited(m_samples);
    }
}
