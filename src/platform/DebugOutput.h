// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

#include <string_view>

// Diagnostics for developers: received lines, time-outs, overflows. Quiet unless the category
// "vovaze.debugoutput" is enabled, e.g. QT_LOGGING_RULES="vovaze.debugoutput=true".
Q_DECLARE_LOGGING_CATEGORY(lcDebugOutput)

namespace platform {

void OutputDebugText(std::string_view text);

}  // namespace platform
