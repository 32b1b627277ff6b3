// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct SettingsRecord;

// "Logging File Setting": the folder recordings go to and how often a reading is logged. Edits
// the record given by SetSettings, and only when OK is pressed.
class CLoggingSettingDlg : public QDialog {
    Q_OBJECT

public:
    // Asks the user for a folder: (owner, title, folder to start in) -> the chosen folder, or an
    // empty text when the user cancels.
    using FolderChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
    // Shows a refusal (text, detail) over the dialog, which stays open.
    using Refusal =
        std::function<void(QWidget* parent, const QString& text, const QString& detail)>;

    explicit CLoggingSettingDlg(QWidget* parent = nullptr);

    // Must be called before the dialog is shown; the record must outlive the dialog's run.
    void SetSettings(SettingsRecord* settings);
    // Replaces the system's folder chooser (QFileDialog::getExistingDirectory).
    void SetFolderChooser(FolderChooser chooser);
    // Replaces the warning box that refuses a folder recordings cannot go to.
    void SetRefusal(Refusal refusal);

    void accept() override;  // OK

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnBrowse();  // "..."
    void Refuse(const QString& text, const QString& detail);

    SettingsRecord* m_pSettings = nullptr;  // not owned
    FolderChooser m_chooseFolder;
    Refusal m_refuse;
    QComboBox* m_unitCombo = nullptr;       // 1023
    QComboBox* m_frequencyCombo = nullptr;  // 1019
    QLineEdit* m_pathEdit = nullptr;        // 1024
    QCheckBox* m_everyReading = nullptr;    // 1025, interval 0
};
