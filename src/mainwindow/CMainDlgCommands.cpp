// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's commands and its answers to the link and the player.
#include "alarms/AlarmSettings.h"
#include "link/MeterCodes.h"
#include "mainwindow/CMainDlg.h"
#include "mainwindow/ChartButtonRules.h"
#include "mainwindow/CommandIds.h"
#include "mainwindow/ConnectFailure.h"
#include "mainwindow/ReadingTime.h"
#include "mainwindow/ReplaySpeed.h"
#include "mainwindow/WindowPrompts.h"
#include "platform/CommError.h"
#include "platform/SerialPortList.h"
#include "session/RecordingPath.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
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
        case cmd::kAnalyse:
            OnAnalyse();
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
        case cmd::kAcknowledgeAlarms:
            OnAcknowledgeAlarms();
            break;
        case cmd::kAlarmSettings:
            OnAlarmSettings();
            break;
        default:
            break;
    }
}

void CMainDlg::OnConnect() {
    int result = CMeterLink::kPortNotOpen;
    try {
        result = m_session.Connect();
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
    m_readout->SetArithmetic(&m_link.Arithmetic(), false);
    m_loadedFile.clear();
    m_loadedEvents.clear();
    m_alarms.SetReplay(false);
    ShowRecordingSpan();
    SelectChartView();
    UpdateCommandUI();
    ResetConfig();
    ShowSensorType(meter::kNoMeter);
    UpdateChartButtons(meter::kNoSensor, true);
}

void CMainDlg::OnDisconnect() {
    m_session.Disconnect();
    m_alarms.StopRecording();
    // Nothing is watched any more: what stood is left behind with the connection.
    m_alarms.Reset();
    m_logFile.Close();
    m_readout->SetLogging(false);
    m_state.connected = false;
    m_state.fileLoaded = false;
    m_state.recording = false;
    ResetConfig();
    UpdateCommandUI();
    ShowSensorType(meter::kNoMeter);
}

void CMainDlg::OnStartRecord() {
    // A failure is shown by OnRecordingFailed; a start by OnRecordingStarted.
    m_session.StartRecording(LogFolder(), m_settings.logInterval);
}

void CMainDlg::OnStopRecord() {
    m_session.StopRecording();
    // During replay this closes the recording read for it; replay goes on from memory.
    m_logFile.Close();
    OnRecordingStopped();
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
        delete m_analysis;  // it reads the samples about to be replaced
        m_player.Load(std::move(samples), std::move(configs));
    }
    m_state.fileLoaded = true;
    m_state.rewindPending = true;
    m_loadedFile = QFileInfo(chosen).fileName();
    LoadAlarmEvents(base);
    m_alarms.SetReplay(true);
    m_sessionAlarms.RestartReplay();
    m_loadedBase = base;
    m_span = RecordingSpan::Of(m_player.Samples());
    ShowRecordingSpan();
    UpdateCommandUI();
    m_progress->setRange(0, std::max(m_player.SampleCount() - 1, 0));
    m_progress->setValue(0);
    m_readout->SetArithmetic(&m_replayArithmetic, true);
    // The first reading shown as a paused replay shows it; Start plays on from there.
    SelectChartView();
    m_player.Seek(0);
}

