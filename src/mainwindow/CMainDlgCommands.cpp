// The main window's commands and its answers to the link and the player.
#include "link/MeterCodes.h"
#include "mainwindow/CMainDlg.h"
#include "mainwindow/ChartButtonRules.h"
#include "mainwindow/CommandIds.h"
#include "mainwindow/ConnectFailure.h"
#include "mainwindow/RecordingPath.h"
#include "mainwindow/WindowPrompts.h"
#include "platform/CommError.h"
#include "platform/LocalClock.h"
#include "platform/SerialPortList.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// Restores the cursor however loading ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Why the recording files at `base` cannot be written, as the system says it.
QString WhyNotWritable(const QString& base) {
    for (const char* extension : {".log", ".dat"}) {
        QFile file(base + QString::fromLatin1(extension));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        }
    }
    return base;
}

int PlotFor(int radioId) {
    switch (radioId) {
        case ctl::kRadioPower:
            return meter::plot::kPowerWatts;
        case ctl::kRadioDbm:
            return meter::plot::kPowerDbm;
        case ctl::kRadioVswr:
            return meter::plot::kVswr;
        case ctl::kRadioReturnLoss:
            return meter::plot::kReturnLoss;
        case ctl::kRadioMatch:
            return meter::plot::kMatchEfficiency;
        default:
            return meter::plot::kNone;
    }
}

}  // namespace

bool CMainDlg::RunCommand(int id) {
    if (!m_state.IsEnabled(id)) {
        return false;
    }
    // Nothing may escape into the event loop.
    try {
        Dispatch(id);
    } catch (const std::exception& error) {
        m_prompts->ShowMessage(this, tr("The command failed."),
                               QString::fromLocal8Bit(error.what()));
    }
    return true;
}

void CMainDlg::Dispatch(int id) {
    switch (id) {
        case cmd::kExit:
            done(0);
            break;
        case cmd::kDevice:
            OnDeviceSettings();
            break;
        case cmd::kLoggingFile:
            OnLoggingSettings();
            break;
        case cmd::kConnect:
        case cmd::kToolConnect:
            OnConnect();
            break;
        case cmd::kDisconnect:
        case cmd::kToolDisconnect:
            OnDisconnect();
            break;
        case cmd::kStartRecord:
        case cmd::kToolRecord:
            OnStartRecord();
            break;
        case cmd::kStopRecord:
            OnStopRecord();
            break;
        case cmd::kToolStop:
            OnToolStop();
            break;
        case cmd::kOpenFile:
        case cmd::kToolOpen:
            OnOpenFile();
            break;
        case cmd::kCloseFile:
            OnCloseFile();
            break;
        case cmd::kStartReplay:
        case cmd::kToolStart:
            OnStartReplay();
            break;
        case cmd::kStopReplay:
        case cmd::kStopReplayNoMenu:
            OnStopReplay();
            break;
        case cmd::kToolFirst:
            m_player.Seek(0);
            break;
        case cmd::kToolLast:
            m_player.Seek(m_player.SampleCount() - 1);
            break;
        case cmd::kContent:
            m_prompts->OpenHelp(this);
            break;
        case cmd::kAbout:
            m_prompts->RunAbout(this);
            break;
        default:
            break;
    }
}

void CMainDlg::OnConnect() {
    int result = CMeterLink::kPortNotOpen;
    try {
        result = m_link.OpenPort();
    } catch (const platform::CommError& error) {
        const ConnectFailure failure =
            ConnectFailure::Describe(error, platform::SerialPortList::Enumerate());
        m_prompts->ShowMessage(this, failure.text, failure.detail);
        return;
    }
    if (result != CMeterLink::kDone) {
        return;
    }
    m_state.fileLoaded = false;
    m_state.connected = true;
    m_loadedFile.clear();
    SelectChartView();
    UpdateCommandUI();
    ResetConfig();
    ShowSensorType(meter::kNoMeter);
    UpdateChartButtons(meter::kNoSensor, true);
}

