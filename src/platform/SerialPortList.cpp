// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SerialPortList.h"

#include "platform/ComName.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <set>

namespace platform {

// An unset or empty XDG_CONFIG_HOME falls back to ~/.config.
QString SerialPortList::PortsFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/vovaze/ports");
}

std::vector<SerialPortEntry> SerialPortList::Enumerate() {
    // Keyed by COM number, so entries come out sorted. emplace never replaces, so the first claim
    // on a number wins.
    std::map<int, QString> byNumber;
    std::set<QString> taken;
    const QList<QSerialPortInfo> systemPorts = QSerialPortInfo::availablePorts();
    std::map<QString, QString> descriptions;  // by canonical device path

#ifdef Q_OS_WIN
    for (const QSerialPortInfo& info : systemPorts) {
        // Only port names that parse as COM<n> are listed, and the device is the port name itself.
        if (const auto number = ComName::NumberOf(info.portName(), ComName::Source::Device)) {
            byNumber.emplace(*number, info.portName());
            descriptions.emplace(info.portName(), info.description());
        }
    }
    const auto descriptionOf = [&](const QString& device) {
        const auto it = descriptions.find(device);
        return it == descriptions.end() ? QString() : it->second;
    };
#else
    for (const QSerialPortInfo& info : systemPorts) {
        // Descriptions are keyed by the resolved path; a location that does not resolve gets none.
        const QString canonical = QFileInfo(info.systemLocation()).canonicalFilePath();
        if (!canonical.isEmpty()) {
            descriptions.emplace(canonical, info.description());
        }
    }
    // An alias may name the device by another path (/dev/serial/by-id/...): compare canonically.
    const auto descriptionOf = [&](const QString& device) {
        const QString canonical = QFileInfo(device).canonicalFilePath();
        const auto it = canonical.isEmpty() ? descriptions.end() : descriptions.find(canonical);
        return it == descriptions.end() ? QString() : it->second;
    };

    const QDir folder(PortsFolder());
    for (const QFileInfo& alias :
         folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const auto number = ComName::NumberOf(alias.fileName(), ComName::Source::Device);
        // Only symbolic links with a COM<n> name count; a plain file with such a name is skipped.
        if (!number || !alias.isSymLink()) {
            continue;
        }
        const QString target = alias.symLinkTarget();
        byNumber.emplace(*number, target);
        // Devices an alias already claims are left out of the numbering below, so one device does
        // not get two numbers.
        taken.insert(QFileInfo(target).canonicalFilePath());
    }

    std::vector<QString> others;
    for (const QSerialPortInfo& info : systemPorts) {
        const QString device = info.systemLocation();
        if (taken.count(QFileInfo(device).canonicalFilePath()) != 0) {
            continue;
        }
        const QString base = QFileInfo(device).fileName();
        bool ok = false;
        // /dev/ttyS<k> is offered COM<k+1>. For example, ttyS0 gets COM1 unless an alias took
        // COM1, in which case it joins the others.
        const int k = base.startsWith(QLatin1String("ttyS")) ? base.mid(4).toInt(&ok) : -1;
        // The bound on k keeps k + 1 from overflowing int.
        if (ok && k >= 0 && k < 1'000'000 && byNumber.count(k + 1) == 0) {
            byNumber.emplace(k + 1, device);
        } else {
            others.push_back(device);
        }
    }
    // Sorted by path, so the rest are numbered the same from run to run. For example, with COM1
    // and COM2 taken, /dev/ttyACM0 and /dev/ttyUSB0 get COM3 and COM4.
    std::sort(others.begin(), others.end());
    int next = 1;
    for (const QString& device : others) {
        while (byNumber.count(next) != 0) {
            ++next;
        }
        byNumber.emplace(next, device);
    }
#endif

    std::vector<SerialPortEntry> entries;
    entries.reserve(byNumber.size());
    for (const auto& [number, device] : byNumber) {
        entries.push_back(
            {number, QStringLiteral("COM%1").arg(number), device, descriptionOf(device)});
    }
    return entries;
}

QString SerialPortList::DeviceFor(int number) {
    // Enumerates afresh on each call, so a device plugged in or an alias added since the last call
    // is seen.
    for (const SerialPortEntry& entry : Enumerate()) {
        if (entry.number == number) {
            return entry.device;
        }
    }
    return {};
}

}  // namespace platform
