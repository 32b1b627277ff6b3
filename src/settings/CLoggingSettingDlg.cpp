// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/CLoggingSettingDlg.h"

#include "platform/AppPaths.h"
#include "settings/DialogUnits.h"
#include "settings/EditableCombo.h"
#include "settings/LogFolderCheck.h"
#include "settings/LogFolderField.h"
#include "settings/LoggingFrequency.h"
#include "settings/SettingsRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

#include <utility>

namespace {

// The default folder chooser opens the system's folder dialog, which shows folders only; it
// returns an empty string when cancelled.
QString ChooseWithSystemDialog(QWidget* owner, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

}  // namespace

CLoggingSettingDlg::CLoggingSettingDlg(QWidget* parent)
    : QDialog(parent), m_chooseFolder(ChooseWithSystemDialog) {
    setWindowTitle(tr("Logging File Setting"));
    // 14 units taller than the frequency row needs, for "Every reading" under it.
    setFixedSize(DialogUnits(0, 0, 158, 113).size());

    auto* ok = Place(new QPushButton(tr("OK"), this), "1", DialogUnits(45, 92, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CLoggingSettingDlg::accept);
    auto* cancel = Place(new QPushButton(tr("Cancel"), this), "2", DialogUnits(101, 92, 50, 14));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CLoggingSettingDlg::reject);

    m_pathEdit = Place(new QLineEdit(this), "1024", DialogUnits(12, 21, 119, 12));
    auto* browse = Place(new QPushButton(tr("..."), this), "1016", DialogUnits(130, 20, 15, 14));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CLoggingSettingDlg::OnBrowse);

    m_frequencyCombo =
        Place(new QComboBox(this), "1019", DialogUnits(41, 56, 26, kComboFieldHeight));
    // The frequency entries come from LoggingFrequency; accept turns the chosen text back into an
    // int.
    m_frequencyCombo->addItems(LoggingFrequency::Frequencies());

    // lower() keeps each group box under the widgets placed over it.
    Place(new QGroupBox(tr("Logging Frequency"), this), nullptr, DialogUnits(6, 44, 145, 44))
        ->lower();
    Place(new QGroupBox(tr("Logging File Path"), this), nullptr, DialogUnits(6, 7, 145, 35))
        ->lower();
    Place(new QLabel(tr("Logging"), this), nullptr, DialogUnits(12, 58, 27, 8));
    Place(new QLabel(tr("times per"), this), nullptr, DialogUnits(72, 58, 32, 8));

    m_unitCombo =
        Place(NewEditableCombo(this), "1023", DialogUnits(105, 56, 40, kComboFieldHeight));
    // Index 0 means minutes and index 1 means hours. accept passes this index to IntervalFor, and
    // SelectionFor returns it.
    m_unitCombo->addItems({tr("Minute"), tr("Hour")});
    m_everyReading =
        Place(new QCheckBox(tr("Every reading"), this), "1025", DialogUnits(12, 72, 133, 10));
    m_everyReading->setToolTip(tr("Keep every reading the meter sends (two per second)"));
    // Checking "Every reading" disables both frequency combos. Because toggled fires only on a
    // change, they stay enabled when the box opens unchecked.
    connect(m_everyReading, &QCheckBox::toggled, this, [this](bool every) {
        m_frequencyCombo->setEnabled(!every);
        m_unitCombo->setEnabled(!every);
    });
}

void CLoggingSettingDlg::SetSettings(SettingsRecord* settings) {
    m_pSettings = settings;
}

void CLoggingSettingDlg::SetFolderChooser(FolderChooser chooser) {
    m_chooseFolder = chooser ? std::move(chooser) : FolderChooser(ChooseWithSystemDialog);
}

void CLoggingSettingDlg::SetRefusal(Refusal refusal) {
    m_refuse = std::move(refusal);
}

// Reloads the fields only for programmatic shows, so each opening discards edits that were
// cancelled.
void CLoggingSettingDlg::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CLoggingSettingDlg::OnInitDialog() {
    const SettingsRecord defaults;
    // Without a record, the fields show a default SettingsRecord.
    const SettingsRecord& settings = m_pSettings != nullptr ? *m_pSettings : defaults;

    m_pathEdit->setText(LogFolderField::Get(settings));
    // The stored interval is mapped back to combo indexes, even when it is the every-reading
    // value; the combos then show that choice greyed out.
    const LoggingFrequency::Selection selection =
        LoggingFrequency::SelectionFor(settings.logInterval);
    m_unitCombo->setCurrentIndex(selection.unitIndex);
    m_frequencyCombo->setCurrentIndex(selection.frequencyIndex);
    m_everyReading->setChecked(LoggingFrequency::IsEveryReading(settings.logInterval));
}

void CLoggingSettingDlg::OnBrowse() {
    // Always starts at the default folder, whatever the edit box holds.
    const QString chosen =
        m_chooseFolder(this, tr("Browse For Folder"), platform::AppPaths::DefaultLogFolder());
    // A cancelled choice returns an empty string and leaves the typed path as it was.
    if (!chosen.isEmpty()) {
        m_pathEdit->setText(chosen);
    }
}

void CLoggingSettingDlg::Refuse(const QString& text, const QString& detail) {
    if (m_refuse) {
        m_refuse(this, text, detail);
    } else {
        QMessageBox box(QMessageBox::Warning, tr("7300-QX VOVaze"), text, QMessageBox::Ok, this);
        box.setInformativeText(detail);
        box.exec();
    }
}

void CLoggingSettingDlg::accept() {
    // Said now rather than at Start Record; the dialog stays open to mend it.
    const QString problem = LogFolderCheck::Problem(m_pathEdit->text());
    // An empty problem means the folder can be used; otherwise nothing is stored and focus returns
    // to the path.
    if (!problem.isEmpty()) {
        Refuse(tr("Recordings cannot be written to this folder."), problem);
        m_pathEdit->setFocus();
        return;
    }
    // Without a record, OK still checks the folder and then closes without storing anything.
    if (m_pSettings != nullptr) {
        // When "Every reading" is not checked, the chosen frequency and the unit index are
        // combined into one stored interval by LoggingFrequency::IntervalFor.
        m_pSettings->logInterval =
            m_everyReading->isChecked()
                ? LoggingFrequency::kEveryReading
                : LoggingFrequency::IntervalFor(m_frequencyCombo->currentText().toInt(),
                                                m_unitCombo->currentIndex());
        LogFolderField::Set(*m_pSettings, m_pathEdit->text());
    }
    QDialog::accept();
}
