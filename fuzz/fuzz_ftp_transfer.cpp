// The FTP client's passive-mode answer and data transfer against a scripted
// server in this process (a thread of its own, on the loopback interface
// only): the input chooses the PASV answer's numbers and framing, the
// answers to the transfer command and its end, and the bytes of the data
// connection. The client must refuse every PASV answer whose numbers are
// not six of at most 255 ("bad passive reply") before it opens any data
// connection, and must give back exactly the bytes sent, or refuse, as the
// answers say.
//
// Input: byte 0 flags, bytes 1..24 six 32-bit numbers (little endian), then
// the PASV text before the numbers, a 0x00 byte, the text after them, a
// 0x00 byte, and the data bytes. A PASV answer whose numbers are all at
// most 255 always names the server's own data port (its last two numbers
// are replaced), so the client never reaches out to any other port.
//
// Flags: bit 0 a listing (else a file); bit 1 the PASV answer has another
// code than 227; bits 2-3 the answer to LIST/RETR (150, 125, 550, 150);
// bits 4-5 the last answer (226, 250, 451, 226); bit 6 the numbers are
// taken modulo 256 (a well-formed answer); bit 7 the data limit is small.
#include "ftpclient.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstdint>
#include <cstring>

namespace {

struct Script
{
    bool list = false;
    QByteArray pasvLine;     // with "%PORT%" where the data port's two numbers go, if they do
    QByteArray commandAnswer;
    QByteArray lastAnswer;
    QByteArray data;
};

// A scripted FTP server: the login always succeeds, PASV and the transfer
// follow the script.
class ScriptedServer : public QObject
{
public:
    quint16 start()
    {
        moveToThread(&m_thread);
        m_thread.start();
        quint16 port = 0;
        QMetaObject::invokeMethod(
            this,
            [&] {
                m_server = new QTcpServer(this);
                m_server->listen(QHostAddress::LocalHost, 0);
                port = m_server->serverPort();
                connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
            },
            Qt::BlockingQueuedConnection);
        return port;
    }
    void setScript(const Script &s)
    {
        QMutexLocker lock(&m_mutex);
        m_script = s;
        m_dataConnections = 0;
    }
    int dataConnections()
    {
        QMutexLocker lock(&m_mutex);
        return m_dataConnections;
    }

private:
    void accept()
    {
        while (QTcpSocket *c = m_server->nextPendingConnection()) {
            connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            c->write("220 scripted\r\n");
            connect(c, &QTcpSocket::readyRead, this, [this, c] {
                while (c->canReadLine())
                    handle(c, c->readLine().trimmed());
            });
        }
    }
    void handle(QTcpSocket *c, const QByteArray &line)
    {
        Script s;
        {
            QMutexLocker lock(&m_mutex);
            s = m_script;
        }
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "USER") {
            c->write("331 password\r\n");
        } else if (verb == "PASS") {
            c->write("230 in\r\n");
        } else if (verb == "TYPE") {
            c->write("200 binary\r\n");
        } else if (verb == "PASV") {
            // A new listener each time: a connection left from an earlier
            // transfer is never taken for this one.
            delete m_data;
            m_data = new QTcpServer(this);
            m_data->listen(QHostAddress::LocalHost, 0);
            const quint16 p = m_data->serverPort();
            QByteArray answer = s.pasvLine;
            answer.replace("%PORT%", QByteArray::number(p / 256) + ',' + QByteArray::number(p % 256));
            c->write(answer + "\r\n");
        } else if (verb == "LIST" || verb == "RETR") {
            c->write(s.commandAnswer + "\r\n");
            if (!s.commandAnswer.startsWith('1'))
                return;
            c->flush();
            if (m_data && !m_data->hasPendingConnections())
                m_data->waitForNewConnection(2000);
            QTcpSocket *d = m_data ? m_data->nextPendingConnection() : nullptr;
            if (d) {
                {
                    QMutexLocker lock(&m_mutex);
                    ++m_dataConnections;
                }
                d->write(s.data);
                d->flush();
                while (d->bytesToWrite() > 0 && d->waitForBytesWritten(2000)) {
                }
                d->disconnectFromHost();
                if (d->state() != QAbstractSocket::UnconnectedState)
                    d->waitForDisconnected(2000);
                delete d;
            }
            c->write(s.lastAnswer + "\r\n");
        } else if (verb == "QUIT") {
            c->write("221 bye\r\n");
            c->disconnectFromHost();
        } else {
            c->write("502 no\r\n");
        }
    }

