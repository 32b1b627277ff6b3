// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/AlarmSettingsDlg.h"

#include "alarms/AlarmText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// All numeric fields share one width and right alignment; the object name identifies the field,
// for example for QObject::findChild.
QLineEdit* NumberField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaximumWidth(80);
    field->setAlignment(Qt::AlignRight);
    return field;
}

}  // namespace

AlarmSettingsDlg::AlarmSettingsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Alarms"));
    // The default refusal shower; SetRefusalShower replaces it.
    m_showRefusal = [](QWidget* owner, const QString& message) {
        QMessageBox::warning(owner, tr("Alarms"), message);
    };

    // Grid row 0 holds the headings; the quantity with numeric value q fills row q + 1, in columns
    // that follow the heading order.
    auto* table = new QGridLayout;
    const QStringList headings = {tr("Limit"),    tr("On"),        tr("Warning"),
                                  tr("Critical"), tr("Delay (s)"), tr("Hysteresis (%)")};
    for (int column = 0; column < headings.size(); ++column) {
        table->addWidget(new QLabel(headings[column], this), 0, column);
    }
    for (const AlarmQuantity q : kAlarmQuantities) {
        const QString key = AlarmQuantityKey(q);
        // m_rows is indexed by the quantity's numeric value, the same index that Fill, Form and
        // AlarmSettingsForm use for the same quantity.
        Row& row = m_rows[static_cast<std::size_t>(q)];
        // For example, the quantity with value 0 lands in grid row 1, just under the headings.
        const int r = static_cast<int>(q) + 1;
        table->addWidget(new QLabel(AlarmText::LimitName(q), this), r, 0);
        row.enabled = new QCheckBox(this);
        row.enabled->setObjectName(QStringLiteral("enabled-") + key);
        table->addWidget(row.enabled, r, 1);
        row.delay = NumberField(this, QStringLiteral("delay-") + key);
        table->addWidget(row.delay, r, 4);
        // Status alarms get only the checkbox and the delay. Their warning, critical and
        // hysteresis pointers stay null, and Fill and Form check for that before using them.
        if (!IsStatusAlarm(q)) {
            row.warning = NumberField(this, QStringLiteral("warning-") + key);
            row.critical = NumberField(this, QStringLiteral("critical-") + key);
            row.hysteresis = NumberField(this, QStringLiteral("hysteresis-") + key);
            table->addWidget(row.warning, r, 2);
            table->addWidget(row.critical, r, 3);
            table->addWidget(row.hysteresis, r, 5);
        }
    }

    // The feeder row: the loss field and the checkbox that judges the VSWR at the antenna, with a
    // stretch that keeps them on the left.
    auto* feeder = new QHBoxLayout;
    m_feederLoss = NumberField(this, QStringLiteral("feeder-loss"));
    m_feederLoss->setToolTip(
        tr("Loss of the feeder between the meter and the antenna, 0 to 20 dB: the antenna's "
           "match is shown beside the meter's"));
    m_vswrAtAntenna =
        new QCheckBox(tr("Judge the VSWR at the antenna, through the feeder loss"), this);
    m_vswrAtAntenna->setObjectName(QStringLiteral("vswrAtAntenna"));
    feeder->addWidget(new QLabel(tr("Feeder loss (dB)"), this));
    feeder->addWidget(m_feederLoss);
    feeder->addWidget(m_vswrAtAntenna);
    feeder->addStretch();
    m_sound = new QCheckBox(tr("Sound while a critical alarm is unacknowledged"), this);
    m_sound->setObjectName(QStringLiteral("sound"));
    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("command"));
    m_command->setPlaceholderText(tr("a shell command line; empty runs nothing"));

    // The licensed power and the band edges are read together by AlarmSettingsForm::Read; an empty
    // power means no band.
    auto* band = new QHBoxLayout;
    m_licensedPower = NumberField(this, QStringLiteral("licensed-power"));
    m_licensedPower->setPlaceholderText(tr("none"));
    m_bandEdges = NumberField(this, QStringLiteral("band"));
    band->addWidget(new QLabel(tr("Licensed forward power (W)"), this));
    band->addWidget(m_licensedPower);
    band->addWidget(new QLabel(tr("Band (%, low,high)"), this));
    band->addWidget(m_bandEdges);
    band->addStretch();

    // OK goes through the overridden accept, which may refuse and keep the dialog open.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AlarmSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AlarmSettingsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(table);
    layout->addLayout(feeder);
    layout->addWidget(m_sound);
    layout->addWidget(new QLabel(tr("Run a command on every alarm change"), this));
    layout->addWidget(m_command);
    layout->addLayout(band);
    layout->addWidget(buttons);
    // Until SetSettings is called, the fields show a default-constructed AlarmSettings.
    Fill();
}

