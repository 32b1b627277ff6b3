#include "recording/CLogFile.h"

#include <QString>

CLogFile::~CLogFile() {
    Close();
}

bool CLogFile::Open(const QString& basePath, bool forWriting) {
    // A .dat left open by an earlier recording must not linger when the new text log fails.
    Close();
    if (!m_text.Open(basePath + QStringLiteral(".log"), forWriting)) {
        return false;
    }
    return m_configs.Open(basePath + QStringLiteral(".dat"), forWriting);
}

void CLogFile::Close() {
    m_text.Close();
    m_configs.Close();
}

bool CLogFile::WriteSample(const MeasurementSample& sample) {
    if (m_text.WriteLine(sample)) {
        return true;
    }
    m_failedFile = m_text.Path();
    m_failureReason = m_text.ErrorText();
    return false;
}

bool CLogFile::WriteConfig(const MeterConfig& config) {
    if (m_configs.Append(config)) {
        return true;
    }
    m_failedFile = m_configs.Path();
    m_failureReason = m_configs.Count() >= CConfigLog::kMaxRecords
                          ? QStringLiteral("the file holds as many records as it can")
                          : m_configs.ErrorText();
    return false;
}

bool CLogFile::ReadAll(SampleList& samples, std::vector<MeterConfig>& configs,
                       const CTextLog::Progress& progress) {
    samples.clear();
    configs.clear();
    if (!m_configs.ReadAll(configs)) {
        return false;
    }
    return m_text.ReadAll(samples, progress);
}
