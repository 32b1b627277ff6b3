#include "recording/CLogFile.h"

#include <QString>

CLogFile::~CLogFile() {
    Close();
}

bool CLogFile::Open(const QString& basePath, bool forWriting) {
    // A .dat left open by an earlier recording must not linger when the new text log fails.
    Close();
    m_failedFile.clear();
    m_failureReason.clear();
    if (!m_text.Open(basePath + QStringLiteral(".log"), forWriting)) {
        Failed(m_text.Path(), forWriting ? m_text.ErrorText() : m_text.FailureReason());
        return false;
    }
    if (!m_configs.Open(basePath + QStringLiteral(".dat"), forWriting)) {
        Failed(m_configs.Path(), forWriting ? m_configs.ErrorText() : m_configs.FailureReason());
        return false;
    }
    return true;
}

void CLogFile::Failed(const QString& file, const QString& reason) {
    m_failedFile = file;
    m_failureReason = reason;
}

void CLogFile::Close() {
    m_text.Close();
    m_configs.Close();
}

bool CLogFile::WriteSample(const MeasurementSample& sample) {
    if (m_text.WriteLine(sample)) {
        return true;
    }
    Failed(m_text.Path(), m_text.ErrorText());
    return false;
}

bool CLogFile::WriteConfig(const MeterConfig& config) {
    if (m_configs.Append(config)) {
        return true;
    }
    Failed(m_configs.Path(), m_configs.Count() >= CConfigLog::kMaxRecords
                                 ? QStringLiteral("the file holds as many records as it can")
                                 : m_configs.ErrorText());
    return false;
}

bool CLogFile::ReadAll(SampleList& samples, std::vector<MeterConfig>& configs,
                       const CTextLog::Progress& progress) {
    samples.clear();
    configs.clear();
    if (!m_configs.ReadAll(configs)) {
        Failed(m_configs.Path(), m_configs.FailureReason());
        return false;
    }
    if (!m_text.ReadAll(samples, progress)) {
        Failed(m_text.Path(), m_text.FailureReason());
        return false;
    }
    return true;
}
