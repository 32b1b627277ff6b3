#include "settings/AlarmSettingsDlg.h"

#include "session/AlarmText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

QString Number(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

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
    m_showRefusal = [](QWidget* owner, const QString& message) {
        QMessageBox::warning(owner, tr("Alarms"), message);
    };

    auto* table = new QGridLayout;
    const QStringList headings = {tr("Limit"),    tr("On"),        tr("Warning"),
                                  tr("Critical"), tr("Delay (s)"), tr("Hysteresis (%)")};
    for (int column = 0; column < headings.size(); ++column) {
        table->addWidget(new QLabel(headings[column], this), 0, column);
    }
    for (const AlarmQuantity q : kAlarmQuantities) {
        const QString key = AlarmQuantityKey(q);
        Row& row = m_rows[static_cast<std::size_t>(q)];
        const int r = static_cast<int>(q) + 1;
        table->addWidget(new QLabel(AlarmText::LimitName(q), this), r, 0);
        row.enabled = new QCheckBox(this);
        row.enabled->setObjectName(QStringLiteral("enabled-") + key);
        table->addWidget(row.enabled, r, 1);
        row.delay = NumberField(this, QStringLiteral("delay-") + key);
        table->addWidget(row.delay, r, 4);
        if (!IsStatusAlarm(q)) {
            row.warning = NumberField(this, QStringLiteral("warning-") + key);
            row.critical = NumberField(this, QStringLiteral("critical-") + key);
            row.hysteresis = NumberField(this, QStringLiteral("hysteresis-") + key);
            table->addWidget(row.warning, r, 2);
            table->addWidget(row.critical, r, 3);
            table->addWidget(row.hysteresis, r, 5);
        }
    }

    m_sound = new QCheckBox(tr("Sound while a critical alarm is unacknowledged"), this);
    m_sound->setObjectName(QStringLiteral("sound"));
    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("command"));
    m_command->setPlaceholderText(tr("program and arguments; empty runs nothing"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AlarmSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AlarmSettingsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(table);
    layout->addWidget(m_sound);
    layout->addWidget(new QLabel(tr("Run a command on every alarm change"), this));
    layout->addWidget(m_command);
    layout->addWidget(buttons);
    Fill();
}

void AlarmSettingsDlg::SetSettings(const AlarmSettings& settings) {
    m_settings = settings;
    Fill();
}

void AlarmSettingsDlg::Fill() {
    for (const AlarmQuantity q : kAlarmQuantities) {
        const AlarmLimit& limit = m_settings.Limit(q);
        Row& row = m_rows[static_cast<std::size_t>(q)];
        row.enabled->setChecked(limit.enabled);
        row.delay->setText(Number(limit.delaySeconds));
        if (row.warning != nullptr) {
            row.warning->setText(Number(limit.warning));
            row.critical->setText(Number(limit.critical));
            row.hysteresis->setText(Number(limit.hysteresisPercent));
        }
    }
    m_sound->setChecked(m_settings.SoundOn());
    m_command->setText(m_settings.Command());
}

QString AlarmSettingsDlg::Read(AlarmSettings* settings) const {
    for (const AlarmQuantity q : kAlarmQuantities) {
        const Row& row = m_rows[static_cast<std::size_t>(q)];
        AlarmLimit limit = settings->Limit(q);
        limit.enabled = row.enabled->isChecked();
        const struct {
            QLineEdit* field;
            double* value;
            QString name;
        } fields[] = {{row.warning, &limit.warning, tr("warning level")},
                      {row.critical, &limit.critical, tr("critical level")},
                      {row.delay, &limit.delaySeconds, tr("delay")},
                      {row.hysteresis, &limit.hysteresisPercent, tr("hysteresis")}};
        for (const auto& f : fields) {
            if (f.field == nullptr) {
                continue;
            }
            bool ok = false;
            // Written with a decimal point in every language, as in the settings file.
            const double value = f.field->text().trimmed().toDouble(&ok);
            if (!ok) {
                return tr("%1, %2: \"%3\" is not a number (write it like 1.5)")
                    .arg(AlarmText::LimitName(q), f.name, f.field->text());
            }
            *f.value = value;
        }
        const QString refusal = AlarmSettings::Validate(q, limit);
        if (!refusal.isEmpty()) {
            return refusal;
        }
        settings->SetLimit(q, limit);
    }
    settings->SetSoundOn(m_sound->isChecked());
    settings->SetCommand(m_command->text().trimmed());
    return {};
}

void AlarmSettingsDlg::accept() {
    AlarmSettings edited = m_settings;
    const QString refusal = Read(&edited);
    if (!refusal.isEmpty()) {
        m_showRefusal(this, refusal);
        return;
    }
    m_settings = edited;
    QDialog::accept();
}
