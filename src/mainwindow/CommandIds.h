// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The ids of the main window's commands and controls; each also names its widget or action.
namespace cmd {
inline constexpr int kExit = 32771;
inline constexpr int kDevice = 32772;
inline constexpr int kLoggingFile = 32773;
inline constexpr int kFields = 32774;  // greyed for good
inline constexpr int kConnect = 32775;
inline constexpr int kDisconnect = 32776;
inline constexpr int kStartRecord = 32777;
inline constexpr int kStopRecord = 32778;
inline constexpr int kOpenFile = 32780;
inline constexpr int kCloseFile = 32781;
inline constexpr int kStartReplay = 32782;
inline constexpr int kStopReplayNoMenu = 32783;
inline constexpr int kStopReplay = 32784;
inline constexpr int kContent = 32787;
inline constexpr int kAbout = 32788;
inline constexpr int kAcknowledgeAlarms = 32820;
inline constexpr int kAlarmSettings = 32821;
inline constexpr int kAnalyse = 32810;

// Toolbar only, or the toolbar's twin of a menu item
inline constexpr int kToolRecord = 32796;
inline constexpr int kToolFirst = 32799;
inline constexpr int kToolConnect = 32801;
inline constexpr int kToolDisconnect = 32802;
inline constexpr int kToolLast = 32803;
inline constexpr int kToolStart = 32804;
inline constexpr int kToolStop = 32805;
inline constexpr int kToolOpen = 32807;

inline constexpr int kSpeedSlider = 32806;
inline constexpr int kProgress = 32800;
}  // namespace cmd

namespace ctl {
inline constexpr int kReadout = 1000;
inline constexpr int kButton1 = 1001;
inline constexpr int kForwardButton = 1002;
inline constexpr int kReflectedButton = 1003;
inline constexpr int kButton4 = 1004;
inline constexpr int kButton5 = 1005;
inline constexpr int kChart = 1021;
inline constexpr int kChartToggle = 1027;
inline constexpr int kSensorInfo = 1029;
inline constexpr int kRadioPower = 1030;
inline constexpr int kRadioDbm = 1031;
inline constexpr int kRadioVswr = 1032;
inline constexpr int kRadioReturnLoss = 1033;
inline constexpr int kRadioRflPower = 1034;  // hidden, no effect
inline constexpr int kRadioRflDbm = 1035;    // hidden, no effect
inline constexpr int kRadioMatch = 1036;
inline constexpr int kAutoScale = 1037;
inline constexpr int kGridLines = 1038;  // hidden, no handler
inline constexpr int kVersion = 1039;    // in the About box
}  // namespace ctl
