// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Message box texts laid out so that a long path wraps between its folders, never inside a name.
class MessageText {
public:
    // `text` with an invisible break chance after every path separator that a name follows.
    static QString Breakable(const QString& text);
};
