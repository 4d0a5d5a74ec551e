#include "serialexchange.h"

#include "logfile.h"
#include "modbusrtu.h"

#include <QDebug>

SerialExchange::SerialExchange(QObject *parent) : QObject(parent)
{
    m_gap.setSingleShot(true);
    m_gap.setInterval(50);
    m_limit.setSingleShot(true);
    m_limit.setInterval(1000);
    connect(&m_gap, &QTimer::timeout, this, &SerialExchange::finish);
    connect(&m_limit, &QTimer::timeout, this, &SerialExchange::finish);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialExchange::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError && m_port.isOpen()) {
            qCWarning(logAdapter).noquote() << "serial port lost:" << m_port.portName() << m_port.errorString();
            m_port.close();
        }
    });
}

SerialExchange::~SerialExchange()
{
    m_gap.stop();
    m_limit.stop();
    if (m_port.isOpen())
        m_port.close();
}

void SerialExchange::setTiming(int gapMs, int limitMs)
{
    m_gap.setInterval(gapMs);
    m_limit.setInterval(limitMs);
}

bool SerialExchange::openWith(const Settings &s)
{
    if (m_port.isOpen() && m_port.portName() != s.port)
        m_port.close();
    if (m_port.isOpen())
        return true;
    m_port.setPortName(s.port);
    m_port.setBaudRate(s.baudRate, QSerialPort::AllDirections);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(s.twoStopBits ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (s.port.isEmpty() || !m_port.open(QIODevice::ReadWrite)) {
        m_error = s.port.isEmpty() ? QStringLiteral("no port selected") : m_port.errorString();
        qCWarning(logAdapter).noquote() << "cannot open serial port" << s.port << ":" << m_error;
        return false;
    }
    return true;
}

SerialExchange::Start SerialExchange::start(const QByteArray &request, const Settings &settings, int tag)
{
    if (m_busy)
        return Start::Busy;
    if (!openWith(settings))
        return Start::OpenFailed;
    m_busy = true;
    m_tag = tag;
    m_reply.clear();
    m_port.clear(QSerialPort::AllDirections);
    m_port.readAll();
    m_port.write(request);
    m_port.flush();
    m_limit.start();
    emit started(tag);
    return Start::Started;
}

void SerialExchange::onReadyRead()
{
    const QByteArray bytes = m_port.readAll();
    if (!m_busy || bytes.isEmpty())
        return; // nothing asked for: dropped
    // A reply is never longer than an RTU frame; anything past it is dropped.
    const int room = ModbusRtu::kMaxReply - m_reply.size();
    m_reply.append(bytes.left(std::max(0, room)));
    qCDebug(logWindow) << "temp.len=:" << bytes.size();
    m_gap.start();
}

void SerialExchange::finish()
{
    if (!m_busy)
        return;
    m_gap.stop();
    m_limit.stop();
    m_busy = false;
    const QByteArray reply = m_reply;
    m_reply.clear();
    qCDebug(logWindow) << "Serial answer of" << reply.size() << "bytes";
    emit finished(m_tag, reply);
}

void SerialExchange::close()
{
    m_gap.stop();
    m_limit.stop();
    m_busy = false;
    m_reply.clear();
    if (m_port.isOpen())
        m_port.close();
}
