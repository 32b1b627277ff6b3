// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the main window is doing, as one value, and what that allows: which commands are enabled and
// whether the replay controls (speed slider, position bar) are shown. The window builds it afresh
// from the session, the replay and its own two flags (chart shown, connected), so it holds no copy
// that could fall behind.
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
