// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/SerialPortList.h"

#include <QString>

#include <vector>

namespace platform {
class CommError;
}

// The message box for a port that would not open: which COM port, which device and why, with
// what to do about the common causes.
struct ConnectFailure {
    QString text;
    QString detail;

    static ConnectFailure Describe(const platform::CommError& error,
                                   const std::vector<platform::SerialPortEntry>& ports);
};
