// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/LineFramer.h"

#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <vector>

void LineFramer::Allocate() {
    m_pRxBuffer = std::make_unique<char[]>(kRxBufferSize);
    std::memset(m_pRxBuffer.get(), 0, kRxBufferSize);
}

void LineFramer::Clear() {
    if (m_pRxBuffer) {
        // Zeroes only the counted bytes, since the ones past the count are already zero.
        std::memset(m_pRxBuffer.get(), 0, static_cast<std::size_t>(m_nRxCount));
    }
    m_nRxCount = 0;
}

bool LineFramer::Append(const char* data, std::int32_t n) {
    if (!m_pRxBuffer) {
        return false;
    }
    // A block that fits is appended; an empty one (n ≤ 0) is dropped below without touching the
    // buffer.
    if (n > 0 && m_nRxCount + n <= kRxBufferSize) {
        std::memcpy(m_pRxBuffer.get() + m_nRxCount, data, static_cast<std::size_t>(n));
        m_nRxCount += n;
        return true;
    }
    if (m_nRxCount + n <= kRxBufferSize) {
        return false;
    }
    platform::OutputDebugText("Data Buffer Overflow\n");
    const char* const buffered = m_pRxBuffer.get();
    // A CR before the last buffered byte means a line still waits for ExtractLine, so the new
    // block is dropped rather than that line.
    const bool holdsLine =
        m_nRxCount >= 2 &&
        std::memchr(buffered, '\r', static_cast<std::size_t>(m_nRxCount - 1)) != nullptr;
    if (holdsLine) {
        return false;
    }
    // No line end can ever come for the stale bytes: drop them and resynchronise on the new block
    // instead of staying deaf.
    std::memset(m_pRxBuffer.get(), 0, kRxBufferSize);
    std::memcpy(m_pRxBuffer.get(), data, static_cast<std::size_t>(n));
    m_nRxCount = n;
    return true;
}

void LineFramer::Receive(const char* data, std::size_t n, const LineHandler& onLine) {
    std::size_t done = 0;
    do {
        // Example: 25000 bytes go in as pieces of 10240, 10240 and 4520.
        const auto piece = static_cast<std::int32_t>(
            std::min<std::size_t>(n - done, static_cast<std::size_t>(kRxBufferSize)));
        ReceiveBlock(data + done, piece, onLine);
        done += static_cast<std::size_t>(piece);
    } while (done < n);
}

void LineFramer::ReceiveBlock(const char* data, std::int32_t n, const LineHandler& onLine) {
    // A line needs a CR plus at least one byte after it, so fewer than two buffered bytes cannot
    // hold one.
    if (!Append(data, n) || m_nRxCount < 2) {
        return;
    }
    std::vector<char> block(kLineBlockSize);
    std::int32_t capacity = kLineBlockSize;
    for (;;) {
        capacity = std::max(capacity, kLineBlockSize);
        std::fill_n(block.begin(), capacity, '\0');
        std::int32_t size = capacity;
        int r = ExtractLine(block.data(), &size);
        if (r == kNoLine) {
            return;
        }
        if (r == kBlockTooSmall) {
            // One byte more than the line leaves room for a trailing NUL; the larger capacity is
            // kept for later lines.
            capacity = size + 1;
            block.assign(static_cast<std::size_t>(capacity), '\0');
            size = capacity;
            r = ExtractLine(block.data(), &size);
        }
        if (r == kDone) {
            onLine(block.data(), size);
        }
    }
}

int LineFramer::ExtractLine(char* out, std::int32_t* size) {
    if (m_nRxCount - 1 <= 0) {
        return kNoLine;
    }
    char* const buffer = m_pRxBuffer.get();
    // The last byte is never a line end: a CR there waits for a possible LF.
    const void* cr = std::memchr(buffer, '\r', static_cast<std::size_t>(m_nRxCount - 1));
    if (cr == nullptr) {
        return kNoLine;
    }
    const auto i = static_cast<std::int32_t>(static_cast<const char*>(cr) - buffer);
    // buffer[i + 1] lies within the count since the search stopped one byte short. Example:
    // "D1.5,0.2\r\n" gives i = 8 and length 10.
    const std::int32_t length = buffer[i + 1] == '\n' ? i + 2 : i + 1;
    // Nothing is consumed here, so the caller can retry with a larger block.
    if (*size < length) {
        *size = length;
        return kBlockTooSmall;
    }
    *size = length;
    std::memcpy(out, buffer, static_cast<std::size_t>(length));
    // memmove because the remaining bytes overlap their destination.
    std::memmove(buffer, buffer + length, static_cast<std::size_t>(m_nRxCount - length));
    m_nRxCount -= length;
    // Zeroes the vacated tail so the bytes past the count stay zero.
    std::memset(buffer + m_nRxCount, 0, static_cast<std::size_t>(length));
    return kDone;
}
