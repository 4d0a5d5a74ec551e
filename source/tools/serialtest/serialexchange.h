#ifndef SERIALEXCHANGE_H
#define SERIALEXCHANGE_H

// One request and its reply on a serial port, without blocking: the request
// is written, the reply collected as it arrives; it ends 50 ms after its
// last bytes or, at the latest, about one second after the request. One
// exchange at a time. The port stays open between exchanges and is opened
// again with the settings of the next request after a close.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

class SerialExchange : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QString port;
        qint32 baudRate = 9600;
        bool twoStopBits = false;
    };

    enum class Start { Started, Busy, OpenFailed };

    explicit SerialExchange(QObject *parent = nullptr);
    ~SerialExchange() override;

    // Quiet time that ends a reply and the longest wait (defaults 50 and 1000 ms).
    void setTiming(int gapMs, int limitMs);

    bool isIdle() const { return !m_busy; }
    bool isOpen() const { return m_port.isOpen(); }
    QString errorText() const { return m_error; }

    // Writes `request` and collects its reply; finished() follows (Started).
    // Refused while an exchange is pending; OpenFailed when the port cannot
    // be opened (nothing written).
    Start start(const QByteArray &request, const Settings &settings, int tag);
    // Ends a pending exchange without reply and closes the port.
    void close();

signals:
    // The request of the exchange `tag` was written.
    void started(int tag);
    // The reply (at most 256 bytes; empty after silence) of the exchange `tag`.
    void finished(int tag, const QByteArray &reply);

private:
    bool openWith(const Settings &s);
    void onReadyRead();
    void finish();

    QSerialPort m_port;
    QTimer m_gap;
    QTimer m_limit;
    QByteArray m_reply;
    bool m_busy = false;
    int m_tag = 0;
    QString m_error;
};

#endif // SERIALEXCHANGE_H
