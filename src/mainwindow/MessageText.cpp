// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/MessageText.h"

namespace {

constexpr QChar kBreakChance(0x200B);  // zero width space

bool IsSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

}  // namespace

// A break chance goes only after a separator that is followed by neither another separator nor
// whitespace. "a//b/" becomes "a/" + "/" + break + "b/": nothing follows the trailing slash, so it
// gets no break. The reserve adds an eighth of the length as room for these inserts.
QString MessageText::Breakable(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.append(text.at(i));
        if (IsSeparator(text.at(i)) && i + 1 < text.size() && !IsSeparator(text.at(i + 1)) &&
            !text.at(i + 1).isSpace()) {
            out.append(kBreakChance);
        }
    }
    return out;
}
