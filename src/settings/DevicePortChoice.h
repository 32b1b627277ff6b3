// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/SerialPortList.h"

#include <QString>

#include <vector>

// One entry of the Device dialog's port list.
struct PortItem {
    QString text;     // "COM<n>"
    QString toolTip;  // the device behind it and what the system calls it
};

// The Device dialog's port list and its rules, without widgets.
class DevicePortChoice {
public:
    // The list as the dialog shows it, sorted by text (COM1, COM10, COM2). Numbers the settings
    // record cannot hold are left out.
    static std::vector<PortItem> ItemsFor(const std::vector<platform::SerialPortEntry>& ports);

    // "/dev/ttyUSB0 — FT232R USB UART", or the device alone when the system describes nothing.
    static QString ToolTipFor(const platform::SerialPortEntry& port);

    // The entry reading exactly "COM<comPort>", else the first one; -1 for an empty list.
    static int SelectionFor(const std::vector<PortItem>& items, int comPort);
};
