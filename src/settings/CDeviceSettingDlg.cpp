// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/CDeviceSettingDlg.h"

#include "platform/ComName.h"
#include "platform/SerialPortList.h"
#include "settings/DevicePortChoice.h"
#include "settings/DialogUnits.h"
#include "settings/EditableCombo.h"
#include "settings/SettingsRecord.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <optional>

// By default the port list comes from the machine's serial ports; SetPortSource can replace it.
CDeviceSettingDlg::CDeviceSettingDlg(QWidget* parent)
    : QDialog(parent), m_ports(&platform::SerialPortList::Enumerate) {
    setWindowTitle(tr("Device Setting"));
    // Each Place call gets a widget, an id string (the numbers noted beside the member fields) and
    // a rectangle in dialog units.
    setFixedSize(DialogUnits(0, 0, 174, 175).size());

    auto* ok = Place(new QPushButton(tr("OK"), this), "1", DialogUnits(65, 154, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDeviceSettingDlg::accept);
    auto* cancel = Place(new QPushButton(tr("Cancel"), this), "2", DialogUnits(118, 154, 50, 14));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CDeviceSettingDlg::reject);

    // lower() moves the group box under the widgets placed over its area, so they stay visible and
    // clickable.
    Place(new QGroupBox(tr("Connection"), this), nullptr, DialogUnits(7, 7, 161, 75))->lower();
    m_radioRS232 = Place(new QRadioButton(tr("RS232"), this), "1004", DialogUnits(14, 20, 38, 10));
    auto* ethernet =
        Place(new QRadioButton(tr("Ethernet"), this), "1005", DialogUnits(14, 43, 43, 10), false);
    auto* usb =
        Place(new QRadioButton(tr("USB"), this), "1006", DialogUnits(14, 71, 31, 10), false);
    // The ids 0, 1 and 2 are the connection values that accept stores. Only 0 (RS232) makes accept
    // read the port and baud fields.
    m_connection = new QButtonGroup(this);
    m_connection->addButton(m_radioRS232, 0);
    m_connection->addButton(ethernet, 1);
    m_connection->addButton(usb, 2);

    Place(new QLineEdit(this), "1008", DialogUnits(132, 54, 27, 12), false);
    Place(new QLabel(tr("IP"), this), nullptr, DialogUnits(21, 55, 8, 8), false);
    Place(new QLabel(tr("Port"), this), nullptr, DialogUnits(111, 55, 14, 8), false);
    Place(new QLabel(tr("Com"), this), nullptr, DialogUnits(21, 32, 16, 8));
    m_portCombo = Place(NewEditableCombo(this), "1009", DialogUnits(40, 30, 48, kComboFieldHeight));
    // The closed list shows the selected entry's device too.
    connect(m_portCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_portCombo->setToolTip(m_portCombo->itemData(index, Qt::ToolTipRole).toString());
    });
    Place(new QLabel(tr("BaudRate"), this), nullptr, DialogUnits(91, 32, 33, 8));
    m_baudCombo =
        Place(NewEditableCombo(this), "1010", DialogUnits(126, 30, 33, kComboFieldHeight));
    m_baudCombo->addItems({QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                           QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                           QStringLiteral("57600"), QStringLiteral("115200")});
    Place(new QLineEdit(this), "1011", DialogUnits(30, 54, 77, 12), false);

    Place(new QGroupBox(tr("GPS"), this), nullptr, DialogUnits(7, 86, 161, 65), false)->lower();
    Place(new QCheckBox(tr("Use GPS"), this), "1012", DialogUnits(14, 95, 45, 10), false);
    Place(new QLabel(tr("Com"), this), nullptr, DialogUnits(21, 119, 16, 8), false);
    Place(NewEditableCombo(this), "1013", DialogUnits(40, 117, 48, kComboFieldHeight), false);
    Place(new QLabel(tr("BaudRate"), this), nullptr, DialogUnits(91, 119, 33, 8), false);
    Place(NewEditableCombo(this), "1014", DialogUnits(126, 117, 33, kComboFieldHeight), false);
    auto* gpsUsb =
        Place(new QRadioButton(tr("USB"), this), "1015", DialogUnits(14, 131, 31, 10), false);
    auto* gpsRs232 =
        Place(new QRadioButton(tr("RS232"), this), "1007", DialogUnits(14, 107, 38, 10), false);
    // A separate group keeps the GPS buttons exclusive among themselves, apart from the connection
    // buttons.
    auto* gps = new QButtonGroup(this);
    gps->addButton(gpsRs232);
    gps->addButton(gpsUsb);
}

