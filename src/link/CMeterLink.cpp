// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/CMeterLink.h"

#include "link/MeterCodes.h"
#include "link/NumberText.h"
#include "platform/CommError.h"
#include "platform/DebugOutput.h"
#include "platform/LocalClock.h"
#include "platform/WindowMessage.h"
#include "settings/SettingsRecord.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// Registered once at static initialization; Notify sends every notification under this message id.
const unsigned kSensorMessage = platform::RegisterWindowMessage("SensorMessage");

// Both keep the CR LF because HandleLine compares whole framed lines, terminator included.
constexpr std::string_view kErrSensor = "ERRsensor\r\n";
constexpr std::string_view kErrSetup = "ERRsetup\r\n";

namespace display = meter::display;
namespace notify = meter::notify;

// Polling periods of the protocol phases, in ms.
constexpr unsigned kIdentifyPeriod = 1000;
constexpr unsigned kConfigurePeriod = 2000;
constexpr unsigned kSensorRetryPeriod = 10000;
constexpr unsigned kPollPeriod = 500;
// Unanswered commands in a row after which the meter counts as lost.
constexpr int kTimeoutsToLoss = 4;

}  // namespace

CMeterLink::CMeterLink() {
    // Timer ticks come back through OnTimer with the current phase id; reopen attempts repeat
    // every kReopenMs through TryReopen.
    m_timer.SetListener(this);
    m_reopen.setInterval(kReopenMs);
    connect(&m_reopen, &QTimer::timeout, this, &CMeterLink::TryReopen);
}

CMeterLink::~CMeterLink() {
    m_framer.Release();
    m_timer.Stop();
}

// ---------------------------------------------------------------- serial channel

int CMeterLink::Create(SettingsRecord* settings) {
    // OpenPort reads comPort and baudRate through this pointer, so Create must run before it.
    m_pSettings = settings;
    // UniqueConnection keeps a second Create from connecting the handlers twice; Create always
    // returns 1.
    connect(&m_comm, &platform::CMSComm::OnComm, this, &CMeterLink::OnComm, Qt::UniqueConnection);
    connect(&m_comm, &platform::CMSComm::DeviceLost, this, &CMeterLink::OnDeviceLost,
            Qt::UniqueConnection);
    m_comm.SetRThreshold(1);
    m_framer.Allocate();
    return 1;
}

int CMeterLink::OpenPort() {
    m_reopen.stop();
    if (m_comm.GetPortOpen()) {
        m_comm.SetPortOpen(false);
    }
    m_comm.SetCommPort(m_pSettings->comPort);
    m_comm.SetSettings(QStringLiteral("%1,n,8,1").arg(m_pSettings->baudRate));
    m_comm.SetInBufferSize(1024);
    m_comm.SetOutBufferSize(1024);
    m_comm.SetInputLen(0);
    m_comm.SetInputMode(1);
    m_comm.SetRThreshold(1);
    m_comm.SetPortOpen(true);
    // A failed open returns kPortNotOpen without starting the protocol timer.
    if (!m_comm.GetPortOpen()) {
        return kPortNotOpen;
    }
    m_bAwaitingReply = 0;
    m_nTimeouts = 0;
    RestartIdentify();
    return kDone;
}

void CMeterLink::ClosePort() {
    m_reopen.stop();
    m_timer.Enable(false);
    if (m_comm.GetPortOpen()) {
        m_comm.SetPortOpen(false);
    }
    // Once more after closing, in case a handler run by the close enabled it again.
    m_timer.Enable(false);
}

void CMeterLink::OnDeviceLost(const QString& reason) {
    platform::OutputDebugText(
        QStringLiteral("COM%1 is gone (%2)\n").arg(m_comm.GetCommPort()).arg(reason).toStdString());
    // The timer stops so no commands go to the missing device, and the framer is emptied so a
    // partial line from before cannot prefix the next data.
    m_timer.Enable(false);
    m_bAwaitingReply = 0;
    m_nTimeouts = 0;
    m_framer.Clear();
    emit DeviceGone(reason);
    Notify(notify::kLinkStatus, notify::kMeterLost);
    // Attempts run until TryReopen succeeds or ClosePort or OpenPort stops them.
    m_reopen.start();
}

void CMeterLink::TryReopen() {
    platform::OutputDebugText(
        QStringLiteral("Reopening COM%1\n").arg(m_comm.GetCommPort()).toStdString());
    try {
        // Opens with the COM number and settings left from before; a CommError means the device is
        // not back, and the next tick tries again.
        m_comm.SetPortOpen(true);
    } catch (const platform::CommError&) {
        return;  // not back yet
    }
    if (!m_comm.GetPortOpen()) {
        return;
    }
    m_reopen.stop();
    RestartIdentify();
    emit DeviceBack();
}

void CMeterLink::UseDevice(std::unique_ptr<platform::CommDevice> device) {
    m_comm.UseDevice(std::move(device));
}