void CMainDlg::OnAnalyse() {
    if (m_analysis == nullptr) {
        m_analysis = new AnalysisWindow(m_player.Samples(), m_player.Configs(), m_loadedBase,
                                        m_alarms.Settings(), nullptr, this);
        m_analysis->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_analysis->show();
    m_analysis->raise();
    m_analysis->activateWindow();
}

void CMainDlg::OnCloseFile() {
    delete m_analysis;
    m_state.replaying = false;
    m_state.recording = false;
    m_player.Stop();
    m_state.fileLoaded = false;
    m_loadedFile.clear();
    m_loadedEvents.clear();
    m_alarms.SetReplay(false);
    ShowRecordingSpan();
    UpdateCommandUI();
    SelectChartView();
}

void CMainDlg::OnStartReplay() {
    m_state.replaying = true;
    if (m_state.rewindPending) {
        SelectChartView();
        // From the start as the first play went: the reset chart has forgotten the reflected
        // channel, so the configuration in force at the first sample must be announced again.
        m_player.Stop();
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
    const PowerArithmetic& shown = ShownArithmetic();
    if (!ChartButtonRules::ForwardButtonActs(shown.HasFeature(meter::kForwardChannel) != 0)) {
        return;
    }
    const bool hasReflected = shown.HasFeature(meter::kReflectedChannel) != 0;
    const std::int32_t code = ChartButtonRules::NextCode(
        ChartButtonRules::kForwardCycle, m_link.Arithmetic().FwdDisplayCode(), hasReflected);
    m_link.SetFwdDisplayCode(code);
    m_readout->SetFwdCode(code);
    if (ChartButtonRules::ForwardStepSetsBothRows(hasReflected, m_config.measType)) {
        m_readout->SetRflCode(code);
    }
}

void CMainDlg::OnReflectedButton() {
    const bool hasReflected = ShownArithmetic().HasFeature(meter::kReflectedChannel) != 0;
    if (!ChartButtonRules::ReflectedButtonActs(hasReflected, m_config.measType)) {
        return;
    }
    const std::int32_t code = ChartButtonRules::NextCode(
        ChartButtonRules::kReflectedCycle, m_link.Arithmetic().RflDisplayCode(), hasReflected);
    m_link.SetRflDisplayCode(code);
    m_readout->SetRflCode(code);
}

const PowerArithmetic& CMainDlg::ShownArithmetic() const {
    return m_state.fileLoaded ? m_replayArithmetic : m_link.Arithmetic();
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
    m_chart->SetScaleSource(m_autoScale->isChecked() ? meter::plot::kAutoScale
                                                     : meter::plot::kFixedScale);
}

void CMainDlg::OnSpeed(int position) {
    m_player.SetSpeed(position);
    m_speedSlider->setToolTip(ReplaySpeed::ToolTip(position));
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
    UpdateButtonTips();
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
    if (m_state.recording && m_session.IsRecording()) {
        title = tr("7300-QX VOVaze — %1")
                    .arg(QFileInfo(m_session.RecordingBase() + QStringLiteral(".log")).fileName());
    } else if (m_state.fileLoaded && !m_loadedFile.isEmpty()) {
        title = tr("7300-QX VOVaze — %1").arg(m_loadedFile);
    }
    setWindowTitle(title);
}

// ---------------------------------------------------------------- what the session and the replay
// deliver

void CMainDlg::ConnectSources() {
    connect(&m_session, &MeterSession::configReceived, this, &CMainDlg::ApplyConfig);
    connect(&m_session, &MeterSession::sampleReceived, this, &CMainDlg::ShowReading);
    connect(&m_session, &MeterSession::statusReported, this, &CMainDlg::ShowMeterStatus);
    connect(&m_session, &MeterSession::recordingStarted, this, &CMainDlg::OnRecordingStarted);
    connect(&m_session, &MeterSession::recordingStopped, this, &CMainDlg::OnRecordingStopped);
    connect(&m_session, &MeterSession::recordingFailed, this, &CMainDlg::OnRecordingFailed);

    connect(&m_replayFeed, &ReplayFeed::configReceived, this, &CMainDlg::ApplyConfig);
    connect(&m_replayFeed, &ReplayFeed::positionChanged, this, &CMainDlg::ShowReplayPosition);
    connect(&m_replayFeed, &ReplayFeed::sampleReceived, this, &CMainDlg::ShowReading);
    connect(&m_replayFeed, &ReplayFeed::samplesRewound, this, &CMainDlg::ShowRewound);
    connect(&m_replayFeed, &ReplayFeed::samplesAdvanced, this, &CMainDlg::ShowAdvanced);
    connect(&m_replayFeed, &ReplayFeed::ended, this, &CMainDlg::OnReplayEnded);
}

void CMainDlg::ShowSensorType(std::int32_t sensorType) {
    m_readout->SetSensorType(sensorType);
    m_sensorInfo->SetSensorType(sensorType);
    if (sensorType == meter::kNoMeter || sensorType == meter::kNoSensor) {
        m_readingTime->clear();  // the readout shows no reading
    }
}

void CMainDlg::ApplyConfig(const MeterConfig& config) {
    m_config = config;
    ShowConfig(config, (config.features & meter::kReflectedChannel) != 0);
}

void CMainDlg::ShowConfig(const MeterConfig& config, bool showReflected) {
    MeterConfig shown = config;
    if (m_state.fileLoaded) {
        // The replayed sensor answers for the units and decimals; the live link keeps its own.
        m_replayArithmetic.SetConfig(config);
        m_replayArithmetic.UpdateFloors(static_cast<double>(config.dynRange));
        ChartButtonRules::UseFallbackFullScales(config.features, &shown);
    }
    m_readout->SetConfig(shown);
    m_sensorInfo->SetConfig(config);
    if (config.measType == meter::mode::kPeak) {
        m_readout->SetRflCode(m_readout->FwdCode());
    } else if (config.measType == meter::mode::kAveragePeak) {
        m_readout->SetRflCode(meter::display::kHidden);
    }
    m_sensorInfo->update();
    m_chart->SetShowReflected(showReflected);
    ApplySensorType();
}

void CMainDlg::ShowReading(const MeasurementSample& sample) {
    ShowOnReadout(sample);
    m_chart->AddSample(sample, true);
}

void CMainDlg::ShowOnReadout(const MeasurementSample& sample) {
    m_readout->SetSample(sample);
    m_readingTime->setText(m_state.fileLoaded ? m_span.TimeOf(sample)
                                              : ReadingTime::Text(sample.date, sample.timeMs));
}

void CMainDlg::ShowMeterStatus(MeterStatus) {
    const std::int32_t sensorType = m_session.SensorType();
    ShowSensorType(sensorType);
    m_config.features = sensorType;
    m_chart->AddSample(MeterSession::StatusSample(sensorType), true);
}

void CMainDlg::ShowReplayPosition(int position) {
    m_state.rewindPending = false;
    m_progress->setValue(position);
    m_replayPosition->setText(m_span.PositionText(position));
}

void CMainDlg::ShowRecordingSpan() {
    const QString text = m_state.fileLoaded ? m_span.Text() : QString();
    m_recordingSpan->setText(text);
    m_recordingSpan->setToolTip(text);
    if (!m_state.fileLoaded) {
        m_replayPosition->clear();
    }
}

void CMainDlg::ShowRewound(ReplayFeed::Samples samples) {
    m_chart->ClearSamples();
    if (!samples.empty()) {
        ShowOnReadout(*samples.back());
    }
    for (const MeasurementSample* sample : samples) {
        m_chart->AddSample(*sample, true);
    }
    m_chart->update();
}

void CMainDlg::ShowAdvanced(ReplayFeed::Samples samples) {
    if (!samples.empty()) {
        ShowOnReadout(*samples.back());
    }
    for (const MeasurementSample* sample : samples) {
        m_chart->AddSample(*sample, true);
    }
}

void CMainDlg::OnReplayEnded() {
    m_state.rewindPending = true;
    m_state.replaying = false;
    UpdateCommandUI();
}

void CMainDlg::OnRecordingStarted() {
    m_state.recording = true;
    m_readout->SetLogging(true);
    UpdateCommandUI();
}

void CMainDlg::OnRecordingStopped() {
    m_state.recording = false;
    m_readout->SetLogging(false);
    UpdateCommandUI();
}

void CMainDlg::OnRecordingFailed(const QString& file, const QString& reason) {
    // A running recording has stopped already, so readings that arrive while the box is open
    // write nothing.
    m_prompts->ShowMessage(this, tr("FAILED"),
                           reason.isEmpty() ? file : QStringLiteral("%1: %2").arg(file, reason));
}