void CDeviceSettingDlg::SetSettings(SettingsRecord* settings) {
    m_pSettings = settings;
}

void CDeviceSettingDlg::SetPortSource(PortSource source) {
    m_ports = source ? std::move(source) : PortSource(&platform::SerialPortList::Enumerate);
}

void CDeviceSettingDlg::SetRefusal(Refusal refusal) {
    m_refuse = std::move(refusal);
}

// Non-spontaneous show events come from show() or exec(), so the fields are reloaded at each
// opening. Spontaneous ones, such as the system restoring the window, keep the current edits.
void CDeviceSettingDlg::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDeviceSettingDlg::OnInitDialog() {
    // Without a record, the fields show a default SettingsRecord.
    const SettingsRecord defaults;
    const SettingsRecord& settings = m_pSettings != nullptr ? *m_pSettings : defaults;

    // The dialog always opens on RS232, whatever connection the record holds.
    m_radioRS232->setChecked(true);

    const std::vector<PortItem> items = DevicePortChoice::ItemsFor(m_ports());
    m_portCombo->clear();
    for (const PortItem& item : items) {
        m_portCombo->addItem(item.text);
        // Each item's tooltip is stored as item data, so the index-change handler can copy it to
        // the closed combo.
        m_portCombo->setItemData(m_portCombo->count() - 1, item.toolTip, Qt::ToolTipRole);
    }
    m_portCombo->setCurrentIndex(DevicePortChoice::SelectionFor(items, settings.comPort));
    // Set explicitly because setCurrentIndex emits no signal when the index is already the current
    // one.
    m_portCombo->setToolTip(m_portCombo->currentData(Qt::ToolTipRole).toString());

    // findText gives -1 for a rate that is not listed, which leaves no entry selected; accept then
    // keeps the stored rate.
    m_baudCombo->setCurrentIndex(m_baudCombo->findText(QString::number(settings.baudRate)));
    m_baudCombo->setEnabled(false);
}

void CDeviceSettingDlg::accept() {
    if (m_pSettings != nullptr) {
        // checkedId is -1 when no button is checked, and that case is stored as 0 (RS232).
        const int checked = m_connection->checkedId();
        const auto connection = static_cast<std::uint8_t>(checked < 0 ? 0 : checked);
        std::optional<int> port;
        if (connection == 0) {
            // The field holds the picked entry or what was typed over it; both count. An empty
            // field (nothing listed, nothing typed) keeps the stored port: port 0 never works.
            const QString typed = m_portCombo->currentText();
            if (!typed.trimmed().isEmpty()) {
                // For example, "COM7" gives 7. Text that ComName does not accept is refused before
                // anything is written, so the record stays unchanged and the dialog stays open.
                port = platform::ComName::NumberOf(typed, platform::ComName::Source::Typed);
                if (!port) {
                    Refuse(typed);
                    return;
                }
            }
        }
        // The connection is stored even when no port or baud rate is read for it.
        m_pSettings->connection = connection;
        if (connection == 0) {
            // A baud rate not in the list keeps the stored one: 0 bit/s never works.
            if (const int baud = m_baudCombo->currentIndex(); baud >= 0) {
                m_pSettings->baudRate = m_baudCombo->itemText(baud).toInt();
            }
            if (port) {
                // The port number is narrowed to the record's 16-bit field.
                m_pSettings->comPort = static_cast<std::int16_t>(*port);
            }
        }
    }
    QDialog::accept();
}

void CDeviceSettingDlg::Refuse(const QString& typed) {
    // The refusal puts focus back on the port field and selects its text, so the user can type
    // over it at once.
    const QString text = tr("Write the port as COM followed by its number, for example COM7.");
    const QString detail = tr("\"%1\" is not a port name.").arg(typed);
    if (m_refuse) {
        m_refuse(this, text, detail);
    } else {
        // Without an injected refusal, a modal warning box shows the text and the detail.
        QMessageBox box(QMessageBox::Warning, tr("7300-QX VOVaze"), text, QMessageBox::Ok, this);
        box.setInformativeText(detail);
        box.exec();
    }
    m_portCombo->setFocus();
    m_portCombo->lineEdit()->selectAll();
}
