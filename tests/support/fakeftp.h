#ifndef FAKEFTP_H
#define FAKEFTP_H

// A stand-in for a firmware file server on the loopback interface (header
// only): the program's FTP client talks to it, nothing leaves the machine.
//
//     FakeFtp server;
//     server.listings.insert("/fw/KQV0503", listingText);
//     server.files.insert("/fw/KQV0503/a.bin", bytes);
//     const quint16 port = server.start();   // ftp://127.0.0.1:<port>/fw/
//     ...
//     server.stop();

#include <QApplication>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

// A minimal FTP server (passive mode only) in a thread of its own.
class FakeFtp : public QObject
{
public:
    QMap<QString, QByteArray> files;    // path -> content
    QMap<QString, QByteArray> listings; // folder -> LIST answer
    QByteArray pasvHost = "127,0,0,1";  // what PASV names (the client must not follow it)
    QByteArray pasvReply;               // when set, PASV gets this answer line instead
    bool silent = false;                // accepts connections, never answers
    int greetingContinuations = 0;      // "220-" text lines sent before the greeting's last line
    std::atomic<int> connections{0};
    QStringList commands;               // guarded by the thread: read after stop()

    quint16 start()
    {
        moveToThread(&m_thread);
        m_thread.start();
        quint16 port = 0;
        QMetaObject::invokeMethod(this, [&] {
            m_server = new QTcpServer(this);
            m_server->listen(QHostAddress::LocalHost, 0);
            port = m_server->serverPort();
            connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        }, Qt::BlockingQueuedConnection);
        return port;
    }
    void stop()
    {
        QMetaObject::invokeMethod(this, [this] { delete m_server; m_server = nullptr; moveToThread(qApp->thread()); },
                                  Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

private:
    void accept()
    {
        QTcpSocket *c = m_server->nextPendingConnection();
        ++connections;
        if (silent)
            return;
        for (int i = 0; i < greetingContinuations; ++i)
            c->write("220-still greeting, line " + QByteArray::number(i) + "\r\n");
        c->write("220 test server\r\n");
        connect(c, &QTcpSocket::readyRead, this, [this, c] {
            while (c->canReadLine())
                handle(c, QString::fromUtf8(c->readLine()).trimmed());
        });
    }
    void handle(QTcpSocket *c, const QString &line)
    {
        commands << line;
        const QString verb = line.section(QLatin1Char(' '), 0, 0).toUpper();
        const QString arg = line.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("USER"))
            c->write("331 password please\r\n");
        else if (verb == QLatin1String("PASS"))
            c->write("230 welcome\r\n");
        else if (verb == QLatin1String("TYPE"))
            c->write("200 ok\r\n");
        else if (verb == QLatin1String("PASV")) {
            delete m_data;
            m_data = new QTcpServer(this);
            m_data->listen(QHostAddress::LocalHost, 0);
            const quint16 p = m_data->serverPort();
            if (!pasvReply.isEmpty()) {
                c->write(pasvReply + "\r\n");
                return;
            }
            c->write("227 Entering Passive Mode (" + pasvHost + "," + QByteArray::number(p / 256) + ","
                     + QByteArray::number(p % 256) + ")\r\n");
        } else if (verb == QLatin1String("LIST") || verb == QLatin1String("RETR")) {
            const bool list = verb == QLatin1String("LIST");
            if (!list && !files.contains(arg)) {
                c->write("550 no such file\r\n");
                return;
            }
            const QByteArray payload = list ? listings.value(arg) : files.value(arg);
            if (!m_data->hasPendingConnections())
                m_data->waitForNewConnection(2000);
            QTcpSocket *d = m_data->nextPendingConnection();
            c->write("150 here it comes\r\n");
            c->flush();
            d->write(payload);
            d->flush();
            d->waitForBytesWritten(2000);
            d->disconnectFromHost();
            c->write("226 done\r\n");
        } else if (verb == QLatin1String("QUIT")) {
            c->write("221 bye\r\n");
            c->disconnectFromHost();
        } else {
            c->write("502 not here\r\n");
        }
    }

    QThread m_thread;
    QTcpServer *m_server = nullptr;
    QTcpServer *m_data = nullptr;
};

#endif // FAKEFTP_H
