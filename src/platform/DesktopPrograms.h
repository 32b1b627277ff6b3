// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The desktop's programs: finding one on the PATH, asking the desktop's type database
// (xdg-mime) which application opens a type, and starting a program without waiting for it.
class DesktopPrograms {
public:
    enum class Answer { Yes, No, CannotTell };

    // The program's full path when it is an executable on the PATH; empty otherwise.
    static QString Find(const QString& name);
    // Whether the desktop names an application for `mimeType`. CannotTell where there is no
    // xdg-mime, or it fails or does not answer in time.
    static Answer HasApplicationFor(const QString& mimeType);
    // Starts `name` from the PATH with `arguments`, detached; false when it is not there or does
    // not start.
    static bool Start(const QString& name, const QStringList& arguments);
};

}  // namespace platform