int CMeterLink::Send(const char* data, int len) {
    if (!m_comm.GetPortOpen()) {
        return 0;
    }
    // Every send marks a reply as awaited; the next timer tick counts a timeout unless bytes
    // arrive first.
    m_comm.SetOutput(QByteArray(data, std::max(len, 0)));
    m_bAwaitingReply = 1;
    return 1;
}

void CMeterLink::OnComm() {
    if (m_comm.GetCommEvent() != platform::CMSComm::kEvReceive || !m_framer.IsAllocated()) {
        return;
    }
    m_bAwaitingReply = 0;
    const QByteArray input = m_comm.GetInput();
    m_framer.Receive(input.constData(), static_cast<std::size_t>(input.size()),
                     [this](const char* line, int length) { HandleLine(line, length); });
}

// ---------------------------------------------------------------- protocol

void CMeterLink::Notify(std::uintptr_t wParam, std::intptr_t lParam) {
    if (m_hNotifyWnd) {
        // Synchronous, so a pointer to a local record passed in lParam stays valid for the whole
        // call.
        platform::SendMessage(m_hNotifyWnd, kSensorMessage, wParam, lParam);
    }
}

void CMeterLink::SwitchPhase(int id, unsigned intervalMs, const char* command) {
    // The command, when given, goes out at once; the next one waits for the first tick of the new
    // interval.
    m_timer.Enable(false);
    m_timer.SetId(id);
    m_timer.SetInterval(intervalMs);
    if (command != nullptr) {
        Send(command, 1);
    }
    m_timer.Enable(true);
}

void CMeterLink::RestartIdentify() {
    SwitchPhase(kPhaseIdentify, kIdentifyPeriod, "I");
}

void CMeterLink::HandleLine(const char* line, int length) {
    const std::string_view text(line, static_cast<std::size_t>(std::max(length, 0)));
    // A line starting with "7300" answers the identify command and moves the link to
    // configuration.
    if (text.substr(0, 4) == "7300") {
        SwitchPhase(kPhaseConfigure, kConfigurePeriod, "C");
        return;
    }
    if (!text.empty() && text[0] == 'D') {
        platform::OutputDebugText(text);
        float values[2] = {0, 0};
        // A data line that does not parse, such as "D!..." or one without a comma, sends the link
        // back to configuration at the slow retry period.
        if (ParseDataLine(line, length, values) == kDone) {
            // Without a notify window no sample is built, so the arithmetic's floors and range
            // code are not updated either.
            if (m_hNotifyWnd) {
                MeasurementSample sample;
                BuildSample(values, &sample);
                Notify(notify::kNewSample, reinterpret_cast<std::intptr_t>(&sample));
            }
        } else {
            SwitchPhase(kPhaseConfigure, kSensorRetryPeriod, "C");
        }
        return;
    }
    // The ERR lines match only with CR LF; the same text ending in CR alone is ignored.
    if (text == kErrSensor) {
        Notify(notify::kLinkStatus, notify::kSensorError);
        SwitchPhase(kPhaseConfigure, kSensorRetryPeriod, "C");
        return;
    }
    if (text == kErrSetup) {
        return;
    }
    if (!text.empty() && text[0] == 'C') {
        ParseConfigLine(line, length);
    }
}

void CMeterLink::OnTimer(int id) {
    bool lost = false;
    // Still awaiting means nothing arrived since the last send. Four such ticks in a row count as
    // loss: about 2 s in the poll phase, 4 s in identification.
    if (m_bAwaitingReply == 1) {
        platform::OutputDebugText("Timeout , not responsed!");
        if (++m_nTimeouts >= kTimeoutsToLoss) {
            m_nTimeouts = 0;
            lost = true;
            Notify(notify::kLinkStatus, notify::kMeterLost);
        }
    } else {
        m_nTimeouts = 0;
    }
    // Identification keeps sending "I" and does not restart itself, so a lost meter there is
    // reported once per four silent ticks.
    if (id == kPhaseIdentify) {
        Send("I", 1);
        return;
    }
    if (lost) {
        // A second report on falling back to identification: receivers count on both.
        Notify(notify::kLinkStatus, notify::kMeterLost);
        RestartIdentify();
    }
    if (id == kPhaseConfigure) {
        Send("C", 1);
    } else if (id == kPhasePoll) {
        Send("D", 1);
    }
}

// ---------------------------------------------------------------- configuration

