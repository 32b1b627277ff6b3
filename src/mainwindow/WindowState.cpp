// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/WindowState.h"

#include "mainwindow/CommandIds.h"

// Commands come in menu and toolbar pairs that share one rule, computed from the four flags
// connected, replaying, recording and fileLoaded.
bool WindowState::IsEnabled(int command) const {
    switch (command) {
        case cmd::kConnect:
        case cmd::kToolConnect:
        case cmd::kOpenFile:
        case cmd::kToolOpen:
            return !connected && !replaying;
        case cmd::kDisconnect:
        case cmd::kToolDisconnect:
            return connected && !replaying;
        case cmd::kStartRecord:
        case cmd::kToolRecord:
            return connected && !recording;
        case cmd::kStopRecord:
        case cmd::kToolStop:
            // One Stop command serves both modes: it is enabled while a loaded file is replaying,
            // or while a connected meter is recording.
            return (replaying && fileLoaded) || (connected && recording);
        case cmd::kStartReplay:
        case cmd::kToolStart:
            return fileLoaded && !connected && !replaying;
        case cmd::kStopReplay:
        case cmd::kStopReplayNoMenu:
            return replaying && fileLoaded;
        case cmd::kAnalyse:
        case cmd::kCloseFile:
        case cmd::kToolFirst:
        case cmd::kToolLast:
            return fileLoaded;
        case cmd::kDevice:
        case cmd::kLoggingFile:
            return !connected;
        case cmd::kFields:
            // Fields is disabled whatever the state.
            return false;
        default:
            // Any command not listed here is always enabled.
            return true;
    }
}
