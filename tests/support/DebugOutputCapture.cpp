// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/DebugOutputCapture.h"

#include "platform/DebugOutput.h"

#include <QLoggingCategory>

namespace {

// Shared by every capture. The constructor clears it, so a new capture starts empty, and any
// capture alive at the same time sees the same list.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;

// Keeps only messages of the "vovaze.debugoutput" category. Every other message goes on to the
// handler that was installed before, so ordinary Qt warnings still reach it.
void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category != nullptr &&
        QString::fromLatin1(context.category) == QLatin1String("vovaze.debugoutput")) {
        g_messages.append(message);
        return;
    }
    if (g_previous != nullptr) {
        g_previous(type, context, message);
    }
}

}  // namespace

DebugOutputCapture::DebugOutputCapture() {
    g_messages.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("vovaze.debugoutput=true"));
    // The previous handler is kept so that Collect can forward to it and the destructor can put it
    // back.
    g_previous = qInstallMessageHandler(Collect);
}

DebugOutputCapture::~DebugOutputCapture() {
    qInstallMessageHandler(g_previous);
    QLoggingCategory::setFilterRules(QStringLiteral("vovaze.debugoutput=false"));
}

const QStringList& DebugOutputCapture::Messages() const {
    return g_messages;
}

// Counts whole-message matches only; a message that merely contains the text is not counted.
int DebugOutputCapture::Count(const QString& text) const {
    return static_cast<int>(g_messages.count(text));
}
