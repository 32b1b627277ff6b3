// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Sends arbitrary bytes as one connection to the recorder's HTTP service, through a socket pair:
// the HTTP library reads the request line and header fields, then our target decoding, Host,
// body checks, the sign-in and the routes answer. Every answer must be a whole status line of a
// known code, and nothing but a request with the token may see a reading or get a session.
#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"
#include "platform/SocketHandle.h"
#include "recorder/http/RecorderService.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr const char* kToken = "fuzz-token-7311";

RecorderService& Service() {
    static int argc = 1;
    static char name[] = "request_parser_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static std::unique_ptr<RecorderService> service = [] {
        RecorderService::Options options;
        options.token = kToken;
        options.allowedHosts = {QStringLiteral("meter.example")};
        options.clock = [] { return qint64{1'800'000'000'000}; };
        // Short times: an input that ends without its blank line, or opens a stream, ends soon
        // and frees its place; the limits are not what this target explores.
        options.limits.headMs = 250;
        options.limits.keepAliveMs = 50;
        options.limits.maxConnectionsPerAddress = options.limits.maxConnections;
        auto made = std::make_unique<RecorderService>(options);
        if (!made->Listen(QHostAddress(QHostAddress::LocalHost), 0)) {
            __builtin_trap();
        }
        MeterConfig config;
        config.features = meter::kSensor7310;
        config.fwdFullScale = 100.0F;
        made->OnConfiguration(config);
        MeasurementSample sample;
        sample.status = meter::kSensor7310;
        sample.fwdW = sample.cfwdW = 12.5F;
        sample.vswr = 1.5F;
        sample.valid = 1;
        made->OnSample(sample);
        return made;
    }();
    return *service;
}

bool KnownStatus(int status) {
    switch (status) {
        case 200:
        case 400:
        case 401:
        case 404:
        case 405:
        case 413:
        case 414:
        case 303:
        case 421:
        case 429:
        case 431:
        case 500:
        case 501:
        case 505:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RecorderService& service = Service();
    int ours = -1;
    int theirs = -1;
    if (!platform::SocketHandle::Pair(&ours, &theirs)) {
        return 0;
    }
    if (!service.Serve(theirs)) {
        platform::SocketHandle::Close(ours);
        return 0;
    }
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    platform::SocketHandle::WriteAll(ours, input);
    platform::SocketHandle::ShutdownWrite(ours);
    const QByteArray output = platform::SocketHandle::ReadToEnd(ours, 250, 1 << 20);
    platform::SocketHandle::Close(ours);

    for (qsizetype at = output.indexOf("HTTP/1.1 "); at >= 0;
         at = output.indexOf("HTTP/1.1 ", at + 1)) {
        if (at != 0 && output.mid(at - 2, 2) != "\r\n") {
            continue;  // inside a body
        }
        if (!KnownStatus(output.mid(at + 9, 3).toInt())) {
            __builtin_trap();
        }
    }
    if (!output.isEmpty() && !output.startsWith("HTTP/1.")) {
        __builtin_trap();
    }
    const bool session =
        output.contains("Set-Cookie: vovaze_session=") && !output.contains("Max-Age=0");
    if ((output.contains("vovaze_meter_up") || output.contains("\"cfwdW\"") || session) &&
        !input.contains(kToken)) {
        __builtin_trap();
    }
    return 0;
}
