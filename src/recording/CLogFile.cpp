// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/CLogFile.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

// Destruction only closes both files; it never removes a pair, so an empty recording stays on disk
// unless DiscardIfEmpty ran first.
CLogFile::~CLogFile() {
    Close();
}

bool CLogFile::Open(const QString& basePath, bool forWriting) {
    // A .dat left open by an earlier recording must not linger when the new text log fails.
    Close();
    // These are cleared here rather than in Close, so they describe only this attempt while
    // surviving a later Close.
    m_failedFile.clear();
    m_failureReason.clear();
    m_nameTaken = false;
    // For reading, when the .log opens but the .dat fails, the .log stays open and IsOpen stays
    // true until Close.
    if (!forWriting) {
        if (!m_text.Open(basePath + QStringLiteral(".log"), false)) {
            Failed(m_text.Path(), m_text.FailureReason());
            return false;
        }
        if (!m_configs.Open(basePath + QStringLiteral(".dat"), false)) {
            Failed(m_configs.Path(), m_configs.FailureReason());
            return false;
        }
        return true;
    }
    const QString log = basePath + QStringLiteral(".log");
    const QString dat = basePath + QStringLiteral(".dat");
    // After a failed write-open, IsOpen tells the two cases apart: true means the file was created
    // and its header write failed, false means the open itself was refused.
    if (!m_text.Open(log, true)) {
        OpenFailed(log, m_text.IsOpen(), m_text.ErrorText());
        return false;
    }
    if (!m_configs.Open(dat, true)) {
        OpenFailed(dat, m_configs.IsOpen(), m_configs.ErrorText());
        return false;
    }
    // Set only once both files exist, so DiscardIfEmpty can remove only a pair this object made.
    m_createdBase = basePath;
    return true;
}

void CLogFile::OpenFailed(const QString& path, bool created, const QString& reason) {
    Failed(path, reason);
    // A dangling link is in the way as much as a file.
    const QFileInfo info(path);
    // For example, a refused open of an existing "rec.log" sets NameTaken, while a created
    // "rec.log" whose header write failed does not, even though it now exists.
    m_nameTaken = !created && (info.exists() || info.isSymLink());
    // Whatever is open here was created by this Open.
    const QString log = m_text.Path();
    const QString dat = m_configs.Path();
    const bool removeLog = m_text.IsOpen();
    const bool removeDat = m_configs.IsOpen();
    m_text.Close();
    m_configs.Close();
    if (removeLog) {
        QFile::remove(log);
    }
    if (removeDat) {
        QFile::remove(dat);
    }
}

bool CLogFile::DiscardIfEmpty() {
    // Copied before Close, which empties m_createdBase.
    const QString base = m_createdBase;
    // Only a successful WriteSample counts, so a pair holding .dat records but no sample line is
    // still removed.
    const bool empty = !base.isEmpty() && !m_linesWritten;
    Close();
    if (!empty) {
        return false;
    }
    QFile::remove(base + QStringLiteral(".log"));
    QFile::remove(base + QStringLiteral(".dat"));
    return true;
}

void CLogFile::Failed(const QString& file, const QString& reason) {
    m_failedFile = file;
    m_failureReason = reason;
}

void CLogFile::Close() {
    m_text.Close();
    m_configs.Close();
    m_createdBase.clear();
    m_linesWritten = false;
}

bool CLogFile::WriteSample(const MeasurementSample& sample) {
    if (m_text.WriteLine(sample)) {
        m_linesWritten = true;
        return true;
    }
    Failed(m_text.Path(), m_text.ErrorText());
    return false;
}

bool CLogFile::WriteConfig(const MeterConfig& config) {
    if (m_configs.Append(config)) {
        return true;
    }
    // At the record limit Append fails without any system error, so a fixed reason replaces
    // ErrorText.
    Failed(m_configs.Path(), m_configs.Count() >= CConfigLog::kMaxRecords
                                 ? QStringLiteral("the file holds as many records as it can")
                                 : m_configs.ErrorText());
    return false;
}

CLogFile::Written CLogFile::WrittenSoFar() const {
    return {m_text.LinesWritten(), m_text.BytesWritten(), m_configs.BytesWritten()};
}

bool CLogFile::ReadAll(SampleList& samples, std::vector<MeterConfig>& configs,
                       const CTextLog::Progress& progress) {
    samples.clear();
    configs.clear();
    // The .dat is read first; when it fails, the text log is never read and progress is never
    // called.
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
