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
#include <cstring>
#include <string_view>
#include <vector>

namespace {

const unsigned kSensorMessage = platform::RegisterWindowMessage("SensorMessage");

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

double Pow10(double exponent) {
    return std::pow(10.0, exponent);
}

}  // namespace

CMeterLink::CMeterLink() {
    m_timer.SetListener(this);
    m_reopen.setInterval(kReopenMs);
    connect(&m_reopen, &QTimer::timeout, this, &CMeterLink::TryReopen);
}

CMeterLink::~CMeterLink() {
    m_pRxBuffer.reset();
    m_timer.Stop();
}

// ---------------------------------------------------------------- serial channel and framing

int CMeterLink::Create(SettingsRecord* settings) {
    m_pSettings = settings;
    connect(&m_comm, &platform::CMSComm::OnComm, this, &CMeterLink::OnComm, Qt::UniqueConnection);
    connect(&m_comm, &platform::CMSComm::DeviceLost, this, &CMeterLink::OnDeviceLost,
            Qt::UniqueConnection);
    m_comm.SetRThreshold(1);
    m_pRxBuffer = std::make_unique<char[]>(kRxBufferSize);
    std::memset(m_pRxBuffer.get(), 0, kRxBufferSize);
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
    m_timer.Enable(false);
}

void CMeterLink::OnDeviceLost(const QString& reason) {
    platform::OutputDebugText(
        QStringLiteral("COM%1 is gone (%2)\n").arg(m_comm.GetCommPort()).arg(reason).toStdString());
    m_timer.Enable(false);
    m_bAwaitingReply = 0;
    m_nTimeouts = 0;
    m_nRxCount = 0;
    emit DeviceGone(reason);
    Notify(1, 0);
    m_reopen.start();
}