void CMainDlg::OnDisconnect() {
    m_link.ClosePort();
    m_logFile.Close();
    m_readout->m_logging = false;
    m_readout->update();
    m_state.connected = false;
    m_state.fileLoaded = false;
    m_state.recording = false;
    m_recordingBase.clear();
    ResetConfig();
    UpdateCommandUI();
    ShowSensorType(meter::kNoMeter);
}

void CMainDlg::OnStartRecord() {
    const QString name = recording_path::BaseName(platform::LocalClock::Now());
    const QString folder = LogFolder();
    const QString base = recording_path::Join(folder, name);
    QString reason;
    if (!recording_path::EnsureFolder(folder, &reason)) {
        m_prompts->ShowMessage(this, tr("FAILED"), QStringLiteral("%1: %2").arg(folder, reason));
        return;
    }
    if (!m_logFile.Open(base, true)) {
        m_logFile.Close();
        m_prompts->ShowMessage(this, tr("FAILED"), WhyNotWritable(base));
        return;
    }
    const std::int32_t sensorType = m_router.SensorType();
    if (sensorType != meter::kNoSensor && sensorType != meter::kNoMeter &&
        !m_logFile.WriteConfig(m_config)) {
        m_logFile.Close();
        m_prompts->ShowMessage(
            this, tr("FAILED"),
            QStringLiteral("%1: %2").arg(m_logFile.FailedFile(), m_logFile.FailureReason()));
        return;
    }
    m_router.StartRecording(m_settings.logInterval);
    m_state.recording = true;
    m_recordingBase = base;
    m_readout->m_logging = true;
    m_readout->update();
    UpdateCommandUI();
}

void CMainDlg::OnStopRecord() {
    m_logFile.Close();
    m_state.recording = false;
    m_recordingBase.clear();
    m_readout->m_logging = false;
    m_readout->update();
    UpdateCommandUI();
}

void CMainDlg::OnToolStop() {
    if (m_state.replaying) {
        OnStopReplay();
    }
    if (m_state.recording) {
        OnStopRecord();
    }
}

void CMainDlg::OnOpenFile() {
    const QString chosen = m_prompts->ChooseRecording(this, LogFolder());
    if (chosen.isEmpty()) {
        return;
    }
    const QString base = recording_path::BaseOfChosen(chosen);
    SampleList samples;
    std::vector<MeterConfig> configs;
    {
        BusyCursor busy;
        if (!m_logFile.Open(base, false)) {
            m_logFile.Close();
            m_prompts->ShowMessage(
                this, tr("Failed to Open File!"),
                QStringLiteral("%1: %2").arg(m_logFile.FailedFile(), m_logFile.FailureReason()));
            return;
        }
        // Read beside the player: a file that fails or is cancelled leaves the loaded recording
        // as it was.
        std::unique_ptr<LoadProgress> shown =
            m_prompts->StartLoading(this, QFileInfo(chosen).fileName());
        bool cancelled = false;
        const auto progress = [&](qint64 done, qint64 total) {
            cancelled = shown != nullptr && !shown->Step(done, total);
            return !cancelled;
        };
        const bool read = m_logFile.ReadAll(samples, configs, progress);
        shown.reset();
        if (!read) {
            m_logFile.Close();
            if (!cancelled) {
                m_prompts->ShowMessage(this, tr("Failed to read data!"),
                                       QStringLiteral("%1: %2").arg(m_logFile.FailedFile(),
                                                                    m_logFile.FailureReason()));
            }
            return;
        }
        m_player.Load(std::move(samples), std::move(configs));
    }
    m_state.fileLoaded = true;
    m_state.rewindPending = true;
    m_loadedFile = QFileInfo(chosen).fileName();
    UpdateCommandUI();
    m_progress->setRange(0, std::max(m_player.SampleCount() - 1, 0));
    m_progress->setValue(0);
    m_readout->m_localUnits = true;
    m_chart->Reset();
}