    QThread m_thread;
    QTcpServer *m_server = nullptr;
    QTcpServer *m_data = nullptr;
    QMutex m_mutex;
    Script m_script;
    int m_dataConnections = 0;
};

struct Harness
{
    ScriptedServer *server = nullptr;
    quint16 port = 0; // of the control listener
};

// One server for the whole run, started with the first input.
const Harness &harness()
{
    static const Harness h = [] {
        static int argc = 1;
        static char name[] = "fuzz_ftp_transfer";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        Harness made;
        made.server = new ScriptedServer;
        made.port = made.server->start();
        return made;
    }();
    return h;
}

// Text without digits, commas, "%" or line breaks: the numbers of the answer are
// only those the harness puts there.
QByteArray framing(const QByteArray &raw)
{
    QByteArray out;
    for (const char ch : raw) {
        if ((ch >= '0' && ch <= '9') || ch == ',' || ch == '%' || ch == '\r' || ch == '\n' || ch == '\0')
            continue;
        out += ch;
    }
    return out.left(200);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 25)
        return 0;
    ScriptedServer *srv = harness().server;
    const uint8_t flags = data[0];
    uint32_t numbers[6];
    for (int i = 0; i < 6; ++i) {
        std::memcpy(&numbers[i], data + 1 + 4 * i, 4);
        if (flags & 0x40)
            numbers[i] &= 0xFF;
    }
    const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 25, int(size - 25));
    const int firstZero = rest.indexOf('\0');
    const int secondZero = firstZero < 0 ? -1 : rest.indexOf('\0', firstZero + 1);
    const QByteArray before = framing(firstZero < 0 ? rest : rest.left(firstZero));
    const QByteArray after = firstZero < 0 ? QByteArray() : framing(rest.mid(firstZero + 1, secondZero - firstZero - 1));
    const QByteArray payload = secondZero < 0 ? QByteArray() : rest.mid(secondZero + 1);

    bool allSmall = true;
    for (uint32_t n : numbers)
        allSmall = allSmall && n <= 255;
    QByteArray tuple;
    for (int i = 0; i < (allSmall ? 4 : 6); ++i)
        tuple += (i ? "," : "") + QByteArray::number(numbers[i]);
    if (allSmall)
        tuple += ",%PORT%";

    Script s;
    s.list = flags & 0x01;
    const bool otherCode = flags & 0x02;
    s.pasvLine = QByteArray(otherCode ? "500 " : "227 ") + before + tuple + after;
    static const char *const commandAnswers[] = {"150 here", "125 open", "550 no such file", "150 here"};
    static const char *const lastAnswers[] = {"226 done", "250 done", "451 aborted", "226 done"};
    s.commandAnswer = commandAnswers[(flags >> 2) & 3];
    s.lastAnswer = lastAnswers[(flags >> 4) & 3];
    s.data = payload;
    srv->setScript(s);

    FtpClient::Options o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = harness().port;
    o.timeoutMs = 3000;
    const qint64 limit = (flags & 0x80) ? 64 : 1 << 20;
    o.maxListing = limit;
    o.maxFile = limit;
    FtpClient ftp(o);
    if (!ftp.open())
        __builtin_trap(); // the scripted login always succeeds
    QByteArray got;
    const bool ok = s.list ? ftp.list(QStringLiteral("/fw"), &got) : ftp.retrieve(QStringLiteral("/fw/a.bin"), &got);
    const QString error = ftp.lastError();
    ftp.close();

    // What the answers call for.
    if (otherCode) {
        if (ok || !error.startsWith(QLatin1String("passive mode refused")))
            __builtin_trap();
    } else if (!allSmall) {
        // Refused before any data connection or transfer command.
        if (ok || !error.startsWith(QLatin1String("bad passive reply")) || srv->dataConnections() != 0)
            __builtin_trap();
    } else if (s.commandAnswer.startsWith('5')) {
        if (ok || !error.startsWith(QLatin1String("550")))
            __builtin_trap();
    } else if (payload.size() > limit) {
        if (ok || !error.startsWith(QLatin1String("more than")))
            __builtin_trap();
    } else if (s.lastAnswer.startsWith('4')) {
        if (ok || !error.startsWith(QLatin1String("transfer failed")))
            __builtin_trap();
    } else if (!ok || got != payload) {
        __builtin_trap();
    }
    return 0;
}
