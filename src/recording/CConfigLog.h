// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeterConfig.h"

#include <QFile>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class QIODevice;
class QString;

// The ".dat" file of a recording: a 9-byte header (version 1, record count, file length), then
// the 45-byte configuration records, all little-endian whatever the host. The header on disk is
// brought up to date after every append, so a recording that is never closed still reads back.
class CConfigLog {
public:
    static constexpr std::size_t kHeaderSize = 9;
    static constexpr std::size_t kRecordSize = 45;
    static constexpr std::uint8_t kVersion = 1;
    // The most records whose length still fits the 32-bit length field.
    static constexpr std::uint32_t kMaxRecords =
        static_cast<std::uint32_t>((0xFFFFFFFFull - kHeaderSize) / kRecordSize);

    struct Header {
        std::uint8_t version = kVersion;
        std::uint32_t count = 0;
        std::uint32_t length = kHeaderSize;
    };
    using HeaderBytes = std::array<unsigned char, kHeaderSize>;
    using RecordBytes = std::array<unsigned char, kRecordSize>;

    CConfigLog() = default;
    CConfigLog(const CConfigLog&) = delete;
    CConfigLog& operator=(const CConfigLog&) = delete;
    ~CConfigLog();

    // Writing creates the file, never one that exists, and writes the header; false when either
    // fails (a file created then stays open until Close).
    bool Open(const QString& path, bool forWriting);
    QString Path() const { return m_path; }
    QString ErrorText() const { return m_file.errorString(); }
    // Why the last Open for reading or ReadAll failed.
    QString FailureReason() const { return m_failure; }
    // False when the record or the header update did not reach the file; the count then leaves
    // the record out and the next append writes over it.
    bool Append(const MeterConfig& config);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    // Records counted in the open file.
    std::uint32_t Count() const { return m_header.count; }
    // How long the last Open for writing has made the file, counted as written rather than
    // asked of the file system; kept after Close.
    std::uint64_t BytesWritten() const { return m_length; }
    // Appends `count` records. False when not open, on a short header or on fewer records than
    // the count; the records read so far stay appended.
    bool ReadAll(std::vector<MeterConfig>& configs);

    static HeaderBytes EncodeHeader(const Header& header);
    static Header DecodeHeader(const HeaderBytes& bytes);
    static RecordBytes EncodeRecord(const MeterConfig& config);
    static MeterConfig DecodeRecord(const unsigned char* bytes);
    // ReadAll on any device positioned at the start of the file; on failure *reason (when given)
    // says why.
    static bool ReadStream(QIODevice& in, std::vector<MeterConfig>& configs,
                           QString* reason = nullptr);

private:
    bool WriteHeader();
    // Writes all of `bytes` at `position`; a write cut short is tried on for the rest, so that a
    // full disk leaves the system's reason in the file's error.
    bool WriteAt(qint64 position, const unsigned char* bytes, qint64 size);
    static bool ReadRecords(QIODevice& in, std::uint32_t count, std::vector<MeterConfig>& configs,
                            QString* reason);

    Header m_header;
    std::uint64_t m_length = 0;
    bool m_writing = false;
    QFile m_file;
    QString m_path;
    QString m_failure;
};
