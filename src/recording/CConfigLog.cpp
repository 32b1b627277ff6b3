// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/CConfigLog.h"

#include "platform/RegularFile.h"

#include <QIODevice>
#include <QString>

#include <algorithm>
#include <bit>
#include <exception>
#include <limits>

namespace {

// Writes through the raw pointer with no bound, so the caller's array must have room for every
// field written. Integers go least significant byte first: U32(0x01020304) writes 04 03 02 01.
class ByteWriter {
public:
    explicit ByteWriter(unsigned char* out) : m_out(out) {}
    void U8(std::uint8_t value) { *m_out++ = value; }
    void U32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            *m_out++ = static_cast<unsigned char>(value >> shift);
        }
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    // The float's bit pattern is written in the same little-endian order as an integer.
    void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }

private:
    unsigned char* m_out;
};

// The mirror of ByteWriter, with no bound either: the caller guarantees that the bytes it reads
// exist.
class ByteReader {
public:
    explicit ByteReader(const unsigned char* in) : m_in(in) {}
    std::uint8_t U8() { return *m_in++; }
    std::uint32_t U32() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            value |= std::uint32_t{*m_in++} << shift;
        }
        return value;
    }
    // The conversion is modular, so 0xFFFFFFFF reads back as -1, matching I32 in the writer.
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }

private:
    const unsigned char* m_in;
};

// Reads until `size` bytes have arrived or the device has no more; returns how many arrived.
qint64 ReadFully(QIODevice& in, unsigned char* out, qint64 size) {
    // Stops at end of data (0) or error (-1). The caller tells the two apart from a short count
    // only, not from a reason.
    qint64 total = 0;
    while (total < size) {
        const qint64 got = in.read(reinterpret_cast<char*>(out) + total, size - total);
        if (got <= 0) {
            break;
        }
        total += got;
    }
    return total;
}

}  // namespace

CConfigLog::~CConfigLog() {
    Close();
}

// Fills 9 bytes: the version byte, the record count and the length.
CConfigLog::HeaderBytes CConfigLog::EncodeHeader(const Header& header) {
    HeaderBytes bytes{};
    ByteWriter out(bytes.data());
    out.U8(header.version);
    out.U32(header.count);
    out.U32(header.length);
    return bytes;
}

CConfigLog::Header CConfigLog::DecodeHeader(const HeaderBytes& bytes) {
    ByteReader in(bytes.data());
    Header header;
    header.version = in.U8();
    header.count = in.U32();
    header.length = in.U32();
    return header;
}

// The field order and sizes must stay identical to DecodeRecord: one byte plus eleven 4-byte
// fields, 45 bytes in all.
CConfigLog::RecordBytes CConfigLog::EncodeRecord(const MeterConfig& config) {
    RecordBytes bytes{};
    ByteWriter out(bytes.data());
    out.I32(config.date);
    out.I32(config.timeMs);
    out.U8(config.reserved);
    out.I32(config.elemType);
    out.I32(config.measType);
    out.F32(config.fwdFullScale);
    out.F32(config.rflFullScale);
    out.F32(config.offset);
    out.I32(config.setupNum);
    out.F32(config.fwdRflRatio);
    out.I32(config.features);
    out.F32(config.dynRange);
    return bytes;
}

MeterConfig CConfigLog::DecodeRecord(const unsigned char* bytes) {
    ByteReader in(bytes);
    MeterConfig config;
    config.date = in.I32();
    config.timeMs = in.I32();
    config.reserved = in.U8();
    config.elemType = in.I32();
    config.measType = in.I32();
    config.fwdFullScale = in.F32();
    config.rflFullScale = in.F32();
    config.offset = in.F32();
    config.setupNum = in.I32();
    config.fwdRflRatio = in.F32();
    config.features = in.I32();
    config.dynRange = in.F32();
    return config;
}

bool CConfigLog::Open(const QString& path, bool forWriting) {
    // Closing first rewrites the header of a file that was being written, before the same object
    // is reused.
    Close();
    m_failure.clear();
    m_path = path;
    m_file.setFileName(path);
    if (forWriting) {
        m_length = 0;
        // NewOnly refuses to overwrite an existing file. Unbuffered sends each write straight
        // through to the file.
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            return false;
        }
    } else if (!platform::RegularFile::OpenForReading(m_file, path, &m_failure)) {
        return false;
    }
    m_header = Header{};
    m_writing = forWriting;
    // A new file gets its zero-count header at once, so it is readable even if no record ever
    // follows.
    return !forWriting || WriteHeader();
}

// m_length follows the farthest byte written so far. Each call ends with a flush, whose result is
// the call's result.
bool CConfigLog::WriteAt(qint64 position, const unsigned char* bytes, qint64 size) {
    if (!m_file.seek(position)) {
        return false;
    }
    // QFile hands back a short count without a reason; the next write meets the error itself.
    qint64 done = 0;
    while (done < size) {
        const qint64 n = m_file.write(reinterpret_cast<const char*>(bytes) + done, size - done);
        if (n <= 0) {
            return false;
        }
        done += n;
        m_length = std::max(m_length, static_cast<std::uint64_t>(position + done));
    }
    return m_file.flush();
}