// Replaces the stored settings and rewrites every field, which drops any edits not yet accepted.
void AlarmSettingsDlg::SetSettings(const AlarmSettings& settings) {
    m_settings = settings;
    Fill();
}

void AlarmSettingsDlg::Fill() {
    // The texts come from AlarmSettingsForm, so numbers are written exactly as Read parses them
    // back.
    const AlarmSettingsForm form(m_settings);
    for (const AlarmQuantity q : kAlarmQuantities) {
        const AlarmSettingsForm::Row& texts = form.RowOf(q);
        Row& row = m_rows[static_cast<std::size_t>(q)];
        row.enabled->setChecked(texts.enabled);
        row.delay->setText(texts.delay);
        // Only warning is tested, because the constructor creates critical and hysteresis together
        // with it.
        if (row.warning != nullptr) {
            row.warning->setText(texts.warning);
            row.critical->setText(texts.critical);
            row.hysteresis->setText(texts.hysteresis);
        }
    }
    m_vswrAtAntenna->setChecked(form.VswrAtAntenna());
    m_feederLoss->setText(form.FeederLoss());
    m_sound->setChecked(form.SoundOn());
    m_command->setText(form.Command());
    m_licensedPower->setText(form.LicensedPower());
    m_bandEdges->setText(form.BandEdges());
}

// The form starts from m_settings, and every field is then overwritten from the widgets.
AlarmSettingsForm AlarmSettingsDlg::Form() const {
    AlarmSettingsForm form(m_settings);
    for (const AlarmQuantity q : kAlarmQuantities) {
        const Row& row = m_rows[static_cast<std::size_t>(q)];
        // For status alarms the fresh Row keeps its level texts empty; Read skips those texts for
        // such quantities.
        AlarmSettingsForm::Row texts;
        texts.enabled = row.enabled->isChecked();
        texts.delay = row.delay->text();
        if (row.warning != nullptr) {
            texts.warning = row.warning->text();
            texts.critical = row.critical->text();
            texts.hysteresis = row.hysteresis->text();
        }
        // The form is rebuilt from the widgets on each call; nothing is cached between calls to
        // accept.
        form.SetRow(q, texts);
    }
    form.SetVswrAtAntenna(m_vswrAtAntenna->isChecked());
    form.SetFeederLoss(m_feederLoss->text());
    form.SetSoundOn(m_sound->isChecked());
    form.SetCommand(m_command->text());
    form.SetLicensedPower(m_licensedPower->text());
    form.SetBandEdges(m_bandEdges->text());
    return form;
}

// Read works on a copy. m_settings is replaced and the dialog closes only when the refusal text is
// empty; otherwise the user sees why and can correct the field.
void AlarmSettingsDlg::accept() {
    AlarmSettings edited = m_settings;
    const QString refusal = Form().Read(&edited);
    if (!refusal.isEmpty()) {
        m_showRefusal(this, refusal);
        return;
    }
    m_settings = edited;
    QDialog::accept();
}
