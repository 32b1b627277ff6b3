// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/DevicePortChoice.h"

#include "settings/SettingsRecord.h"

#include <algorithm>
#include <limits>

namespace {

// The largest number comPort (an int16_t) can hold; a port above it could not be stored back in
// the record.
constexpr int kLargestPort = std::numeric_limits<decltype(SettingsRecord::comPort)>::max();

}  // namespace

std::vector<PortItem> DevicePortChoice::ItemsFor(
    const std::vector<platform::SerialPortEntry>& ports) {
    std::vector<PortItem> items;
    items.reserve(ports.size());
    for (const platform::SerialPortEntry& port : ports) {
        // Numbers of 0 or less, or beyond the record's range, are skipped, so the list can be
        // shorter than ports.
        if (port.number <= 0 || port.number > kLargestPort) {
            continue;
        }
        items.push_back({QStringLiteral("COM%1").arg(port.number), ToolTipFor(port)});
    }
    // A sorted list control orders by text, letter case aside.
    std::stable_sort(items.begin(), items.end(), [](const PortItem& a, const PortItem& b) {
        // Order is by text, so COM10 comes before COM2; the stable sort keeps duplicates of one
        // number in the order the system listed them.
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    return items;
}

QString DevicePortChoice::ToolTipFor(const platform::SerialPortEntry& port) {
    if (port.description.isEmpty()) {
        return port.device;
    }
    return port.device + QStringLiteral(" \u2014 ") + port.description;
}

int DevicePortChoice::SelectionFor(const std::vector<PortItem>& items, int comPort) {
    if (items.empty()) {
        return -1;
    }
    const QString wanted = QStringLiteral("COM%1").arg(comPort);
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const PortItem& item) { return item.text == wanted; });
    // A saved port that is no longer listed falls back to the first entry: comPort 3 with COM1 and
    // COM4 listed selects index 0.
    return it == items.end() ? 0 : static_cast<int>(it - items.begin());
}