void CMainDlg::OnCloseFile() {
    m_state.replaying = false;
    m_state.recording = false;
    m_player.Stop();
    m_state.fileLoaded = false;
    m_loadedFile.clear();
    UpdateCommandUI();
    SelectChartView();
}

void CMainDlg::OnStartReplay() {
    m_state.replaying = true;
    if (m_state.rewindPending) {
        SelectChartView();
        m_player.Seek(0);
        m_state.rewindPending = false;
    }
    m_player.Play();
    UpdateCommandUI();
}

void CMainDlg::OnStopReplay() {
    m_state.replaying = false;
    m_state.recording = false;
    m_player.Pause();
    UpdateCommandUI();
}

void CMainDlg::OnDeviceSettings() {
    m_prompts->RunDeviceDialog(this, m_settings);
}

void CMainDlg::OnLoggingSettings() {
    m_prompts->RunLoggingDialog(this, m_settings);
}

void CMainDlg::OnForwardButton() {
    if (!ChartButtonRules::ForwardButtonActs(m_link.HasFeature(meter::kForwardChannel) != 0)) {
        return;
    }
    const bool hasReflected = m_link.HasFeature(meter::kReflectedChannel) != 0;
    m_link.m_fwdDisplayCode = ChartButtonRules::NextCode(ChartButtonRules::kForwardCycle,
                                                         m_link.m_fwdDisplayCode, hasReflected);
    m_readout->m_fwdCode = m_link.m_fwdDisplayCode;
    if (ChartButtonRules::ForwardStepSetsBothRows(hasReflected, m_config.measType)) {
        m_readout->m_rflCode = m_link.m_fwdDisplayCode;
    }
    m_readout->update();
}

void CMainDlg::OnReflectedButton() {
    const bool hasReflected = m_link.HasFeature(meter::kReflectedChannel) != 0;
    if (!ChartButtonRules::ReflectedButtonActs(hasReflected, m_config.measType)) {
        return;
    }
    m_link.m_rflDisplayCode = ChartButtonRules::NextCode(ChartButtonRules::kReflectedCycle,
                                                         m_link.m_rflDisplayCode, hasReflected);
    m_readout->m_rflCode = m_link.m_rflDisplayCode;
    m_readout->update();
}

void CMainDlg::OnChartToggle() {
    m_state.chartShown = !m_state.chartShown;
    const QRect frame = geometry();
    const int w = frame.width();
    if (m_state.chartShown) {
        m_chart->show();
        m_chartToggle->setIcon(m_bmpCollapse);
        const int a = w - 10;
        setFixedSize(2 * a, frame.height());
        move(pos() - QPoint(a / 2, 0));
    } else {
        m_chart->hide();
        m_chartToggle->setIcon(m_bmpExpand);
        setFixedSize(w / 2 + 10, frame.height());
        move(pos() + QPoint(w / 4, 0));
    }
    PlaceReplayControls();
}

void CMainDlg::OnRadio(int id) {
    if (id == ctl::kRadioRflPower || id == ctl::kRadioRflDbm) {
        return;
    }
    m_chart->SetPlot(PlotFor(id));
}

void CMainDlg::OnAutoScale() {
    m_chart->SetScaleSource(m_autoScale->isChecked() ? 3 : 1);
}

void CMainDlg::OnSpeed(int position) {
    m_player.SetSpeed(position);
}

void CMainDlg::OnProgressAppointed() {
    const int position = std::max(m_progress->value(), 0);
    if (position != m_player.Position()) {
        m_player.Seek(position);
    }
}

void CMainDlg::SelectChartView() {
    m_chart->Reset();
    m_chart->SetPlot(PlotFor(m_chartGroup->checkedId()));
}

void CMainDlg::ResetConfig() {
    m_config = MeterConfig{};
    m_config.features = meter::kNoMeter;
}

void CMainDlg::ApplySensorType() {
    ShowSensorType(m_config.features);
    UpdateChartButtons(m_config.features, false);
}

