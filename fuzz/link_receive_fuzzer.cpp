// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes from the serial line through the link: the first byte of the input chooses
// how the rest is cut into receive blocks; every block goes through the receive handler, framing,
// the line handler, configuration and data parsing, the sample arithmetic and the session's
// decoding of what the link tells it.
#include "link/CMeterLink.h"
#include "scripted/ScriptedCommDevice.h"
#include "session/MeterSession.h"
#include "settings/SettingsRecord.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Harness {
    Harness() {
        // The input drives the ticks; the real timer would only make every input wait on it.
        link.Timer().Stop();
        session.Create(&settings);
        auto owned = std::make_unique<ScriptedCommDevice>();
        device = owned.get();
        session.UseDevice(std::move(owned));
        session.Connect();
    }
    SettingsRecord settings;
    MeterSession session;
    CMeterLink& link = session.Link();
    ScriptedCommDevice* device = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "link_receive_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Harness harness;

    if (size == 0) {
        return 0;
    }
    const std::size_t step = data[0] == 0 ? size : data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    std::size_t left = size - 1;
    while (left > 0) {
        const std::size_t n = left < step ? left : step;
        harness.device->Deliver(QByteArray(bytes, static_cast<qsizetype>(n)));
        bytes += n;
        left -= n;
    }
    // Every tick kind, so time-outs and phase changes interleave with the data.
    harness.link.OnTimer(static_cast<int>(1000 + data[0] % 4));
    harness.device->TakeWritten();  // the commands sent are not kept across inputs

    // The same bytes straight into the line handler, as one line.
    harness.link.HandleLine(reinterpret_cast<const char*>(data), static_cast<int>(size));

    // The arithmetic on whatever the record now holds.
    int code = 11;
    const PowerArithmetic& arithmetic = harness.link.Arithmetic();
    const MeterConfig& config = harness.link.Config();
    arithmetic.ChoosePowerUnit(static_cast<double>(config.fwdFullScale), arithmetic.FwdMin(),
                               &code);
    arithmetic.DisplayDecimals(code, static_cast<double>(config.fwdFullScale),
                               static_cast<double>(config.offset));
    return 0;
}
