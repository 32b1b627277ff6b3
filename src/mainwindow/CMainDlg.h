#pragma once

#include "display/CReadoutPanel.h"
#include "display/CReplayProgressBar.h"
#include "display/CSensorInfoPanel.h"
#include "display/CTrendChart.h"
#include "link/CMeterLink.h"
#include "link/MeterConfig.h"
#include "link/PowerArithmetic.h"
#include "mainwindow/NotificationRouter.h"
#include "mainwindow/WindowSink.h"
#include "mainwindow/WindowState.h"
#include "recording/CLogFile.h"
#include "replay/CEventListener.h"
#include "replay/CReplayPlayer.h"
#include "settings/SettingsRecord.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolBar;
class WindowPrompts;

// The application's one top-level window: menu, toolbar, readout, sensor strip and chart; it
// drives the meter link, the recording files and the replay player. The state and its rules live
// in WindowState, ChartButtonRules and NotificationRouter.
class CMainDlg : public QDialog, public CEventListener, private WindowSink {
    Q_OBJECT

public:
    // `prompts` (not owned) replaces the message boxes and choosers; null uses the real ones.
    explicit CMainDlg(WindowPrompts* prompts = nullptr, QWidget* parent = nullptr);
    ~CMainDlg() override;

    int OnEvent(CEventSource* source, int code, const void* eventData) override;

    // Runs a command by id as the menu, the toolbar or F1 would; false for an unknown or disabled
    // command.
    bool RunCommand(int id);
    // Closes the recording as Stop Record does; the window's end and the termination signals
    // come here.
    void Shutdown();
    // Every way of ending the window (Exit, title bar, termination request) passes here.
    void done(int result) override;

    const WindowState& State() const { return m_state; }
    QString LogFolder() const;
    void SetLogFolder(const QString& folder);
    // The base path of the recording being written; empty when none.
    QString RecordingBase() const { return m_recordingBase; }

    // Members in the order of the window's design
    QRadioButton* m_radioFwdPower = nullptr;
    QCheckBox* m_autoScale = nullptr;
    CSensorInfoPanel* m_sensorInfo = nullptr;
    CReadoutPanel* m_readout = nullptr;
    QPushButton* m_chartToggle = nullptr;
    CTrendChart* m_chart = nullptr;
    std::array<QPushButton*, 5> m_buttons{};  // 1005, 1004, 1003, 1002, 1001
    QToolBar* m_toolBar = nullptr;
    QSlider* m_speedSlider = nullptr;
    CReplayProgressBar* m_progress = nullptr;
    QIcon m_icon;
    QIcon m_bmpButton;
    QIcon m_bmpExpand;
    QIcon m_bmpCollapse;
    SettingsRecord m_settings;
    MeterConfig m_config;
    CMeterLink m_link;
    // Answers for the replayed sensor while a recording is loaded.
    PowerArithmetic m_replayArithmetic;
    CLogFile m_logFile;
    CReplayPlayer m_player;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // --- building (CMainDlg.cpp)
    void BuildControls();
    void BuildMenu();
    void BuildToolBar();
    QAction* MakeAction(int id, const QString& text, const char* picture = nullptr);
    QPushButton* MakeButton(int id, int x, int y, int width, int height);
    QRadioButton* MakeRadio(int id, const QString& text, int x, int y, int width, int height);
    void PlaceReplayControls();
    void SetChartCaptions(bool reflected);

    // --- commands (CMainDlgCommands.cpp)
    void OnConnect();
    void OnDisconnect();
    void OnStartRecord();
    void OnStopRecord();
    void OnToolStop();
    void OnOpenFile();
    void OnCloseFile();
    void OnStartReplay();
    void OnStopReplay();
    void OnDeviceSettings();
    void OnLoggingSettings();
    void OnForwardButton();
    void OnReflectedButton();
    // The arithmetic the readout follows: the replayed sensor's while a recording is loaded.
    const PowerArithmetic& ShownArithmetic() const;
    void OnChartToggle();
    void OnRadio(int id);
    void OnAutoScale();
    void OnSpeed(int position);
    void OnProgressAppointed();
    void SelectChartView();
    void ResetConfig();
    void ApplySensorType();
    void UpdateChartButtons(std::int32_t sensorType, bool noSensorYet);
    void UpdateCommandUI();
    void UpdateTitle();
    void Dispatch(int id);

    // --- WindowSink
    void ShowSensorType(std::int32_t sensorType) override;
    void ShowConfig(const MeterConfig& config, bool showReflected) override;
    void ShowSample(const MeasurementSample& sample) override;
    void ChartSample(const MeasurementSample& sample) override;
    void ClearChart() override;
    void RepaintChart() override;
    void ShowPosition(int position) override;
    void ReplayEnded() override;
    void RecordingFailed(const QString& file, const QString& reason) override;

    std::unique_ptr<WindowPrompts> m_ownPrompts;
    WindowPrompts* m_prompts;
    WindowState m_state;
    NotificationRouter m_router;
    QMenuBar* m_menuBar = nullptr;
    QButtonGroup* m_chartGroup = nullptr;
    std::map<int, QRadioButton*> m_radios;
    std::multimap<int, QAction*> m_actions;  // by command id; a command may have two
    QString m_recordingBase;
    QString m_loadedFile;
    int m_top = 0;  // height of menu and toolbar above the controls
};