void CMainDlg::UpdateChartButtons(std::int32_t sensorType, bool noSensorYet) {
    const ChartButtonRules::Plan plan = ChartButtonRules::PlanFor(sensorType, noSensorYet);
    m_radios[ctl::kRadioPower]->setEnabled(plan.powerButtonsEnabled);
    m_radios[ctl::kRadioDbm]->setEnabled(plan.powerButtonsEnabled);
    for (const int id : {ctl::kRadioMatch, ctl::kRadioVswr, ctl::kRadioReturnLoss}) {
        m_radios[id]->setEnabled(plan.derivedButtonsEnabled);
    }
    if (plan.clearDerived) {
        const int checked = m_chartGroup->checkedId();
        if (checked == ctl::kRadioMatch || checked == ctl::kRadioVswr ||
            checked == ctl::kRadioReturnLoss) {
            m_radioFwdPower->setChecked(true);  // the group unchecks the other
        }
    }
    SetChartCaptions(plan.reflectedCaptions);
    if (m_state.fileLoaded) {
        // The replayed sensor answers for the link's features, and the readout scales to it.
        m_link.m_config.features = sensorType;
        float forward = 0;
        float reflected = 0;
        if (ChartButtonRules::FixedFullScales(sensorType, &forward, &reflected)) {
            m_readout->m_config.fwdFullScale = forward;
            m_readout->m_config.rflFullScale = reflected;
        }
    }
}

void CMainDlg::UpdateCommandUI() {
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(m_state.IsEnabled(id));
    }
    const bool visible = m_state.ReplayControlsVisible();
    m_speedSlider->setVisible(visible);
    m_progress->setVisible(visible);
    if (visible) {
        m_speedSlider->raise();
    }
    UpdateTitle();
}

void CMainDlg::UpdateTitle() {
    QString title = tr("7300-QX VOVaze");
    if (m_state.recording && !m_recordingBase.isEmpty()) {
        title = tr("7300-QX VOVaze — %1")
                    .arg(QFileInfo(m_recordingBase + QStringLiteral(".log")).fileName());
    } else if (m_state.fileLoaded && !m_loadedFile.isEmpty()) {
        title = tr("7300-QX VOVaze — %1").arg(m_loadedFile);
    }
    setWindowTitle(title);
}

// ---------------------------------------------------------------- WindowSink

void CMainDlg::ShowSensorType(std::int32_t sensorType) {
    m_readout->SetSensorType(sensorType);
    m_sensorInfo->SetSensorType(sensorType);
}

void CMainDlg::ShowConfig(const MeterConfig& config, bool showReflected) {
    m_readout->m_config = config;
    m_sensorInfo->SetConfig(config);
    if (config.measType == 2) {
        m_readout->m_rflCode = m_readout->m_fwdCode;
    } else if (config.measType == 6) {
        m_readout->m_rflCode = meter::display::kHidden;
    }
    m_sensorInfo->update();
    m_chart->m_showReflected = showReflected;
    ApplySensorType();
}

void CMainDlg::ShowSample(const MeasurementSample& sample) {
    m_readout->SetSample(sample);
}

void CMainDlg::ChartSample(const MeasurementSample& sample) {
    m_chart->AddSample(sample, true);
}

void CMainDlg::ClearChart() {
    m_chart->ClearSamples();
}

void CMainDlg::RepaintChart() {
    m_chart->update();
}

void CMainDlg::ShowPosition(int position) {
    m_progress->setValue(position);
}

void CMainDlg::ReplayEnded() {
    UpdateCommandUI();
}

void CMainDlg::RecordingFailed(const QString& file, const QString& reason) {
    if (!m_state.recording) {
        return;
    }
    // Stopped before the box is shown: readings arriving while it is open must not write again.
    OnStopRecord();
    m_prompts->ShowMessage(this, tr("FAILED"), QStringLiteral("%1: %2").arg(file, reason));
}

int CMainDlg::OnEvent(CEventSource*, int code, const void* eventData) {
    // Called from the player's timer tick, inside the event loop.
    try {
        return m_router.OnReplayEvent(code, eventData);
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
        return 0;
    }
}
