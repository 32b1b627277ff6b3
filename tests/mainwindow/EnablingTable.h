// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/CommandIds.h"
#include "mainwindow/WindowState.h"

#include <array>
#include <string_view>

// The window's states, and for each command whether it is enabled in each of them. Both the plain
// state and the real window are checked against this one table.
namespace enabling {

enum StateIndex { kIdle, kConnected, kRecording, kLoaded, kReplaying, kStateCount };

struct NamedState {
    std::string_view name;
    WindowState flags;
};

inline std::array<NamedState, kStateCount> States() {
    std::array<NamedState, kStateCount> states{};
    states[kIdle] = {"Idle", {}};
    states[kConnected].name = "Connected";
    states[kConnected].flags.connected = true;
    states[kRecording].name = "Recording";
    states[kRecording].flags.connected = true;
    states[kRecording].flags.recording = true;
    states[kLoaded].name = "Loaded";
    states[kLoaded].flags.fileLoaded = true;
    states[kReplaying].name = "Replaying";
    states[kReplaying].flags.fileLoaded = true;
    states[kReplaying].flags.replaying = true;
    return states;
}

struct Row {
    int command;
    std::array<bool, kStateCount> enabled;  // Idle, Connected, Recording, Loaded, Replaying
};

constexpr bool X = true;
constexpr bool o = false;

// clang-format off
inline constexpr std::array<Row, 28> kRows{{
    {cmd::kConnect,           {X, o, o, X, o}},
    {cmd::kToolConnect,       {X, o, o, X, o}},
    {cmd::kOpenFile,          {X, o, o, X, o}},
    {cmd::kToolOpen,          {X, o, o, X, o}},
    {cmd::kDisconnect,        {o, X, X, o, o}},
    {cmd::kToolDisconnect,    {o, X, X, o, o}},
    {cmd::kStartRecord,       {o, X, o, o, o}},
    {cmd::kToolRecord,        {o, X, o, o, o}},
    {cmd::kStopRecord,        {o, o, X, o, X}},
    {cmd::kToolStop,          {o, o, X, o, X}},
    {cmd::kStartReplay,       {o, o, o, X, o}},
    {cmd::kToolStart,         {o, o, o, X, o}},
    {cmd::kStopReplay,        {o, o, o, o, X}},
    {cmd::kStopReplayNoMenu,  {o, o, o, o, X}},
    {cmd::kCloseFile,         {o, o, o, X, X}},
    {cmd::kAnalyse,           {o, o, o, X, X}},
    {cmd::kDevice,            {X, o, o, X, X}},
    {cmd::kLoggingFile,       {X, o, o, X, X}},
    {cmd::kToolFirst,         {o, o, o, X, X}},
    {cmd::kToolLast,          {o, o, o, X, X}},
    {cmd::kExit,              {X, X, X, X, X}},
    {cmd::kContent,           {X, X, X, X, X}},
    {cmd::kAbout,             {X, X, X, X, X}},
    {cmd::kFields,            {o, o, o, o, o}},
    // The replay controls: speed slider and position bar shown
    {cmd::kSpeedSlider,       {o, o, o, X, X}},
    {cmd::kProgress,          {o, o, o, X, X}},
    // Chart show/hide and the readout buttons are never disabled
    {ctl::kChartToggle,       {X, X, X, X, X}},
    {ctl::kForwardButton,     {X, X, X, X, X}},
}};
// clang-format on

inline bool IsReplayControl(int id) {
    return id == cmd::kSpeedSlider || id == cmd::kProgress;
}

}  // namespace enabling
