// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recording/CConfigLog.h"
#include "recording/CTextLog.h"
#include "recording/SampleList.h"

#include <QString>

#include <cstdint>
#include <vector>

// A recording: "<base>.log" with the samples and "<base>.dat" with the configurations, used for
// writing a recording and for reading one back.
class CLogFile {
public:
    CLogFile() = default;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;
    ~CLogFile();

    // True only when both files opened. Writing creates both files and never opens one that
    // exists: a failed Open removes what it created and leaves files of that name as they were
    // (NameTaken then says whether a file of that name was in the way). For replay a false here
    // is "Failed to Open File!", a false from ReadAll "Failed to read data!".
    bool Open(const QString& basePath, bool forWriting);
    bool NameTaken() const { return m_nameTaken; }
    void Close();
    // Closes the pair and, when this object created it for writing and no line has reached the
    // text log, removes both files: a recording that failed before its first line leaves nothing
    // behind. A pair holding a line is kept. True when removed.
    bool DiscardIfEmpty();
    // Whether either file is open.
    bool IsOpen() const { return m_text.IsOpen() || m_configs.IsOpen(); }
    // False when the line or record did not reach its file whole; FailedFile and FailureReason
    // then name the file and the system's reason. They do the same after a failed Open or
    // ReadAll (a missing .dat beside the .log, a foreign first line, a short .dat, ...), and
    // Close keeps them.
    bool WriteSample(const MeasurementSample& sample);
    bool WriteConfig(const MeterConfig& config);
    QString FailedFile() const { return m_failedFile; }
    QString FailureReason() const { return m_failureReason; }
    // Reads the configurations and, when that worked, the samples into the lists given (emptied
    // first); a caller that hands them on only on success keeps its previous recording when
    // reading fails.
    // `progress` follows the text log, the bulk of a recording, and may stop the reading.
    bool ReadAll(SampleList& samples, std::vector<MeterConfig>& configs,
                 const CTextLog::Progress& progress = {});

    // What the pair opened last for writing holds, counted as it was written rather than read
    // back; kept after Close.
    struct Written {
        std::uint64_t lines = 0;  // of the .log, after its header
        std::uint64_t logBytes = 0;
        std::uint64_t datBytes = 0;
    };
    Written WrittenSoFar() const;

    const CTextLog& TextLog() const { return m_text; }
    const CConfigLog& ConfigLog() const { return m_configs; }

private:
    CTextLog m_text;
    CConfigLog m_configs;
    void Failed(const QString& file, const QString& reason);
    // A failed Open for writing of `path` (`created` when the open made it and a write failed):
    // notes whether a file of that name was in the way and removes what the Open created.
    void OpenFailed(const QString& path, bool created, const QString& reason);

    // The pair this object created for writing, until Close; empty otherwise.
    QString m_createdBase;
    bool m_linesWritten = false;
    bool m_nameTaken = false;
    QString m_failedFile;
    QString m_failureReason;
};
