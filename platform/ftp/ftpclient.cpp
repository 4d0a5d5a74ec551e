/*
 * Runs a blocking FTP session over one control socket. open() connects and logs in, list() and
 * retrieve() both go through transfer(), which opens a fresh data socket for each call, and
 * close() ends the session. Commands and replies must stay in step on the control socket:
 * command() sends one line and reads one reply, and transfer() reads a second reply once the data
 * has arrived. A step that fails stores its reason through fail() and returns false, which callers
 * pass straight up.
 */
#include "ftpclient.h"

#include "ftpreply.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

FtpClient::FtpClient(Options options)
    : m_options(std::move(options))
{
}

FtpClient::~FtpClient()
{
    close();
}

bool FtpClient::fail(const QString &error)
{
    m_error = error;
    return false;
}

// One reply, multi-line ones ("123-..." up to "123 ...") included, within
// the time-out and the bounds of FtpReply.
bool FtpClient::readReply(int *code, QString *text)
{
    // One clock covers the whole reply, so each wait gets only what is left: with a time-out of
    // 10000 ms and 4000 ms gone, the next wait lasts at most 6000 ms.
    QElapsedTimer clock;
    clock.start();
    FtpReply reply;
    for (;;) {
        while (!m_control->canReadLine()) {
            const int left = m_options.timeoutMs - int(clock.elapsed());
            if (left <= 0 || !m_control->waitForReadyRead(left))
                return fail(QStringLiteral("no answer from the server"));
            // A line that never ends would keep canReadLine() false while the buffer grows, so
            // FtpReply would never get to count it; the size is therefore checked here as well.
            if (m_control->bytesAvailable() > FtpReply::kMaxBytes && !m_control->canReadLine())
                return fail(QStringLiteral("answer line too long"));
        }
        switch (reply.addLine(m_control->readLine(FtpReply::kMaxBytes))) {
        case FtpReply::State::Done:
            *code = reply.code();
            if (text)
                *text = reply.text();
            return true;
        case FtpReply::State::Failed:
            return fail(reply.error());
        case FtpReply::State::More:
            break;
        }
        // Lines that keep arriving do not stretch the time-out.
        if (clock.elapsed() > m_options.timeoutMs)
            return fail(QStringLiteral("no answer from the server"));
    }
}

bool FtpClient::command(const QByteArray &line, int *code, QString *text)
{
    // A line break inside a path would end this command and start another, so the line is refused
    // before anything is sent.
    if (line.contains('\r') || line.contains('\n'))
        return fail(QStringLiteral("line break in a command"));
    m_control->write(line + "\r\n");
    if (!m_control->waitForBytesWritten(m_options.timeoutMs))
        return fail(QStringLiteral("the server does not take the command"));
    return readReply(code, text);
}

bool FtpClient::open()
{
    m_control.reset(new QTcpSocket);
    m_control->connectToHost(m_options.host, m_options.port);
    if (!m_control->waitForConnected(m_options.timeoutMs))
        return fail(QStringLiteral("cannot connect to %1:%2").arg(m_options.host).arg(m_options.port));
    int code = 0;
    QString text;
    if (!readReply(&code, &text))
        return false;
    if (code != 220)
        return fail(QStringLiteral("server refused: %1 %2").arg(code).arg(text));
    if (!command("USER " + m_options.user.toUtf8(), &code, &text))
        return false;
    // A server may accept the user name alone with 230; the password goes out only when 331 asks
    // for it. The check below then judges whichever reply came last.
    if (code == 331 && !command("PASS " + m_options.password.toUtf8(), &code, &text))
        return false;
    if (code != 230)
        return fail(QStringLiteral("login refused: %1 %2").arg(code).arg(text));
    // Binary type keeps the server from converting line ends, which would alter firmware bytes.
    if (!command("TYPE I", &code, &text))
        return false;
    if (code != 200)
        return fail(QStringLiteral("binary mode refused: %1 %2").arg(code).arg(text));
    return true;
}

bool FtpClient::transfer(const QByteArray &line, qint64 limit, QByteArray *out)
{
    if (!m_control || m_control->state() != QAbstractSocket::ConnectedState)
        return fail(QStringLiteral("not connected"));
    int code = 0;
    QString text;
    if (!command("PASV", &code, &text))
        return false;
    if (code != 227)
        return fail(QStringLiteral("passive mode refused: %1 %2").arg(code).arg(text));
    // The last two numbers make the port: 195,80 gives 195 * 256 + 80 = 50000.
    const int port = FtpReply::passivePort(text);
    if (port < 0)
        return fail(QStringLiteral("bad passive reply: %1 %2").arg(code).arg(text.left(80)));
    // The data connection goes where the control connection goes.
    QTcpSocket data;
    data.connectToHost(m_control->peerAddress(), quint16(port));
    if (!data.waitForConnected(m_options.timeoutMs))
        return fail(QStringLiteral("cannot open the data connection"));
    // The data socket is connected before the command goes out, because the server sends the
    // listing or file over it.
    if (!command(line, &code, &text))
        return false;
    if (code != 150 && code != 125)
        return fail(QStringLiteral("%1 %2").arg(code).arg(text));
    out->clear();
    QElapsedTimer clock;
    clock.start();
    // The server marks the end of the data by closing the connection, so bytes still buffered
    // after the close must be read too.
    while (data.state() == QAbstractSocket::ConnectedState || data.bytesAvailable() > 0) {
        if (data.bytesAvailable() == 0) {
            const int left = m_options.timeoutMs - int(clock.elapsed());
            if (left <= 0)
                return fail(QStringLiteral("transfer timed out"));
            data.waitForReadyRead(left);
            if (data.bytesAvailable() == 0 && data.state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        out->append(data.readAll());
        // Exactly limit bytes still pass. After a failure here or later, out holds the part
        // received so far.
        if (out->size() > limit)
            return fail(QStringLiteral("more than %1 bytes").arg(limit));
        // Unlike in readReply(), the time-out here bounds the silence between chunks, so a large
        // file may take longer in total.
        clock.restart();
    }
    // A closed data connection alone does not prove the file is whole; the server's final reply
    // does. Reading it also keeps it from being taken for the answer to the next command.
    if (!readReply(&code, &text))
        return false;
    if (code != 226 && code != 250)
        return fail(QStringLiteral("transfer failed: %1 %2").arg(code).arg(text));
    return true;
}

bool FtpClient::list(const QString &folder, QByteArray *listing)
{
    return transfer("LIST " + folder.toUtf8(), m_options.maxListing, listing);
}

bool FtpClient::retrieve(const QString &path, QByteArray *data)
{
    return transfer("RETR " + path.toUtf8(), m_options.maxFile, data);
}

void FtpClient::close()
{
    // Nothing is open before open() or after an earlier close(), so repeated calls do nothing.
    if (!m_control)
        return;
    if (m_control->state() == QAbstractSocket::ConnectedState) {
        m_control->write("QUIT\r\n");
        // Waits up to one second for QUIT to leave; its reply is not read.
        m_control->waitForBytesWritten(1000);
        m_control->disconnectFromHost();
    }
    m_control.reset();
}
