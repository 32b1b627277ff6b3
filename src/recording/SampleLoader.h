// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "recording/LogLineReader.h"
#include "recording/PieceParsers.h"
#include "recording/SampleList.h"

#include <cstddef>
#include <memory>
#include <string_view>

// Loads the lines a LogLineReader frames into a sample list. Threads that stay for the whole file
// parse a batch in pieces cut at line ends while the reader reads the next, and the samples join
// the list in file order: the same samples, in the same order, as one thread gives.
class SampleLoader : public LogLineReader::Visitor {
public:
    // Parses on `threads` threads (0: one per core; 1: on the reader's own).
    SampleLoader(SampleList& samples, int threads);
    ~SampleLoader() override;
    SampleLoader(const SampleLoader&) = delete;
    SampleLoader& operator=(const SampleLoader&) = delete;

    // The reader for a loader of `threads` threads: batches of two chunks a thread, overlapped
    // while there is more than one. Made before the loader, so its batches outlive the threads.
    static LogLineReader Reader(int threads);

    bool Header(std::string_view line) override;
    void Lines(const char* begin, const char* end, qint64 first) override;
    void End() noexcept override;
    // After a reading that went to its end: the last samples join the list. Throws
    // std::bad_alloc when a thread ran out of memory.
    void Finish();

private:
    static unsigned Workers(int threads);
    void ParseHere(const char* begin, const char* end);
    void AppendWaited();

    SampleList& m_samples;
    std::unique_ptr<PieceParsers<MeasurementSample>>
        m_parsers;  // none: parsed on the reader's thread
};
