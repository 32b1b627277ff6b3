// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/LineFramer.h"
#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"
#include "link/PowerArithmetic.h"
#include "platform/CMSComm.h"
#include "timer/CMsgTimerThread.h"
#include "timer/CTimerListener.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>

struct SettingsRecord;

// The connection to the meter: the serial control, the protocol phases and their time-outs, the
// configuration record and the samples. Framing is LineFramer's, the arithmetic PowerArithmetic's.
//
// Notifications go to m_hNotifyWnd as the registered message "SensorMessage", sent synchronously,
// with a meter::notify kind as wParam: kLinkStatus (lParam kMeterLost or kSensorError),
// kConfigComplete (lParam -> MeterConfig), kNewSample (lParam -> MeasurementSample). The record
// is valid only during the call.
class CMeterLink : public QObject, public CTimerListener {
    Q_OBJECT

public:
    static constexpr int kRxBufferSize = LineFramer::kRxBufferSize;

    // ExtractLine, OpenPort and ParseDataLine results
    static constexpr int kDone = LineFramer::kDone;
    static constexpr int kNoLine = LineFramer::kNoLine;
    static constexpr int kNotDataLine = 150;
    static constexpr int kBlockTooSmall = LineFramer::kBlockTooSmall;
    static constexpr int kPortNotOpen = 300;

    static constexpr int kReopenMs = 1000;

    // Protocol phases, which are the timer ids
    static constexpr int kPhaseIdentify = 1000;
    static constexpr int kPhaseConfigure = 1002;
    static constexpr int kPhasePoll = 1003;

    CMeterLink();
    ~CMeterLink() override;

    // --- serial channel and framing
    int Create(SettingsRecord* settings);
    // 0 when open, 300 when not; errors of the serial control (CommError) pass out unchanged.
    int OpenPort();
    void ClosePort();
    // The device went away while open: report the meter lost and try to open the same COM number
    // again every kReopenMs until it comes back or the port is closed.
    void OnDeviceLost(const QString& reason);
    void TryReopen();
    bool IsReopening() const { return m_reopen.isActive(); }
    int ReopenIntervalMs() const { return m_reopen.interval(); }
    int Send(const char* data, int len);
    void OnComm();
    int ExtractLine(char* out, std::int32_t* size) { return m_framer.ExtractLine(out, size); }

    // --- protocol
    virtual void HandleLine(const char* line, int length);
    void OnTimer(int id) override;
    void RestartIdentify();

    // --- configuration
    void ParseConfigLine(const char* line, int length);
    int HasFeature(int mask) const { return m_arithmetic.HasFeature(mask); }
    // Holds `config` as if the meter's block had left it, without the notification or the phase
    // change a block brings: tools and tests stand in for the meter with it.
    void TakeConfig(const MeterConfig& config);

    // --- samples
    int ParseDataLine(const char* line, int length, float out[2]) const;
    void BuildSample(const float values[2], MeasurementSample* sample);

    // --- what the owner sets and reads
    void SetNotifyWindow(QObject* window) { m_hNotifyWnd = window; }
    const SettingsRecord* Settings() const { return m_pSettings; }
    // Replaces the serial transport (tests and tools use a scripted one).
    void UseDevice(std::unique_ptr<platform::CommDevice> device);
    const platform::CMSComm& Comm() const { return m_comm; }
    bool IsPortOpen() const { return m_comm.GetPortOpen(); }
    bool IsAwaitingReply() const { return m_bAwaitingReply != 0; }
    std::int32_t Timeouts() const { return m_nTimeouts; }
    const LineFramer& Framer() const { return m_framer; }
    const MeterConfig& Config() const { return m_config; }
    const PowerArithmetic& Arithmetic() const { return m_arithmetic; }
    // The readout's display codes, which the window steps; the link never reads them.
    void SetFwdDisplayCode(std::int32_t code) { m_arithmetic.SetFwdDisplayCode(code); }
    void SetRflDisplayCode(std::int32_t code) { m_arithmetic.SetRflDisplayCode(code); }
    // The protocol timer; tests deliver its ticks by hand.
    CMsgTimerThread& Timer() { return m_timer; }
    const CMsgTimerThread& Timer() const { return m_timer; }

private:
    void SwitchPhase(int id, unsigned intervalMs, const char* command);
    void Notify(std::uintptr_t wParam, std::intptr_t lParam);

    QPointer<QObject> m_hNotifyWnd;
    SettingsRecord* m_pSettings = nullptr;
    platform::CMSComm m_comm;
    std::uint8_t m_bAwaitingReply = 0;
    LineFramer m_framer;

    CMsgTimerThread m_timer;
    std::int32_t m_nTimeouts = 0;

    MeterConfig m_config;
    PowerArithmetic m_arithmetic;

    QTimer m_reopen;

signals:
    // The serial device went away while open (besides the "meter lost" notice), and is open again.
    void DeviceGone(const QString& reason);
    void DeviceBack();
};
