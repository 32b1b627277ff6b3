// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <vector>

namespace platform {

struct SerialPortEntry {
    int number = 0;  // n of "COM<n>"
    QString name;    // "COM<n>"
    QString device;  // what opening COM<n> opens, e.g. /dev/ttyUSB0
    // What the system calls the device, e.g. "FT232R USB UART"; empty when it says nothing.
    QString description;
};

// The machine's serial ports, each named COM<n>.
//
// On Linux: every symbolic link named COM<n> in the ports folder ($XDG_CONFIG_HOME/vovaze/ports,
// default ~/.config/vovaze/ports) is COM<n>. Every other serial device gets COM<k+1> for
// /dev/ttyS<k>, and the lowest free number for the rest, in order of device name.
// On Windows the system's own COM names are used.
class SerialPortList {
public:
    static QString PortsFolder();
    // Sorted by number.
    static std::vector<SerialPortEntry> Enumerate();
    // Empty when COM<number> names no device.
    static QString DeviceFor(int number);
};

}  // namespace platform
