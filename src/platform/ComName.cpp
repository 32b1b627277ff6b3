// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ComName.h"

#include "settings/SettingsRecord.h"

#include <QRegularExpression>

#include <limits>

namespace platform {

std::optional<int> ComName::NumberOf(const QString& text, Source source) {
    // ASCII digits only: QString's number parsers would also take signs and surrounding blanks.
    static const QRegularExpression kName(QRegularExpression::anchoredPattern(u"COM([0-9]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString name = text;
    int largest = std::numeric_limits<int>::max();
    if (source == Source::Typed) {
        name.removeIf([](QChar c) { return c.isSpace(); });
        largest = std::numeric_limits<decltype(SettingsRecord::comPort)>::max();
    }
    const QRegularExpressionMatch match = kName.match(name);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int number = match.capturedView(1).toInt(&ok);  // not ok beyond the largest int
    if (!ok || number < 1 || number > largest) {
        return std::nullopt;
    }
    return number;
}

}  // namespace platform
