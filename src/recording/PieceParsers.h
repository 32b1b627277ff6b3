// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <span>
#include <thread>
#include <vector>

// Threads that parse a batch of whole lines in pieces cut at line ends while the caller reads the
// next batch and takes the items of the one before, in file order. The item lists of two batches
// are kept and reused, so no batch allocates once they have grown. Every reader that parses a
// recording on several cores shares this hand-over.
template <class Item>
class PieceParsers {
public:
    // Fills `items` (handed over empty) from the whole lines of [begin, end); runs on the threads.
    using Parse = std::function<void(const char* begin, const char* end, std::vector<Item>& items)>;

    // Below this a piece costs more in waking a thread than it saves.
    static constexpr std::size_t kMinPiece = std::size_t{64} << 10;

    PieceParsers(unsigned threads, Parse parse)
        : m_parse(std::move(parse)),
          m_sets{std::vector<Piece>(threads), std::vector<Piece>(threads)},
          m_cuts(threads + 1) {
        try {
            for (unsigned k = 0; k < threads; ++k) {
                m_threads.emplace_back([this, k] { Run(k); });
            }
        } catch (...) {  // no thread to be had: the ones started must not outlive this
            Stop();
            throw;
        }
    }
    ~PieceParsers() { Stop(); }
    PieceParsers(const PieceParsers&) = delete;
    PieceParsers& operator=(const PieceParsers&) = delete;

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

    // Waits for the batch with the threads, if there is one; its items are then to take.
    void Wait() noexcept {
        if (!m_parsing) {
            return;
        }
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_parsing = false;
        m_waited = m_batch;
        m_untaken = true;
    }

    // The item lists of the batch waited for last, in file order, once; empty when they were
    // taken already. They stay until the batch after next is started, so the threads may parse
    // the next batch meanwhile. Throws std::bad_alloc when a thread ran out of memory.
    std::span<const std::vector<Item>> TakeWaited() {
        if (m_outOfMemory) {
            throw std::bad_alloc();
        }
        if (!m_untaken) {
            return {};
        }
        m_untaken = false;
        return m_sets[m_waited % 2];
    }

private:
    using Piece = std::vector<Item>;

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
                m_parse(m_cuts[k], m_cuts[k + 1], piece);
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

    Parse m_parse;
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
    bool m_parsing = false;  // a batch is with the threads
    bool m_untaken = false;  // the batch waited for last has items not yet taken
    std::atomic<bool> m_outOfMemory{false};
};