bool CConfigLog::WriteHeader() {
    const HeaderBytes bytes = EncodeHeader(m_header);
    return WriteAt(0, bytes.data(), static_cast<qint64>(bytes.size()));
}

bool CConfigLog::Append(const MeterConfig& config) {
    if (!m_file.isOpen() || !m_writing || m_header.count >= kMaxRecords) {
        return false;
    }
    // Right after the counted records rather than at the end of the file, so a record that
    // failed half-way is overwritten instead of shifting every later one.
    const qint64 position =
        static_cast<qint64>(kHeaderSize) + static_cast<qint64>(kRecordSize) * m_header.count;
    const RecordBytes bytes = EncodeRecord(config);
    if (!WriteAt(position, bytes.data(), static_cast<qint64>(bytes.size()))) {
        return false;
    }
    m_header.count += 1;
    m_header.length += static_cast<std::uint32_t>(kRecordSize);
    // The record is written before the header that counts it. If the header write fails, the
    // in-memory count is rolled back, so the next Append writes over the same slot.
    if (!WriteHeader()) {
        m_header.count -= 1;
        m_header.length -= static_cast<std::uint32_t>(kRecordSize);
        return false;
    }
    return true;
}

void CConfigLog::Close() {
    if (!m_file.isOpen()) {
        return;
    }
    if (m_writing) {
        // The header is written once more on the way out; a failure here goes unreported.
        WriteHeader();
        m_writing = false;
    }
    m_file.close();
}

bool CConfigLog::ReadAll(std::vector<MeterConfig>& configs) {
    m_failure.clear();
    if (!m_file.isOpen() || !m_file.isReadable()) {
        m_failure = QStringLiteral("the file is not open for reading");
        return false;
    }
    // Seeking to 0 lets ReadAll be called again and read the file from its start each time.
    if (!m_file.seek(0)) {
        m_failure = m_file.errorString();
        return false;
    }
    return ReadStream(m_file, configs, &m_failure);
}

bool CConfigLog::ReadStream(QIODevice& in, std::vector<MeterConfig>& configs, QString* reason) {
    HeaderBytes headerBytes{};
    const auto headerSize = static_cast<qint64>(headerBytes.size());
    const qint64 got = ReadFully(in, headerBytes.data(), headerSize);
    if (got != headerSize) {
        if (reason != nullptr) {
            *reason = QStringLiteral("the file ends after %1 bytes, inside its %2-byte header")
                          .arg(got)
                          .arg(headerSize);
        }
        return false;
    }
    const Header header = DecodeHeader(headerBytes);
    // An allocation failure while growing `configs` becomes false with a reason. Records decoded
    // before it stay in `configs`.
    try {
        return ReadRecords(in, header.count, configs, reason);
    } catch (const std::exception&) {  // out of memory for the lists
        if (reason != nullptr) {
            *reason =
                QStringLiteral("not enough memory for its %1 configurations").arg(header.count);
        }
        return false;
    }
}

bool CConfigLog::ReadRecords(QIODevice& in, std::uint32_t count, std::vector<MeterConfig>& configs,
                             QString* reason) {
    // Reserve no more than the file can hold: the count is not to be trusted.
    if (!in.isSequential()) {
        const qint64 available = std::max<qint64>(0, in.size() - in.pos());
        const auto fits = static_cast<std::uint64_t>(available) / kRecordSize;
        configs.reserve(configs.size() + std::min<std::uint64_t>(fits, count));
    }

    constexpr std::size_t kRecordsPerRead = 1024;
    // The chunk lives on the stack: 1024 records' worth of bytes, reused for every read.
    std::array<unsigned char, kRecordSize * kRecordsPerRead> chunk{};
    std::uint32_t remaining = count;
    while (remaining > 0) {
        const std::size_t wanted = std::min<std::size_t>(remaining, kRecordsPerRead);
        const qint64 got = ReadFully(in, chunk.data(), static_cast<qint64>(wanted * kRecordSize));
        // A partial record at the end is dropped. The whole ones read so far are still appended
        // before false is returned.
        const std::size_t whole = got > 0 ? static_cast<std::size_t>(got) / kRecordSize : 0;
        for (std::size_t i = 0; i < whole; ++i) {
            configs.push_back(DecodeRecord(chunk.data() + i * kRecordSize));
        }
        if (whole < wanted) {
            if (reason != nullptr) {
                // For example, with a count of 3000 and a second read that gets 500 whole records,
                // present is 1024 + 500 = 1524.
                const std::uint32_t present = count - remaining + static_cast<std::uint32_t>(whole);
                *reason = QStringLiteral(
                              "shorter than its header says: %1 of its %2 configurations "
                              "are there")
                              .arg(present)
                              .arg(count);
            }
            return false;
        }
        remaining -= static_cast<std::uint32_t>(wanted);
    }
    return true;
}
