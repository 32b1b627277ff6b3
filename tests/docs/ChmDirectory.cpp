// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "docs/ChmDirectory.h"

#include <optional>

namespace {

// Bounds-checked little-endian reads over the whole file.
class Reader {
public:
    // Only a reference is kept, so the byte array must outlive the reader.
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    // Checking `at` against the size first lets `size - at` be formed without wrapping, so the
    // test cannot overflow: with size 10, at 8 and count 3 it fails because 3 > 2.
    bool Has(std::uint64_t at, std::uint64_t count) const {
        const auto size = static_cast<std::uint64_t>(m_bytes.size());
        return at <= size && count <= size - at;
    }
    // Bytes are folded from the highest address down, so the byte at `at` ends up lowest: bytes 01
    // 02 with width 2 give 0x0201.
    std::optional<std::uint64_t> Le(std::uint64_t at, int width) const {
        if (!Has(at, static_cast<std::uint64_t>(width))) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) {
            value =
                (value << 8) | static_cast<std::uint8_t>(m_bytes[static_cast<qsizetype>(at) + i]);
        }
        return value;
    }
    // The array has five chars for the literal's terminating null; only the first four are
    // compared.
    bool Magic(std::uint64_t at, const char (&magic)[5]) const {
        return Has(at, 4) && m_bytes.mid(static_cast<qsizetype>(at), 4) == QByteArray(magic, 4);
    }
    // A variable-length big-endian number of 7-bit groups; `at` moves past it.
    std::optional<std::uint64_t> EncInt(std::uint64_t& at, std::uint64_t end) const {
        std::uint64_t value = 0;
        // At most ten groups are read, and reading stops at `end` even if the file goes on; bytes
        // 0x81 0x00 give (1 << 7) | 0 = 128.
        for (int groups = 0; groups < 10; ++groups) {
            if (at >= end || !Has(at, 1)) {
                return std::nullopt;
            }
            const auto byte = static_cast<std::uint8_t>(m_bytes[static_cast<qsizetype>(at++)]);
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80u) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }
    QByteArray Bytes(std::uint64_t at, std::uint64_t count) const {
        return m_bytes.mid(static_cast<qsizetype>(at), static_cast<qsizetype>(count));
    }

private:
    const QByteArray& m_bytes;
};

// Size of a listing chunk's header, which comes before its first entry.
constexpr std::uint64_t kPmglHeader = 0x14;

}  // namespace

ChmDirectory ChmDirectory::Read(const QByteArray& bytes) {
    ChmDirectory result;
    const Reader r(bytes);
    // Each failure sets `error` and returns at once; entries already gathered from earlier chunks
    // stay in the result.
    if (!r.Magic(0, "ITSF")) {
        result.error = QStringLiteral("no ITSF signature");
        return result;
    }
    // Offset and length of the directory, 8-byte little-endian fields of the file header.
    const auto directoryOffset = r.Le(0x48, 8);
    const auto directoryLength = r.Le(0x50, 8);
    if (!directoryOffset || !directoryLength || !r.Has(*directoryOffset, *directoryLength)) {
        result.error = QStringLiteral("directory outside the file");
        return result;
    }
    const std::uint64_t dir = *directoryOffset;
    if (!r.Magic(dir, "ITSP")) {
        result.error = QStringLiteral("no ITSP directory header");
        return result;
    }
    const auto headerLength = r.Le(dir + 0x08, 4);
    const auto chunkSize = r.Le(dir + 0x10, 4);
    const auto chunkCount = r.Le(dir + 0x2C, 4);
    // With the chunk size at most 1 MiB and the count a 4-byte field, the sum cannot overflow;
    // e.g. header 0x54 and two 0x1000 chunks need 0x2054 directory bytes.
    if (!headerLength || !chunkSize || !chunkCount || *chunkSize <= kPmglHeader ||
        *chunkSize > (1u << 20) || *headerLength + *chunkSize * *chunkCount > *directoryLength) {
        result.error = QStringLiteral("directory chunks do not fit the directory");
        return result;
    }

    int listingChunks = 0;
    for (std::uint64_t i = 0; i < *chunkCount; ++i) {
        const std::uint64_t chunk = dir + *headerLength + i * *chunkSize;
        if (!r.Magic(chunk, "PMGL")) {
            // Any chunk not marked PMGL is skipped without further checks.
            continue;  // an index chunk (PMGI)
        }
        ++listingChunks;
        const auto freeSpace = r.Le(chunk + 4, 4);
        // Free space sits at the chunk's tail, so entries run from the header to `end`; bounding
        // it by chunkSize - 0x14 keeps `end` at or after the first entry.
        if (!freeSpace || *freeSpace > *chunkSize - kPmglHeader) {
            result.error = QStringLiteral("listing chunk %1 has a bad free-space length").arg(i);
            return result;
        }
        const std::uint64_t end = chunk + *chunkSize - *freeSpace;
        std::uint64_t at = chunk + kPmglHeader;
        while (at < end) {
            const auto nameLength = r.EncInt(at, end);
            // The name must fit before `end`; a zero-length name is accepted.
            if (!nameLength || *nameLength > end - at) {
                result.error = QStringLiteral("listing chunk %1 has a bad entry name").arg(i);
                return result;
            }
            ChmEntry entry;
            entry.name = QString::fromUtf8(r.Bytes(at, *nameLength));
            at += *nameLength;
            // Section, offset and length follow the name in that order, each bounded by `end`.
            const auto section = r.EncInt(at, end);
            const auto offset = r.EncInt(at, end);
            const auto length = r.EncInt(at, end);
            if (!section || !offset || !length) {
                result.error = QStringLiteral("listing chunk %1 has a cut entry").arg(i);
                return result;
            }
            entry.section = *section;
            entry.offset = *offset;
            entry.length = *length;
            result.entries.push_back(entry);
        }
    }
    // A directory with no listing chunk reports an error even though its entry list is simply
    // empty.
    if (listingChunks == 0) {
        result.error = QStringLiteral("no listing chunk");
    }
    return result;
}

// Linear search for an exact name; the first match wins among duplicates, and the pointer refers
// into `entries`, so it holds only while that list is unchanged.
const ChmEntry* ChmDirectory::Find(const QString& name) const {
    for (const ChmEntry& entry : entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}
