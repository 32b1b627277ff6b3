// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;

// The analysis window's file choosers and dialogs; tests put their own answers here.
class AnalysisPrompts {
public:
    virtual ~AnalysisPrompts() = default;
    // The file to write, or empty when the user cancels.
    virtual QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& suggested) = 0;
    // A time (ms since the epoch) to go to, starting at `initial`; none when cancelled.
    virtual std::optional<qint64> ChooseTime(QWidget* parent, qint64 initial) = 0;
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
};

// The real dialogs.
class AnalysisDialogs : public AnalysisPrompts {
public:
    QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& suggested) override;
    std::optional<qint64> ChooseTime(QWidget* parent, qint64 initial) override;
    void ShowError(QWidget* parent, const QString& text) override;
};
