// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the ".log" reader: first to the fast decimal reader against the
// general one, at the start and after every comma, then as one line to the line parser, then as a
// whole file behind a valid header and as a file of its own.
#include "link/NumberText.h"
#include "recording/CTextLog.h"
#include "recording/LogLine.h"
#include "recording/SampleList.h"

#include <QBuffer>
#include <QByteArray>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void CompareDecimalReaders(std::string_view text) {
    std::size_t fastUsed = 0;
    std::size_t generalUsed = 0;
    const double fast = NumberText::ReadDecimal(text, &fastUsed);
    const double general = NumberText::ToDouble(text, &generalUsed);
    const bool same = std::isnan(general) ? std::isnan(fast)
                                          : std::bit_cast<std::uint64_t>(fast) ==
                                                std::bit_cast<std::uint64_t>(general);
    if (!same || fastUsed != generalUsed) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CompareDecimalReaders(text);
    for (std::size_t comma = text.find(','); comma != std::string_view::npos;
         comma = text.find(',', comma + 1)) {
        CompareDecimalReaders(text.substr(comma + 1));
    }

    MeasurementSample sample;
    if (LogLine::Parse(text, &sample) && sample.valid != 0 && sample.valid != 1) {
        __builtin_trap();
    }

    for (const bool withHeader : {true, false}) {
        QByteArray bytes;
        if (withHeader) {
            bytes.append(LogLine::kHeader.data(), static_cast<qsizetype>(LogLine::kHeader.size()));
            bytes.append("\r\n");
        }
        bytes.append(text.data(), static_cast<qsizetype>(text.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        SampleList samples;
        // One thread: starting parser threads for every input would cost more than the parse.
        // The threaded path has tests of its own that compare it with this one.
        const bool ok = CTextLog::ReadStream(buffer, samples, {}, nullptr, 1);
        // Every sample needs at least one character and a line feed, except the last.
        if ((withHeader && !ok) || samples.size() > size / 2 + 1) {
            __builtin_trap();
        }
    }
    return 0;
}
