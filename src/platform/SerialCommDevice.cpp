#include "platform/SerialCommDevice.h"

#include "platform/SerialPortList.h"

namespace platform {

namespace {

QSerialPort::Parity ParityOf(char parity) {
    switch (parity) {
        case 'e':
            return QSerialPort::EvenParity;
        case 'o':
            return QSerialPort::OddParity;
        case 'm':
            return QSerialPort::MarkParity;
        case 's':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}

}  // namespace

SerialCommDevice::SerialCommDevice(QObject* parent) : CommDevice(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &CommDevice::DataArrived);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::NoError || !m_port.isOpen()) {
            return;
        }
        if (error != QSerialPort::ResourceError) {
            emit LineError();
            return;
        }
        // A device that is gone fails every read and write from now on; the port is closed after
        // QSerialPort has finished reporting, not from inside its own signal.
        QMetaObject::invokeMethod(
            this,
            [this, reason = m_port.errorString()] {
                if (m_port.isOpen()) {
                    Close();
                    emit DeviceLost(reason);
                }
            },
            Qt::QueuedConnection);
    });
}

bool SerialCommDevice::Open(int port, const LineSettings& settings, qint64 bufferSize,
                            QString* device, QString* reason) {
    const QString path = SerialPortList::DeviceFor(port);
    *device = path;
    if (path.isEmpty()) {
        *reason = QStringLiteral("there is no serial device for this port");
        return false;
    }
    m_port.setPortName(path);
    m_port.setReadBufferSize(bufferSize);
    if (!m_port.open(QIODevice::ReadWrite)) {
        *reason = m_port.errorString();
        m_port.clearError();
        return false;
    }
    const bool configured =
        m_port.setBaudRate(settings.baudRate) && m_port.setParity(ParityOf(settings.parity)) &&
        m_port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) &&
        m_port.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
        m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        *reason = m_port.errorString();
        m_port.close();
        m_port.clearError();
        return false;
    }
    return true;
}

void SerialCommDevice::Close() {
    if (m_port.isOpen()) {
        m_port.close();
    }
    m_port.clearError();
}

bool SerialCommDevice::IsOpen() const {
    return m_port.isOpen();
}

qint64 SerialCommDevice::BytesAvailable() const {
    return m_port.bytesAvailable();
}

QByteArray SerialCommDevice::Read(qint64 maxBytes) {
    return maxBytes > 0 ? m_port.read(maxBytes) : m_port.readAll();
}

void SerialCommDevice::Write(const QByteArray& bytes) {
    m_port.write(bytes);
}

}  // namespace platform
