#pragma once

#include <QByteArray>
#include <QString>

// The recorder's one web page, from the program's resources, in the recorder's language.
class RecorderPage {
public:
    // `language` as the settings file names it: "CHNS" gives Chinese texts, anything else English.
    static QByteArray Html(const QString& language);
};
