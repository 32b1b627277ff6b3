#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"
#include "platform/CMSComm.h"
#include "timer/CMsgTimerThread.h"
#include "timer/CTimerListener.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>

struct SettingsRecord;

// The connection to the meter: the serial control, line framing, the protocol phases and their
// time-outs, the configuration record, and the power arithmetic the displays share.
//
// Notifications go to m_hNotifyWnd as the registered message "SensorMessage", sent synchronously,
// with a meter::notify kind as wParam: kLinkStatus (lParam kMeterLost or kSensorError),
// kConfigComplete (lParam -> MeterConfig), kNewSample (lParam -> MeasurementSample). The record
// is valid only during the call.
class CMeterLink : public QObject, public CTimerListener {
    Q_OBJECT

public:
    static constexpr int kRxBufferSize = 10240;
    static constexpr int kLineBlockSize = 1024;

    // ExtractLine, OpenPort and ParseDataLine results
    static constexpr int kDone = 0;
    static constexpr int kNoLine = 100;
    static constexpr int kNotDataLine = 150;
    static constexpr int kBlockTooSmall = 200;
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
    void SetNotifyWindow(QObject* window) { m_hNotifyWnd = window; }
    // 0 when open, 300 when not; errors of the serial control (CommError) pass out unchanged.
    int OpenPort();
    void ClosePort();
    // The device went away while open: report the meter lost and try to open the same COM number
    // again every kReopenMs until it comes back or the port is closed.
    void OnDeviceLost(const QString& reason);
    void TryReopen();
    bool IsReopening() const { return m_reopen.isActive(); }
    int Send(const char* data, int len);
    void OnComm();
    int ExtractLine(char* out, std::int32_t* size);

    // --- protocol
    virtual void HandleLine(const char* line, int length);
    void OnTimer(int id) override;
    void RestartIdentify();

    // --- configuration
    void ParseConfigLine(const char* line, int length);
    int HasFeature(int mask) const;

    // --- samples and arithmetic
    int ParseDataLine(const char* line, int length, float out[2]) const;
    void BuildSample(const float values[2], MeasurementSample* sample);
    void UpdateFloors(double dynRange);
    double ConvertPower(int code, double value, double floor) const;
    double DerivedQuantity(int code, double fwd, double rfl) const;
    double ChoosePowerUnit(double value, double floor, int* code) const;
    int DisplayDecimals(int code, double fullScale, double offsetDb) const;

    QPointer<QObject> m_hNotifyWnd;
    SettingsRecord* m_pSettings = nullptr;
    platform::CMSComm m_comm;
    std::uint8_t m_bAwaitingReply = 0;
    std::unique_ptr<char[]> m_pRxBuffer;
    std::int32_t m_nRxCount = 0;

    CMsgTimerThread m_timer;
    std::int32_t m_nTimeouts = 0;

    MeterConfig m_config;

    double m_fwdMin = 0;
    double m_rflMin = 0;
    std::int32_t m_rflDisplayCode = meter::display::kAutoWatt;
    std::int32_t m_fwdDisplayCode = meter::display::kAutoWatt;
    std::int32_t m_nRangeCode = 0;

    QTimer m_reopen;

signals:
    // The serial device went away while open (besides the "meter lost" notice), and is open again.
    void DeviceGone(const QString& reason);
    void DeviceBack();

private:
    void ReceiveBlock(const char* data, std::int32_t n);
    void SwitchPhase(int id, unsigned intervalMs, const char* command);
    void Notify(std::uintptr_t wParam, std::intptr_t lParam);
};
