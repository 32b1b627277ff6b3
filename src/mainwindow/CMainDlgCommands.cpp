// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's commands and its answers to the link and the player.
#include "alarms/AlarmSettings.h"
#include "link/MeterCodes.h"
#include "mainwindow/AntennaStatus.h"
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
    // Sets the wait cursor on construction and puts back the one before it on destruction, so any
    // way out of the scope it lives in restores it, returns and exceptions included; copying is
    // deleted so there is only one restore for each set.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Maps a chart radio button's id to the chart's plot code; any other id gives kNone. The
// reflected-power radios are not listed here because OnRadio returns before calling this for them.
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

// The enabled check uses the same WindowState that UpdateCommandUI uses, so a command that is
// greyed out in the menu is refused here too. The result is true once the command was allowed,
// even if Dispatch threw and a message was shown.
bool CMainDlg::RunCommand(int id) {
    if (!State().IsEnabled(id)) {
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

// Each toolbar id runs the same handler as its menu id. Ids that are not listed here do nothing.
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
            m_replay.SeekFirst();
            break;
        case cmd::kToolLast:
            m_replay.SeekLast();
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
    // Holds a value other than kDone before the call, so the early return below is taken if
    // nothing else sets it.
    int result = CMeterLink::kPortNotOpen;
    try {
        result = m_session.Connect();
    } catch (const platform::CommError& error) {
        // A serial error becomes a message built from the error together with the ports found now.
        // Any other result that is not kDone returns here without a message.
        const ConnectFailure failure =
            ConnectFailure::Describe(error, platform::SerialPortList::Enumerate());
        m_prompts->ShowMessage(this, failure.text, failure.detail);
        return;
    }
    if (result != CMeterLink::kDone) {
        return;
    }
    // The link takes over from a loaded recording. The replay is unloaded first so that State(),
    // the span text and the readout arithmetic set below all see no recording.
    m_replay.Unload();
    m_connected = true;
    m_readout->SetArithmetic(&m_link.Arithmetic(), false);
    m_alarms.SetReplay(false);
    ShowRecordingSpan();
    SelectChartView();
    UpdateCommandUI();
    // Until the device sends its configuration, features holds kNoMeter, and the chart buttons are
    // set up for a sensor that has not been reported yet.
    ResetConfig();
    ShowSensorType(meter::kNoMeter);
    UpdateChartButtons(meter::kNoSensor, true);
}

void CMainDlg::OnDisconnect() {
    m_session.Disconnect();
    // Recording is stopped before the reset, which clears what the alarm center holds.
    m_alarms.StopRecording();
    // Nothing is watched any more: what stood is left behind with the connection.
    m_alarms.Reset();
    m_replay.CloseFiles();
    m_readout->SetLogging(false);
    m_connected = false;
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
    m_replay.CloseFiles();
    // Called directly so the readout and commands are brought up to date here as well as by the
    // session's signal.
    OnRecordingStopped();
}

void CMainDlg::OnToolStop() {
    // Both can apply at once: the replay is paused first, then any recording is closed.
    if (m_replay.IsPlaying()) {
        OnStopReplay();
    }
    if (m_session.IsRecording()) {
        OnStopRecord();
    }
}

void CMainDlg::OnOpenFile() {
    const QString chosen = m_prompts->ChooseRecording(this, LogFolder());
    // An empty path means the chooser was cancelled.
    if (chosen.isEmpty()) {
        return;
    }
    ReplayController::LoadResult result = ReplayController::LoadResult::Cancelled;
    {
        // The braces end the busy cursor before any failure message, so the box does not show the
        // wait cursor.
        BusyCursor busy;
        result = m_replay.Load(chosen, [this, &chosen] {
            return m_prompts->StartLoading(this, QFileInfo(chosen).fileName());
        });
    }
    if (result != ReplayController::LoadResult::Loaded) {
        ShowLoadFailure(result);
        return;
    }
    m_alarms.SetReplay(true);
    m_sessionAlarms.RestartReplay(m_replay.FeederLosses());
    ShowRecordingSpan();
    UpdateCommandUI();
    // The last index is the sample count minus one, floored at zero. For example, 120 samples give
    // 0..119, and 0 samples give 0..0.
    m_progress->setRange(0, std::max(m_replay.Player().SampleCount() - 1, 0));
    m_progress->setValue(0);
    m_readout->SetArithmetic(&m_replay.Arithmetic(), true);
    // The first reading shown as a paused replay shows it; Start plays on from there.
    SelectChartView();
    m_replay.ShowFirst();
}

void CMainDlg::ShowLoadFailure(ReplayController::LoadResult result) {
    // A cancelled read was the user's own choice.
    if (result == ReplayController::LoadResult::OpenFailed ||
        result == ReplayController::LoadResult::ReadFailed) {
        // The message is the file that failed and the reason, for example "name: reason".
        m_prompts->ShowMessage(
            this,
            result == ReplayController::LoadResult::OpenFailed ? tr("Failed to Open File!")
                                                               : tr("Failed to read data!"),
            QStringLiteral("%1: %2").arg(m_replay.FailedFile(), m_replay.FailureReason()));
    }
}

void CMainDlg::OnAnalyse() {
    // The QPointer becomes null once the window deletes itself on close, so the next Analyse
    // builds a new one from the recording loaded at that time. While it is open, this call only
    // raises it.
    if (m_analysis == nullptr) {
        m_analysis = new AnalysisWindow(m_replay.Player().Samples(), m_replay.Player().Configs(),
                                        m_replay.Base(), m_alarms.Settings(), m_replay.Events(),
                                        nullptr, this, m_replay.FeederLosses());
        m_analysis->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_analysis->show();
    m_analysis->raise();
    m_analysis->activateWindow();
}

void CMainDlg::OnCloseFile() {
    // The analysis window reads the loaded lists, so it is deleted before they are released.
    // Deleting a null pointer does nothing.
    delete m_analysis;
    m_replay.Unload();
    m_alarms.SetReplay(false);
    ShowRecordingSpan();
    UpdateCommandUI();
    SelectChartView();
}

void CMainDlg::OnStartReplay() {
    // After a rewind the chart is reset, so playing starts on an empty chart.
    if (m_replay.RewindPending()) {
        SelectChartView();
    }
    m_replay.Start();
    UpdateCommandUI();
}

void CMainDlg::OnStopReplay() {
    m_replay.Pause();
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
    // Whether the button acts depends on the sensor shown, which is the replayed one while a
    // recording is loaded. The next code, however, is always computed from, and stored in, the
    // live link's arithmetic.
    if (!ChartButtonRules::ForwardButtonActs(shown.HasFeature(meter::kForwardChannel) != 0)) {
        return;
    }
    const bool hasReflected = shown.HasFeature(meter::kReflectedChannel) != 0;
    const std::int32_t code = ChartButtonRules::NextCode(
        ChartButtonRules::kForwardCycle, m_link.Arithmetic().FwdDisplayCode(), hasReflected);
    m_link.SetFwdDisplayCode(code);
    m_readout->SetFwdCode(code);
    // In some modes the forward step also sets the reflected row. ChartButtonRules decides this
    // from the reflected feature and the measurement type.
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

// A loaded recording wins over the link, even while connected.
const PowerArithmetic& CMainDlg::ShownArithmetic() const {
    return m_replay.IsLoaded() ? m_replay.Arithmetic() : m_link.Arithmetic();
}

void CMainDlg::OnChartToggle() {
    m_chartShown = !m_chartShown;
    const QRect frame = geometry();
    const int w = frame.width();
    if (m_chartShown) {
        m_chart->show();
        m_chartToggle->setIcon(m_bmpCollapse);
        // Width is doubled minus twenty, and the window moves left by half of the added part so it
        // stays centred. For example, w=400 gives a=390, a new width of 780 and a move of 195
        // left. Hiding reverses this: 780/2+10=400 and 780/4=195 right.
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
    // The reflected-power radios leave the chart's plot as it is.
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
    m_replay.SetSpeed(position);
    m_speedSlider->setToolTip(ReplaySpeed::ToolTip(position));
}

void CMainDlg::OnProgressAppointed() {
    // A negative bar value seeks to the first reading.
    m_replay.SeekTo(std::max(m_progress->value(), 0));
}

void CMainDlg::SelectChartView() {
    m_chart->Reset();
    m_chart->SetPlot(PlotFor(m_chartGroup->checkedId()));
}

void CMainDlg::ResetConfig() {
    // The configuration goes back to its defaults. Its features are marked kNoMeter so the readout
    // and chart buttons show no meter.
    m_config = MeterConfig{};
    m_config.features = meter::kNoMeter;
}

void CMainDlg::ApplySensorType() {
    ShowSensorType(m_config.features);
    UpdateChartButtons(m_config.features, false);
}

void CMainDlg::UpdateChartButtons(std::int32_t sensorType, bool noSensorYet) {
    // Power and dBm share one enable flag, and match, VSWR and return loss share another.
    const ChartButtonRules::Plan plan = ChartButtonRules::PlanFor(sensorType, noSensorYet);
    m_radios[ctl::kRadioPower]->setEnabled(plan.powerButtonsEnabled);
    m_radios[ctl::kRadioDbm]->setEnabled(plan.powerButtonsEnabled);
    for (const int id : {ctl::kRadioMatch, ctl::kRadioVswr, ctl::kRadioReturnLoss}) {
        m_radios[id]->setEnabled(plan.derivedButtonsEnabled);
    }
    // If the sensor can no longer give a derived view that is checked, the group falls back to
    // forward power.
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
    const WindowState state = State();
    // The map can hold two actions for one id, for example a menu item and a toolbar button, and
    // each of them is set.
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(state.IsEnabled(id));
    }
    const bool visible = state.ReplayControlsVisible();
    m_speedSlider->setVisible(visible);
    m_progress->setVisible(visible);
    if (visible) {
        // The slider is lifted to the top of its siblings' stacking order whenever the replay
        // controls are shown.
        m_speedSlider->raise();
    }
    UpdateTitle();
}

void CMainDlg::UpdateTitle() {
    QString title = tr("7300-QX VOVaze");
    // A recording being written wins over a loaded replay. Its name is the recording base with
    // ".log" added, shown without folders.
    if (m_session.IsRecording()) {
        title = tr("7300-QX VOVaze — %1")
                    .arg(QFileInfo(m_session.RecordingBase() + QStringLiteral(".log")).fileName());
    } else if (m_replay.IsLoaded() && !m_replay.FileName().isEmpty()) {
        title = tr("7300-QX VOVaze — %1").arg(m_replay.FileName());
    }
    setWindowTitle(title);
}

// ---------------------------------------------------------------- what the session and the replay
// deliver

void CMainDlg::ConnectSources() {
    // The session and the replay feed share the same slots, so the readout and chart show live and
    // replayed readings through one path. Only the IsLoaded checks inside the slots tell the two
    // apart.
    connect(&m_session, &MeterSession::configReceived, this, &CMainDlg::ApplyConfig);
    connect(&m_session, &MeterSession::sampleReceived, this, &CMainDlg::ShowReading);
    connect(&m_session, &MeterSession::statusReported, this, &CMainDlg::ShowMeterStatus);
    connect(&m_session, &MeterSession::recordingStarted, this, &CMainDlg::OnRecordingStarted);
    connect(&m_session, &MeterSession::recordingStopped, this, &CMainDlg::OnRecordingStopped);
    connect(&m_session, &MeterSession::recordingFailed, this, &CMainDlg::OnRecordingFailed);

    const ReplayFeed* feed = &m_replay.Feed();
    connect(feed, &ReplayFeed::configReceived, this, &CMainDlg::ApplyConfig);
    connect(feed, &ReplayFeed::positionChanged, this, &CMainDlg::ShowReplayPosition);
    connect(feed, &ReplayFeed::sampleReceived, this, &CMainDlg::ShowReading);
    connect(feed, &ReplayFeed::samplesRewound, this, &CMainDlg::ShowRewound);
    connect(feed, &ReplayFeed::samplesAdvanced, this, &CMainDlg::ShowAdvanced);
    connect(feed, &ReplayFeed::ended, this, &CMainDlg::OnReplayEnded);
    // Whatever reads the loaded lists lets go before they are replaced.
    connect(&m_replay, &ReplayController::replacing, this, [this] { delete m_analysis; });
}

void CMainDlg::ShowSensorType(std::int32_t sensorType) {
    m_readout->SetSensorType(sensorType);
    m_sensorInfo->SetSensorType(sensorType);
    // With no meter or no sensor, the readout shows no reading, so the time beside it is cleared
    // as well.
    if (sensorType == meter::kNoMeter || sensorType == meter::kNoSensor) {
        m_readingTime->clear();  // the readout shows no reading
    }
}

void CMainDlg::ApplyConfig(const MeterConfig& config) {
    m_config = config;
    // Whether the chart shows the reflected curve comes from the reflected-channel bit in the
    // configuration's features.
    ShowConfig(config, (config.features & meter::kReflectedChannel) != 0);
}

void CMainDlg::ShowConfig(const MeterConfig& config, bool showReflected) {
    // Only the readout gets the adjusted copy. The sensor panel gets the configuration as it was
    // received.
    MeterConfig shown = config;
    if (m_replay.IsLoaded()) {
        // The replayed sensor answers for the units and decimals (the controller follows its
        // configuration); the live link keeps its own.
        ChartButtonRules::UseFallbackFullScales(config.features, &shown);
    }
    m_readout->SetConfig(shown);
    m_sensorInfo->SetConfig(config);
    // In peak mode the reflected row follows the forward code. In average-peak mode it is hidden,
    // and in other modes it is left as it is.
    if (config.measType == meter::mode::kPeak) {
        m_readout->SetRflCode(m_readout->FwdCode());
    } else if (config.measType == meter::mode::kAveragePeak) {
        m_readout->SetRflCode(meter::display::kHidden);
    }
    m_sensorInfo->update();
    m_chart->SetShowReflected(showReflected);
    // This reads m_config.features, so it relies on ApplyConfig having stored the configuration
    // first.
    ApplySensorType();
}

void CMainDlg::ShowReading(const MeasurementSample& sample) {
    ShowOnReadout(sample);
    m_chart->AddSample(sample, true);
}

void CMainDlg::ShowOnReadout(const MeasurementSample& sample) {
    m_readout->SetSample(sample);
    // While a recording is loaded, the time comes from its span; live, it comes from the sample's
    // own date and milliseconds.
    m_readingTime->setText(m_replay.IsLoaded() ? m_replay.Span().TimeOf(sample)
                                               : ReadingTime::Text(sample.date, sample.timeMs));
    // A replay shows the loss its recording noted; live, the station's.
    m_antennaMatch->setText(AntennaStatus::Text(sample, m_replay.IsLoaded()
                                                            ? m_replay.FeederLossAt(sample)
                                                            : m_alarms.Settings().FeederLossDb()));
}

// The status value itself is not used; the sensor type is read back from the session instead. It
// is also stored in m_config.features, so later calls to ApplySensorType use it.
void CMainDlg::ShowMeterStatus(MeterStatus) {
    const std::int32_t sensorType = m_session.SensorType();
    ShowSensorType(sensorType);
    m_config.features = sensorType;
    // A status sample made from the sensor type is added to the chart as well.
    m_chart->AddSample(MeterSession::StatusSample(sensorType), true);
}

void CMainDlg::ShowReplayPosition(int position) {
    m_progress->setValue(position);
    m_replayPosition->setText(m_replay.Span().PositionText(position));
}

void CMainDlg::ShowRecordingSpan() {
    const QString text = m_replay.IsLoaded() ? m_replay.Span().Text() : QString();
    m_recordingSpan->setText(text);
    m_recordingSpan->setToolTip(text);
    // Without a recording the position text is cleared along with the span.
    if (!m_replay.IsLoaded()) {
        m_replayPosition->clear();
    }
}

void CMainDlg::ShowRewound(ReplayFeed::Samples samples) {
    // A rewind redraws the chart from scratch with the batch given. The readout shows the batch's
    // last reading, and an empty batch leaves the readout as it was.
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
    // Unlike a rewind, an advance appends to what the chart already holds and asks for no explicit
    // repaint.
    if (!samples.empty()) {
        ShowOnReadout(*samples.back());
    }
    for (const MeasurementSample* sample : samples) {
        m_chart->AddSample(*sample, true);
    }
}

void CMainDlg::OnReplayEnded() {
    UpdateCommandUI();
}

void CMainDlg::OnRecordingStarted() {
    m_readout->SetLogging(true);
    UpdateCommandUI();
}

void CMainDlg::OnRecordingStopped() {
    m_readout->SetLogging(false);
    UpdateCommandUI();
}

void CMainDlg::OnRecordingFailed(const QString& file, const QString& reason) {
    // A running recording has stopped already, so readings that arrive while the box is open
    // write nothing.
    m_prompts->ShowMessage(this, tr("FAILED"),
                           reason.isEmpty() ? file : QStringLiteral("%1: %2").arg(file, reason));
}
