#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recording/CConfigLog.h"
#include "recording/CTextLog.h"
#include "recording/SampleList.h"

#include <QString>

#include <vector>

// A recording: "<base>.log" with the samples and "<base>.dat" with the configurations, used for
// writing a recording and for reading one back.
class CLogFile {
public:
    CLogFile() = default;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;
    ~CLogFile();

    // True only when both files opened. When only the text log opened it stays open (for writing
    // with its header) until the next Open or Close. For replay a false here is "Failed to Open
    // File!", a false from ReadAll "Failed to read data!".
    bool Open(const QString& basePath, bool forWriting);
    void Close();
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

    const CTextLog& TextLog() const { return m_text; }
    const CConfigLog& ConfigLog() const { return m_configs; }

private:
    CTextLog m_text;
    CConfigLog m_configs;
    void Failed(const QString& file, const QString& reason);

    QString m_failedFile;
    QString m_failureReason;
};
