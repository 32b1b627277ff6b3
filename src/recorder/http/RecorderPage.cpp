// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/http/RecorderPage.h"

#include "platform/LanguageSetting.h"

#include "alarms/AlarmTypes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

#include <utility>

namespace {
// Each key stands for a "{{key}}" placeholder in the page resources, which Filled replaces with
// the English or the Chinese text by the recorder's language.
struct PageText {
    const char* key;
    const char* english;
    const char* chinese;
};

// Chinese in UTF-8 as written here; the page declares its charset.
constexpr PageText kTexts[] = {
    {"lang", "en", "zh-CN"},
    {"title", "7300-QX VOVaze recorder", "7300-QX VOVaze 记录器"},
    {"forward", "Forward", "正向功率"},
    {"reflected", "Reflected", "反射功率"},
    {"vswr", "VSWR", "驻波比"},
    {"returnLoss", "Return loss", "回波损耗"},
    {"match", "Match efficiency", "匹配效率"},
    {"antenna", "At the antenna, through a feeder loss of", "天线端，馈线损耗"},
    {"meter", "Meter", "功率计"},
    {"sensor", "Sensor", "传感器"},
    {"port", "Port", "端口"},
    {"recording", "Recording", "记录文件"},
    {"lastReading", "Last reading", "最后读数"},
    {"chart", "Last 10 minutes", "最近 10 分钟"},
    {"alarms", "Alarms", "报警"},
    {"noAlarms", "No alarm", "无报警"},
    {"present", "present", "在线"},
    {"lost", "No ZUZ", "No ZUZ"},
    {"noSensor", "No Sensor", "No Sensor"},
    {"unknown", "waiting", "等待中"},
    {"deviceLost", "device lost", "设备丢失"},
    {"streamLost", "connection to the recorder lost, retrying", "与记录器的连接中断，正在重试"},
    {"notRecording", "not recording", "未记录"},
    {"links", "Data", "数据"},
    {"signIn", "Sign in", "登录"},
    {"signOut", "Sign out", "退出登录"},
    {"token", "Token", "令牌"},
    {"wrongToken", "Wrong token.", "令牌错误。"},
};

// The alarms' captions in Chinese, by their English text (the alarms' table names them).
struct CaptionText {
    // The English text must equal, byte for byte, the caption the alarms' table gives, or Caption
    // finds no match and the English stays.
    const char* english;
    const char* chinese;
};
// Every entry is looked up by exact text, so a caption whose case or punctuation differs from the
// alarms' table falls back to English.
constexpr CaptionText kChineseCaptions[] = {
    {"VSWR high", "驻波比过高"},
    {"Forward power high", "正向功率过高"},
    {"Forward power low", "正向功率过低"},
    {"Reflected power high", "反射功率过高"},
    {"warning", "警告"},
    {"critical", "严重"},
    {"normal", "正常"},
    {"active, unacknowledged", "报警中，未确认"},
    {"active, acknowledged", "报警中，已确认"},
    {"cleared, unacknowledged", "已清除，未确认"},
};

// A linear strcmp search, done only when Chinese is wanted. With `chinese` false, or with no
// matching entry, the English text comes back unchanged, so a caption missing from the table shows
// in English rather than empty.
QString Caption(const char* english, bool chinese) {
    if (chinese) {
        for (const CaptionText& text : kChineseCaptions) {
            if (std::strcmp(text.english, english) == 0) {
                return QString::fromUtf8(text.chinese);
            }
        }
    }
    return QString::fromUtf8(english);
}

// What the page's script needs of the alarms: a caption for every machine name the API sends,
// and the two states it treats apart.
QByteArray AlarmNames(bool chinese) {
    // Keys are the machine names the API sends. Quantities, levels and states share this one
    // object, so if two kinds ever used the same key the later loop's caption would win.
    QJsonObject captions;
    for (const AlarmQuantity q : kAlarmQuantities) {
        captions[AlarmQuantityKey(q)] = Caption(AlarmQuantityCaption(q), chinese);
    }
    for (const AlarmLevel l : kAlarmLevels) {
        captions[AlarmLevelKey(l)] = Caption(AlarmLevelCaption(l), chinese);
    }
    for (const AlarmState s : kAlarmStates) {
        captions[AlarmStateKey(s)] = Caption(AlarmStateCaption(s), chinese);
    }
    // The result has the shape {"captions":{key:caption,…},"normal":key,"cleared":key}, which lets
    // the script tell those two states apart without knowing the keys.
    QJsonObject names;
    names[QStringLiteral("captions")] = captions;
    names[QStringLiteral("normal")] = AlarmStateKey(AlarmState::Normal);
    names[QStringLiteral("cleared")] = AlarmStateKey(AlarmState::ClearedUnacknowledged);
    // Compact output keeps the JSON on one line for the "{{alarmNames}}" placeholder.
    return QJsonDocument(names).toJson(QJsonDocument::Compact);
}

// Page texts go into HTML and into a script string: nothing in them may close either.
QByteArray Escaped(const char* text) {
    // Works byte by byte: each UTF-8 byte of a Chinese character is 0x80 or above and passes
    // unchanged, while the five markup characters become entities, e.g. "a<b" gives "a&lt;b".
    QByteArray out;
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += *c;
        }
    }
    return out;
}
}  // namespace

// The resource is read and filled on every call; RecorderService calls this once and keeps the
// bytes.
QByteArray RecorderPage::Html(const QString& language) {
    return Filled(QStringLiteral(":/recorder/index.html"), language);
}

QByteArray RecorderPage::SignInHtml(const QString& language, bool failed) {
    QByteArray page = Filled(QStringLiteral(":/recorder/signin.html"), language);
    // When `failed` is true the placeholder becomes empty; otherwise it becomes "hidden", which
    // keeps the wrong-token line off the form.
    page.replace("{{failedHidden}}", failed ? "" : "hidden");
    return page;
}

// An unreadable resource yields an empty array, with nothing filled. Any language setting that
// LanguageSetting does not call Chinese gets English.
QByteArray RecorderPage::Filled(const QString& resource, const QString& language) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray page = file.readAll();
    const bool chinese =
        platform::LanguageSetting::Of(language) == platform::LanguageSetting::Language::Chinese;
    // QByteArray::replace changes every occurrence of each placeholder; a placeholder with no
    // entry here stays in the page as written.
    for (const PageText& text : kTexts) {
        page.replace("{{" + QByteArray(text.key) + "}}",
                     Escaped(chinese ? text.chinese : text.english));
    }
    // The JSON goes through the same escaping as the texts, so its quotes reach the page as
    // &quot;.
    page.replace("{{alarmNames}}", Escaped(AlarmNames(chinese).constData()));
    return page;
}
