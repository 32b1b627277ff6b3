// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "platform/LocalClock.h"
#include "recording/SampleList.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class QIODevice;
class QString;

// The ".log" text file of a recording: a header line, then one comma-separated line per sample.
// Every line ends on disk with CR LF, numbers use '.' whatever the locale, and each line reaches
// the operating system as soon as it is written, so a recording survives the program being
// killed.
class CTextLog {
public:
    static constexpr std::string_view kHeader =
        "Date, Time, Status, Fwd W, CFwd W, Fwd dBm, Rfl W, CRfl W, Rfl dBm, Match %, rho, VSWR, "
        "RL";
    // Longer lines are skipped whole when reading (the line end not counted).
    static constexpr std::size_t kMaxLine = 1023;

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
    // Told how many bytes of how many (-1: unknown) were read, after every MiB and at the
    // end; returning false stops the reading, which then fails.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Checks the header, then appends every line that parses. False when not open, when the
    // header is missing or foreign, when reading fails or when `progress` stops it. A last line
    // without its line end is a write cut short by a crash and is not loaded.
    bool ReadAll(SampleList& samples, const Progress& progress = {});

    // The status word of a sensor type code; empty for codes without one.
    static std::string_view StatusWord(std::int32_t code);
    // The line for a sample, with its CR LF. A status-only sample (valid 0) carries `now`.
    static std::string FormatLine(const MeasurementSample& sample,
                                  const platform::LocalDateTime& now);
    // One line (its line end may be left on); false for a line holding only blanks.
    static bool ParseLine(std::string_view line, MeasurementSample* sample);
    // ReadAll on any device positioned at the start of the text; on failure *reason (when given)
    // says why. Lines are parsed on `threads` threads (0: one per core), with the same result.
    static bool ReadStream(QIODevice& in, SampleList& samples, const Progress& progress = {},
                           QString* reason = nullptr, int threads = 0);

private:
    QFile m_file;
    QString m_path;
    QString m_failure;
};
