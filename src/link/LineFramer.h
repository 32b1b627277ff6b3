// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Cuts the received byte stream into lines ending in CR, optionally followed by LF, in a fixed
// receive buffer. The bytes after the buffered count are always zero.
class LineFramer {
public:
    static constexpr int kRxBufferSize = 10240;
    static constexpr int kLineBlockSize = 1024;

    // ExtractLine results
    static constexpr int kDone = 0;
    static constexpr int kNoLine = 100;
    static constexpr int kBlockTooSmall = 200;

    using LineHandler = std::function<void(const char* line, int length)>;

    // The zero-filled receive buffer; until then every block is ignored.
    void Allocate();
    bool IsAllocated() const { return m_pRxBuffer != nullptr; }
    void Release() { m_pRxBuffer.reset(); }

    // Buffers one received block; false when it was dropped (no buffer, empty, or overflow).
    bool Append(const char* data, std::int32_t n);
    // Buffers the received bytes, then hands every complete line to `onLine`, NUL-terminated, in
    // the order of their terminators. More bytes than the buffer holds are taken in buffer-sized
    // pieces, so that the lines they hold are still framed rather than lost.
    void Receive(const char* data, std::size_t n, const LineHandler& onLine);
    // Takes the first complete line out of the buffer: `*size` is the capacity of `out` on entry
    // and the line's length on return (kDone), or the length needed (kBlockTooSmall).
    int ExtractLine(char* out, std::int32_t* size);
    // Forgets the buffered bytes.
    void Clear();

    std::int32_t Count() const { return m_nRxCount; }
    const char* Buffer() const { return m_pRxBuffer.get(); }

private:
    void ReceiveBlock(const char* data, std::int32_t n, const LineHandler& onLine);

    std::unique_ptr<char[]> m_pRxBuffer;
    std::int32_t m_nRxCount = 0;
};
