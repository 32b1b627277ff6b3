#include "settings/DevicePortChoice.h"

#include "settings/SettingsRecord.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kLargestPort = std::numeric_limits<decltype(SettingsRecord::comPort)>::max();

}  // namespace

std::vector<PortItem> DevicePortChoice::ItemsFor(
    const std::vector<platform::SerialPortEntry>& ports) {
    std::vector<PortItem> items;
    items.reserve(ports.size());
    for (const platform::SerialPortEntry& port : ports) {
        if (port.number <= 0 || port.number > kLargestPort) {
            continue;
        }
        items.push_back({QStringLiteral("COM%1").arg(port.number), ToolTipFor(port)});
    }
    // A sorted list control orders by text, letter case aside.
    std::stable_sort(items.begin(), items.end(), [](const PortItem& a, const PortItem& b) {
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
    return it == items.end() ? 0 : static_cast<int>(it - items.begin());
}

std::optional<int> DevicePortChoice::TypedPort(const QString& text) {
    QString compact;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            compact.append(c);
        }
    }
    if (!compact.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    long long number = 0;
    for (qsizetype i = 3; i < compact.size(); ++i) {
        const QChar c = compact.at(i);
        // Only ASCII digits: QChar::isDigit would also take other scripts' digits.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        number = number * 10 + (c.unicode() - u'0');
        if (number > kLargestPort) {
            return std::nullopt;
        }
    }
    if (number < 1) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}
