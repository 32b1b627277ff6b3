// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The recorder's web pages, from the program's resources, in the recorder's language.
class RecorderPage {
public:
    // `language` as Config.ini names it; platform::LanguageSetting decides which it is.
    static QByteArray Html(const QString& language);
    // The sign-in form for a recorder with a token: nothing of the meter on it. `failed` adds
    // the line saying the last token was wrong.
    static QByteArray SignInHtml(const QString& language, bool failed);

private:
    static QByteArray Filled(const QString& resource, const QString& language);
};
