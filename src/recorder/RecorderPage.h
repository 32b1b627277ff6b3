#pragma once

#include <QByteArray>
#include <QString>

// The recorder's one web page, from the program's resources, in the recorder's language.
class RecorderPage {
public:
    // `language` as Config.ini names it; platform::LanguageSetting decides which it is.
    static QByteArray Html(const QString& language);
};
