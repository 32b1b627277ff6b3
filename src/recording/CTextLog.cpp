// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/CTextLog.h"

#include "platform/RegularFile.h"
#include "recording/LogLine.h"
#include "recording/SampleLoader.h"

#include <QIODevice>
#include <QString>

#include <exception>
#include <string>

CTextLog::~CTextLog() {
    Close();
}

bool CTextLog::Open(const QString& path, bool forWriting) {
    // Closing first flushes any file left open, so one object can be reopened.
    Close();
    m_failure.clear();
    // Set before opening, so Path names the file even when the open fails.
    m_path = path;
    m_file.setFileName(path);
    if (forWriting) {
        // Counters reset only for writing, so opening for reading keeps the last recording's
        // totals.
        m_linesWritten = 0;
        m_bytesWritten = 0;
        // Unbuffered: every write goes straight to the operating system. NewOnly: another
        // recording of the same name is never cut short.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            return false;
        }
        // The header's bytes count in BytesWritten; when its write fails, the created file stays
        // open.
        std::string header(LogLine::kHeader);
        header += "\r\n";
        return Write(header);
    }
    return platform::RegularFile::OpenForReading(m_file, path, &m_failure);
}

bool CTextLog::Write(std::string_view text) {
    const auto size = static_cast<qint64>(text.size());
    qint64 done = 0;
    // Each partial write is added to m_bytesWritten at once. For example, with 100 bytes, a write
    // of 60 and then one of 40 succeeds, but a second write of 0 or -1 returns false after 60
    // bytes were counted.
    while (done < size) {
        const qint64 n = m_file.write(text.data() + done, size - done);
        if (n <= 0) {
            return false;
        }
        done += n;
        m_bytesWritten += static_cast<std::uint64_t>(n);
    }
    return m_file.flush();
}

bool CTextLog::WriteLine(const MeasurementSample& sample) {
    // Refuses a closed file or one opened for reading.
    if (!m_file.isOpen() || !m_file.isWritable()) {
        return false;
    }
    // A valid sample carries its own date and time, so the clock is read only for invalid samples.
    const platform::LocalDateTime now =
        sample.valid != 0 ? platform::LocalDateTime{} : platform::LocalClock::Now();
    if (!Write(LogLine::Format(sample, now))) {
        return false;
    }
    // Counted only after the whole line reached the file.
    ++m_linesWritten;
    return true;
}

void CTextLog::Close() {
    // Closing a file that is already closed does nothing, so Close can be called repeatedly.
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

bool CTextLog::ReadAll(SampleList& samples, const Progress& progress) {
    m_failure.clear();
    if (!m_file.isOpen() || !m_file.isReadable()) {
        m_failure = QStringLiteral("the file is not open for reading");
        return false;
    }
    return ReadStream(m_file, samples, progress, &m_failure);
}

bool CTextLog::ReadStream(QIODevice& in, SampleList& samples, const Progress& progress,
                          QString* reason, int threads) {
    // Writes the reason only when a pointer was given, and always yields false.
    const auto fail = [reason](const QString& why) {
        if (reason != nullptr) {
            *reason = why;
        }
        return false;
    };
    try {
        LogLineReader reader = SampleLoader::Reader(threads);
        SampleLoader loader(samples, threads);
        switch (reader.Read(in, loader, progress)) {
            case LogLineReader::Outcome::Read:
                // Finish runs only after a complete read.
                loader.Finish();
                return true;
            case LogLineReader::Outcome::Empty:
                return fail(QStringLiteral("the file is empty"));
            case LogLineReader::Outcome::NotAHeader:
                return fail(QStringLiteral("the first line is not the recording header"));
            case LogLineReader::Outcome::ReadFailed:
                return fail(in.errorString());
            case LogLineReader::Outcome::Stopped:
                return fail(QStringLiteral("the reading was stopped"));
        }
        // Reached only for an outcome value not listed above.
        return false;
    } catch (const std::exception&) {  // out of memory for the lists
        return fail(QStringLiteral("not enough memory for its readings"));
    }
}
