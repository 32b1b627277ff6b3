// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Receives the ticks of a timer; the id tells which timer, or which phase of its owner.
class CTimerListener {
public:
    virtual ~CTimerListener() = default;
    virtual void OnTimer(int id) { static_cast<void>(id); }
};
