// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/DebugOutput.h"

// Only warnings and above are enabled by default, so debug output stays off until rules enable the
// category.
Q_LOGGING_CATEGORY(lcDebugOutput, "vovaze.debugoutput", QtWarningMsg)

namespace platform {

void OutputDebugText(std::string_view text) {
    // The check skips building the string when the category is off. Latin-1 maps each byte to one
    // character, so no input is rejected.
    if (lcDebugOutput().isDebugEnabled()) {
        qCDebug(lcDebugOutput).noquote()
            << QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
}

}  // namespace platform