void CMeterLink::ParseConfigLine(const char* line, int length) {
    const std::string_view text(line, static_cast<std::size_t>(std::max(length, 0)));
    platform::OutputDebugText(text);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    // The value runs to the end of the line, terminator included, and goes to NumberText as is.
    const std::string_view value = text.substr(equals + 1);
    // No key is a prefix of another, so the order of the tests does not matter.
    const auto starts = [&](std::string_view key) { return text.substr(0, key.size()) == key; };

    if (starts("CfwdFullScale")) {
        m_config.fwdFullScale = NumberText::ToFloat(NumberText::ToDouble(value));
    } else if (starts("CFeatures")) {
        m_config.features = NumberText::ToInt(value);
    } else if (starts("CmeasType")) {
        m_config.measType = NumberText::ToInt(value);
    } else if (starts("CsetupNum")) {
        m_config.setupNum = NumberText::ToInt(value);
    } else if (starts("Coffset")) {
        m_config.offset = NumberText::ToFloat(NumberText::ToDouble(value));
    } else if (starts("CfwdRflRatio")) {
        m_config.fwdRflRatio = NumberText::ToFloat(NumberText::ToDouble(value));
    } else if (starts("CelemType")) {
        m_config.elemType = NumberText::ToInt(value);
    } else if (starts("CDynRange")) {
        // CDynRange closes the configuration block: rflFullScale is derived, the record stamped
        // and handed on, and polling starts.
        m_config.dynRange = NumberText::ToFloat(NumberText::ToDouble(value));
        // A zero ratio keeps the earlier rflFullScale instead of dividing by zero. Example: full
        // scale 100 W and ratio 20 give 5 W.
        if (m_config.fwdRflRatio != 0.0f) {
            m_config.rflFullScale = NumberText::ToFloat(static_cast<double>(m_config.fwdFullScale) /
                                                        static_cast<double>(m_config.fwdRflRatio));
        }
        const platform::LocalDateTime now = platform::LocalClock::Now();
        m_config.date = now.Date();
        m_config.timeMs = now.TimeOfDayMs();
        // The arithmetic gets the finished record before the notification, so receivers find both
        // in agreement.
        m_arithmetic.SetConfig(m_config);
        Notify(notify::kConfigComplete, reinterpret_cast<std::intptr_t>(&m_config));
        // No command here: the first "D" goes out at the first poll tick, 500 ms later.
        SwitchPhase(kPhasePoll, kPollPeriod, nullptr);
        return;
    }
    // The arithmetic answers for the record as it stands, line by line.
    m_arithmetic.SetConfig(m_config);
}

void CMeterLink::TakeConfig(const MeterConfig& config) {
    m_config = config;
    m_arithmetic.SetConfig(m_config);
}

// ---------------------------------------------------------------- samples

int CMeterLink::ParseDataLine(const char* line, int length, float out[2]) const {
    const std::string_view text(line, static_cast<std::size_t>(std::max(length, 0)));
    const std::size_t comma = text.find(',');
    // "D!" lines are refused here, so HandleLine treats them as a failed read.
    if (text.empty() || text[0] != 'D' || (text.size() > 1 && text[1] == '!') ||
        comma == std::string_view::npos) {
        return kNotDataLine;
    }
    // The forward value lies between 'D' and the comma, the reflected one after it. Example:
    // "D12.5,0.3" gives 12.5 and 0.3.
    out[0] = NumberText::ToFloat(NumberText::ToDouble(text.substr(1, comma - 1)));
    out[1] = NumberText::ToFloat(NumberText::ToDouble(text.substr(comma + 1)));
    return kDone;
}

void CMeterLink::BuildSample(const float values[2], MeasurementSample* sample) {
    const platform::LocalDateTime now = platform::LocalClock::Now();
    sample->date = now.Date();
    sample->timeMs = now.TimeOfDayMs();
    // Floors follow the configured dynamic range on every sample, so a changed record takes effect
    // at the next reading.
    m_arithmetic.UpdateFloors(static_cast<double>(m_config.dynRange));
    // A garbled value outside the int range is a range code outside the table.
    m_arithmetic.SetRangeCode(NumberText::TruncateToInt(static_cast<double>(values[1]), 0));
    sample->fwdW = values[0];
    sample->rflW = values[1];
    // The offset is in dB: 3 dB gives k ≈ 1.995, so 10 W read becomes about 19.95 W.
    const double k = std::pow(10.0, static_cast<double>(m_config.offset) * 0.1);
    const double cfwd = k * static_cast<double>(sample->fwdW);
    const double crfl = k * static_cast<double>(sample->rflW);
    sample->cfwdW = NumberText::ToFloat(cfwd);
    sample->crflW = NumberText::ToFloat(crfl);
    // Derived values use the float-rounded corrected powers, so they agree with the stored
    // columns.
    const double cfwdW = static_cast<double>(sample->cfwdW);
    const double crflW = static_cast<double>(sample->crflW);
    const PowerArithmetic& a = m_arithmetic;
    sample->fwdDbm = NumberText::ToFloat(a.ConvertPower(display::kDbm, cfwdW, a.FwdMin()));
    sample->rflDbm = NumberText::ToFloat(a.ConvertPower(display::kDbm, crflW, a.RflMin()));
    sample->matchPct =
        NumberText::ToFloat(a.DerivedQuantity(display::kMatchEfficiency, cfwdW, crflW));
    sample->rho = NumberText::ToFloat(a.DerivedQuantity(display::kRho, cfwdW, crflW));
    sample->vswr = NumberText::ToFloat(a.DerivedQuantity(display::kVswr, cfwdW, crflW));
    sample->returnLoss = NumberText::ToFloat(a.DerivedQuantity(display::kReturnLoss, cfwdW, crflW));
    sample->valid = 1;
    // The status is left at kNoSensor here; the main window writes the sensor code.
    sample->status = meter::kNoSensor;
}
