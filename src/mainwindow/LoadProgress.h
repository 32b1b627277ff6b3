// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// What the user sees of a recording being loaded.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;

    // `done` of `total` bytes read (`total` -1 when unknown); false once the user cancelled.
    virtual bool Step(qint64 done, qint64 total) = 0;
};