void CMeterLink::TryReopen() {
    platform::OutputDebugText(
        QStringLiteral("Reopening COM%1\n").arg(m_comm.GetCommPort()).toStdString());
    try {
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

int CMeterLink::Send(const char* data, int len) {
    if (!m_comm.GetPortOpen()) {
        return 0;
    }
    m_comm.SetOutput(QByteArray(data, std::max(len, 0)));
    m_bAwaitingReply = 1;
    return 1;
}

void CMeterLink::OnComm() {
    if (m_comm.GetCommEvent() != platform::CMSComm::kEvReceive || !m_pRxBuffer) {
        return;
    }
    m_bAwaitingReply = 0;
    const QByteArray input = m_comm.GetInput();
    // A block larger than the whole buffer is taken in buffer-sized pieces, so that the lines it
    // holds are still framed rather than lost.
    qsizetype done = 0;
    do {
        const auto n =
            static_cast<std::int32_t>(std::min<qsizetype>(input.size() - done, kRxBufferSize));
        ReceiveBlock(input.constData() + done, n);
        done += n;
    } while (done < input.size());
}

void CMeterLink::ReceiveBlock(const char* data, std::int32_t n) {
    if (n > 0 && m_nRxCount + n <= kRxBufferSize) {
        std::memcpy(m_pRxBuffer.get() + m_nRxCount, data, static_cast<std::size_t>(n));
        m_nRxCount += n;
    } else {
        if (m_nRxCount + n > kRxBufferSize) {
            platform::OutputDebugText("Data Buffer Overflow\n");
            const char* const buffered = m_pRxBuffer.get();
            const bool holdsLine =
                m_nRxCount >= 2 &&
                std::memchr(buffered, '\r', static_cast<std::size_t>(m_nRxCount - 1)) != nullptr;
            if (holdsLine) {
                return;
            }
            // No line end can ever come for the stale bytes: drop them and resynchronise on the
            // new block instead of staying deaf.
            std::memset(m_pRxBuffer.get(), 0, kRxBufferSize);
            std::memcpy(m_pRxBuffer.get(), data, static_cast<std::size_t>(n));
            m_nRxCount = n;
        } else {
            return;
        }
    }
    if (m_nRxCount < 2) {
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
            capacity = size + 1;
            block.assign(static_cast<std::size_t>(capacity), '\0');
            size = capacity;
            r = ExtractLine(block.data(), &size);
        }
        if (r == kDone) {
            HandleLine(block.data(), size);
        }
    }
}

int CMeterLink::ExtractLine(char* out, std::int32_t* size) {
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
    const std::int32_t length = buffer[i + 1] == '\n' ? i + 2 : i + 1;
    if (*size < length) {
        *size = length;
        return kBlockTooSmall;
    }
    *size = length;
    std::memcpy(out, buffer, static_cast<std::size_t>(length));
    std::memmove(buffer, buffer + length, static_cast<std::size_t>(m_nRxCount - length));
    m_nRxCount -= length;
    std::memset(buffer + m_nRxCount, 0, static_cast<std::size_t>(length));
    return kDone;
}

// ---------------------------------------------------------------- protocol

void CMeterLink::Notify(std::uintptr_t wParam, std::intptr_t lParam) {
    if (m_hNotifyWnd) {
        platform::SendMessage(m_hNotifyWnd, kSensorMessage, wParam, lParam);
    }
}

void CMeterLink::SwitchPhase(int id, unsigned intervalMs, const char* command) {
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
    if (text.substr(0, 4) == "7300") {
        SwitchPhase(kPhaseConfigure, kConfigurePeriod, "C");
        return;
    }
    if (!text.empty() && text[0] == 'D') {
        platform::OutputDebugText(text);
        float values[2] = {0, 0};
        if (ParseDataLine(line, length, values) == kDone) {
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
    if (id == kPhaseIdentify) {
        Send("I", 1);
        return;
    }
    if (lost) {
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
    const std::string_view value = text.substr(equals + 1);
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
        m_config.dynRange = NumberText::ToFloat(NumberText::ToDouble(value));
        if (m_config.fwdRflRatio != 0.0f) {
            m_config.rflFullScale = NumberText::ToFloat(static_cast<double>(m_config.fwdFullScale) /
                                                        static_cast<double>(m_config.fwdRflRatio));
        }
        const platform::LocalDateTime now = platform::LocalClock::Now();
        m_config.date = now.Date();
        m_config.timeMs = now.TimeOfDayMs();
        Notify(notify::kConfigComplete, reinterpret_cast<std::intptr_t>(&m_config));
        SwitchPhase(kPhasePoll, kPollPeriod, nullptr);
    }
}

int CMeterLink::HasFeature(int mask) const {
    return m_config.features & mask;
}

// ---------------------------------------------------------------- samples and arithmetic

int CMeterLink::ParseDataLine(const char* line, int length, float out[2]) const {
    const std::string_view text(line, static_cast<std::size_t>(std::max(length, 0)));
    const std::size_t comma = text.find(',');
    if (text.empty() || text[0] != 'D' || (text.size() > 1 && text[1] == '!') ||
        comma == std::string_view::npos) {
        return kNotDataLine;
    }
    out[0] = NumberText::ToFloat(NumberText::ToDouble(text.substr(1, comma - 1)));
    out[1] = NumberText::ToFloat(NumberText::ToDouble(text.substr(comma + 1)));
    return kDone;
}

void CMeterLink::UpdateFloors(double dynRange) {
    double factor = Pow10(-dynRange * 0.1);
    if (!std::isfinite(factor)) {
        factor = Pow10(0.0);
    }
    m_fwdMin = factor * static_cast<double>(m_config.fwdFullScale);
    m_rflMin = factor * static_cast<double>(m_config.rflFullScale);
}

void CMeterLink::BuildSample(const float values[2], MeasurementSample* sample) {
    const platform::LocalDateTime now = platform::LocalClock::Now();
    sample->date = now.Date();
    sample->timeMs = now.TimeOfDayMs();
    UpdateFloors(static_cast<double>(m_config.dynRange));
    // A garbled value outside the int range is a range code outside the table.
    m_nRangeCode = NumberText::TruncateToInt(static_cast<double>(values[1]), 0);
    sample->fwdW = values[0];
    sample->rflW = values[1];
    const double k = Pow10(static_cast<double>(m_config.offset) * 0.1);
    const double cfwd = k * static_cast<double>(sample->fwdW);
    const double crfl = k * static_cast<double>(sample->rflW);
    sample->cfwdW = NumberText::ToFloat(cfwd);
    sample->crflW = NumberText::ToFloat(crfl);
    const double cfwdW = static_cast<double>(sample->cfwdW);
    const double crflW = static_cast<double>(sample->crflW);
    sample->fwdDbm = NumberText::ToFloat(ConvertPower(display::kDbm, cfwdW, m_fwdMin));
    sample->rflDbm = NumberText::ToFloat(ConvertPower(display::kDbm, crflW, m_rflMin));
    sample->matchPct =
        NumberText::ToFloat(DerivedQuantity(display::kMatchEfficiency, cfwdW, crflW));
    sample->rho = NumberText::ToFloat(DerivedQuantity(display::kRho, cfwdW, crflW));
    sample->vswr = NumberText::ToFloat(DerivedQuantity(display::kVswr, cfwdW, crflW));
    sample->returnLoss = NumberText::ToFloat(DerivedQuantity(display::kReturnLoss, cfwdW, crflW));
    sample->valid = 1;
    sample->status = meter::kNoSensor;
}

double CMeterLink::ConvertPower(int code, double value, double floor) const {
    if (value < floor) {
        if (code == display::kDbm) {
            return 10.0 * std::log10(floor * 1000.0);
        }
        if (HasFeature(meter::kReflectedChannel) != 0) {
            return 0.0;
        }
    }
    switch (code) {
        case display::kDbm:
            return value == 0.0 ? 0.0 : 10.0 * std::log10(value * 1000.0);
        case display::kMicroWatt:
            return value * 1000000.0;
        case display::kMilliWatt:
            return value * 1000.0;
        case display::kWatt:
            return value;
        case display::kKiloWatt:
            return value * 0.001;
        default:
            return 0.0;
    }
}

double CMeterLink::DerivedQuantity(int code, double fwd, double rfl) const {
    const double f = fwd < m_fwdMin ? 0.0 : fwd;
    const double r = rfl < m_rflMin ? 0.0 : rfl;
    const double rho = f > 0.0 ? std::sqrt(r / f) : 1.0;
    switch (code) {
        case display::kMatchEfficiency:
            return (1.0 - rho * rho) * 100.0;
        case display::kRho:
            return rho;
        case display::kVswr:
            return rho == 1.0 ? 1.0 : (1.0 + rho) / (1.0 - rho);
        case display::kReturnLoss:
            return rho == 0.0 ? -35.0 : 20.0 * std::log10(rho);
        default:
            return 0.0;
    }
}

namespace {

int UnitByMagnitude(double watts) {
    if (watts < 0.001) {
        return display::kMicroWatt;
    }
    if (watts < 1.0) {
        return display::kMilliWatt;
    }
    if (watts < 1000.0) {
        return display::kWatt;
    }
    return display::kKiloWatt;
}

}  // namespace

double CMeterLink::ChoosePowerUnit(double value, double floor, int* code) const {
    if (*code != display::kAutoWatt) {
        return ConvertPower(*code, value, floor);
    }
    if (HasFeature(meter::kReflectedChannel) != 0) {
        if (value < floor) {
            *code = UnitByMagnitude(floor);
            return 0.0;
        }
        *code = UnitByMagnitude(value);
    } else {
        // The meter's range index, 1 to 11, fixes the unit.
        switch (m_nRangeCode) {
            case 1:
                *code = display::kMicroWatt;
                break;
            case 2:
                *code = value < 0.001 ? display::kMicroWatt : display::kMilliWatt;
                break;
            case 3:
            case 4:
                *code = display::kMilliWatt;
                break;
            case 5:
                *code = value < 1.0 ? display::kMilliWatt : display::kWatt;
                break;
            case 6:
            case 7:
                *code = display::kWatt;
                break;
            case 8:
                *code = value < 1000.0 ? display::kWatt : display::kKiloWatt;
                break;
            case 9:
            case 10:
            case 11:
                *code = display::kKiloWatt;
                break;
            default:
                break;
        }
    }
    return ConvertPower(*code, value, floor);
}

int CMeterLink::DisplayDecimals(int code, double fullScale, double offsetDb) const {
    if (offsetDb > 0.0) {
        fullScale *= Pow10(offsetDb * 0.1);
    }
    switch (code) {
        case display::kMatchEfficiency:
            return 1;
        case display::kRho:
        case display::kVswr:
            return 3;
        case display::kDbr:
        case display::kReturnLoss:
        case display::kDbm:
            return 2;
        case display::kMicroWatt:
        case display::kMilliWatt:
        case display::kWatt:
        case display::kKiloWatt:
            break;
        default:
            return 0;
    }
    if (HasFeature(meter::kReflectedChannel) != 0) {
        // Full scale in W from which a unit's reading needs 0, 1, ... 4 decimals.
        static constexpr double kRows[4][5] = {
            {0.009, 0.0009, 0.00009, 0.000009, 0.0000009},
            {9.9, 0.9, 0.09, 0.009, 0.0009},
            {9999.9, 999.9, 99.9, 9.9, 0.9},
            {9999999.9, 999999.9, 99999.9, 9999.9, 999.9},
        };
        const auto& rows = kRows[code - display::kMicroWatt];
        for (int decimals = 0; decimals < 5; ++decimals) {
            if (fullScale >= rows[decimals]) {
                return decimals;
            }
        }
        return 5;
    }
    switch (code) {
        case display::kMicroWatt:
            return m_nRangeCode == 2 ? 0 : 1;
        case display::kMilliWatt:
            return m_nRangeCode == 5 ? 0 : m_nRangeCode == 4 ? 1 : m_nRangeCode == 3 ? 2 : 3;
        case display::kWatt:
            return m_nRangeCode == 8 ? 0 : m_nRangeCode == 7 ? 1 : m_nRangeCode == 6 ? 2 : 3;
        default:
            return m_nRangeCode == 11 ? 0 : m_nRangeCode == 10 ? 1 : m_nRangeCode == 9 ? 2 : 3;
    }
}
