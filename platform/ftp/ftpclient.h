#ifndef FTPCLIENT_H
#define FTPCLIENT_H

// A small FTP client for reading firmware folders: log in, list a folder,
// download a file, in passive mode with binary transfers. Every call blocks
// the calling thread (callers run it in a worker) and gives up after the
// time-out; listings and files are refused beyond their size limits rather
// than cut.
//
// The data connection always goes to the host of the control connection,
// whatever address the server's PASV answer names; a PASV answer whose
// numbers are not six of at most 255 each is refused ("bad passive reply")
// before any data connection is opened. Paths with line
// breaks are refused, so a server can neither send the client elsewhere nor
// smuggle commands. An answer on the control connection is bounded in lines
// and bytes (FtpReply), so a server that keeps sending continuation lines
// gets its answer refused instead of being read for as long as it talks.
//
// One object per session, used by one thread.

#include <QByteArray>
#include <QString>

#include <memory>

class QTcpSocket;

class FtpClient
{
public:
    struct Options
    {
        QString host;
        quint16 port = 21;
        QString user = QStringLiteral("anonymous");
        QString password;
        int timeoutMs = 10000;
        qint64 maxListing = 1 << 20;
        qint64 maxFile = 16 << 20;
    };

    explicit FtpClient(Options options);
    ~FtpClient();

    // Connects and logs in.
    bool open();
    // The raw answer of LIST for the folder.
    bool list(const QString &folder, QByteArray *listing);
    // The whole file.
    bool retrieve(const QString &path, QByteArray *data);
    // QUIT and disconnect (also done by the destructor).
    void close();

    QString lastError() const { return m_error; }

private:
    bool readReply(int *code, QString *text);
    bool command(const QByteArray &line, int *code, QString *text = nullptr);
    bool transfer(const QByteArray &line, qint64 limit, QByteArray *out);
    bool fail(const QString &error);

    Options m_options;
    std::unique_ptr<QTcpSocket> m_control;
    QString m_error;
};

#endif // FTPCLIENT_H
