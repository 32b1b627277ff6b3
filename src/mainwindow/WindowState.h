// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window's state flags and what they allow: which commands are enabled and whether the
// replay controls (speed slider, position bar) are shown.
struct WindowState {
    bool chartShown = false;
    bool recording = false;
    bool connected = false;
    bool fileLoaded = false;
    bool replaying = false;
    bool rewindPending = false;

    // For any command id; ids without a rule (Exit, Content, About) are always enabled, "Fields"
    // never is.
    bool IsEnabled(int command) const;
    bool ReplayControlsVisible() const { return fileLoaded && !connected; }
};
