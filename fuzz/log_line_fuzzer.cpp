// Feeds arbitrary bytes to the ".log" reader: first as one line to the line parser, then as a
// whole file behind a valid header and as a file of its own.
#include "ui/recording/CTextLog.h"
#include "ui/recording/SampleList.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MeasurementSample sample;
    if (CTextLog::ParseLine(text, &sample) && sample.valid != 0 && sample.valid != 1) {
        __builtin_trap();
    }

    for (const bool withHeader : {true, false}) {
        QByteArray bytes;
        if (withHeader) {
            bytes.append(CTextLog::kHeader.data(),
                         static_cast<qsizetype>(CTextLog::kHeader.size()));
            bytes.append("\r\n");
        }
        bytes.append(text.data(), static_cast<qsizetype>(text.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        SampleList samples;
        const bool ok = CTextLog::ReadStream(buffer, samples);
        // Every sample needs at least one character and a line feed, except the last.
        if ((withHeader && !ok) || samples.size() > size / 2 + 1) {
            __builtin_trap();
        }
    }
    return 0;
}
