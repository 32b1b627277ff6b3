// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "recording/LogLineReader.h"
#include "recording/SampleList.h"

#include <QFile>
#include <QString>

#include <cstdint>

class QIODevice;
class QString;

// The ".log" text file of a recording: the header line, then one line per sample (LogLine).
// Each line reaches the operating system as soon as it is written, so a recording survives the
// program being killed.
class CTextLog {
public:
    CTextLog() = default;
    CTextLog(const CTextLog&) = delete;
    CTextLog& operator=(const CTextLog&) = delete;
    ~CTextLog();

    // Writing creates the file, never one that exists, and writes the header line. True when
    // open and the header written; when the header failed the file stays open until Close.
    // Reading opens only a regular file (or a link to one), judged on the opened file: a FIFO
    // would block for ever, a directory or a device is no recording.
    bool Open(const QString& path, bool forWriting);
    // False when the line did not reach the file whole (disk full, file too large, ...).
    bool WriteLine(const MeasurementSample& sample);
    QString Path() const { return m_path; }
    QString ErrorText() const { return m_file.errorString(); }
    // Why the last Open for reading or ReadAll failed.
    QString FailureReason() const { return m_failure; }
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    // What the last Open for writing has put in the file so far, counted as written rather than
    // read back: the lines after the header that reached it whole, and every byte it took (the
    // header's and those of a line cut short included). Kept after Close.
    std::uint64_t LinesWritten() const { return m_linesWritten; }
    std::uint64_t BytesWritten() const { return m_bytesWritten; }

    using Progress = LogLineReader::Progress;

    // Checks the header, then appends every line that parses. False when not open, when the
    // header is missing or foreign, when reading fails or when `progress` stops it. A last line
    // without its line end is a write cut short by a crash and is not loaded.
    bool ReadAll(SampleList& samples, const Progress& progress = {});

    // ReadAll on any device positioned at the start of the text; on failure *reason (when given)
    // says why. Lines are parsed on `threads` threads (0: one per core), with the same result.
    static bool ReadStream(QIODevice& in, SampleList& samples, const Progress& progress = {},
                           QString* reason = nullptr, int threads = 0);

private:
    // Writes all of `text`; a write cut short is tried on once for the rest, so that the file's
    // error names the system's reason.
    bool Write(std::string_view text);

    QFile m_file;
    QString m_path;
    QString m_failure;
    std::uint64_t m_linesWritten = 0;
    std::uint64_t m_bytesWritten = 0;
};
