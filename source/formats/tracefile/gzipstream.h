#ifndef GZIPSTREAM_H
#define GZIPSTREAM_H

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

// Gzip-compressed traces (".asc.gz", ".csv.gz", ".trc.gz", ".blf.gz", ...)
// through zlib's gzip streams: read as if they were the plain file, written
// by the text trace writers when the name ends in ".gz".

// True when the bytes start like a gzip stream (1f 8b 08).
bool isGzipHead(const QByteArray &head);
// The name a trace is recognised by: without a trailing ".gz" (any case).
QString traceBaseName(const QString &fileName);

// The decompressed bytes of a gzip stream read from `source` (open, at its
// start), concatenated members included; a member that breaks off or is
// corrupt ends the data (errorString() says so, hadError() is true). Read
// only. Seeking forward reads ahead, seeking backward starts the stream
// again, so readers that seek work unchanged (slowly). size() is the size
// the stream's trailer states (modulo 4 GiB): a hint, not a limit.
class GzipReadDevice : public QIODevice
{
public:
    explicit GzipReadDevice(QIODevice &source, QObject *parent = nullptr);
    ~GzipReadDevice() override;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_sizeHint; }
    bool seek(qint64 pos) override;
    bool atEnd() const override;
    bool hadError() const { return m_error; }
    // Bytes of the compressed source consumed so far.

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool restart();
    bool fillInput();
    struct State;
    QIODevice &m_source;
    std::unique_ptr<State> m_z;
    qint64 m_out = 0; // decompressed bytes handed out
    qint64 m_sizeHint = 0;
    bool m_end = false;
    bool m_error = false;
};

// A trace file opened for reading: the file itself, or the decompressed
// stream of a gzip-compressed one (told by its first bytes, whatever its
// name). name() is what recognition and the readers see.
class TraceInput
{
public:
    explicit TraceInput(const QString &fileName);
    ~TraceInput();
    bool open();
    QString errorString() const { return m_file.errorString(); }
    QIODevice &device();
    bool compressed() const { return m_gzip != nullptr; }
    // The gzip stream broke off or was corrupt (the readers saw its end there).
    bool streamError() const { return m_gzip && m_gzip->hadError(); }
    // The name without ".gz".
    QString name() const { return traceBaseName(m_file.fileName()); }
    // For progress: the bytes the readers will get (a hint for gzip).
    qint64 size() const;

private:
    QFile m_file;
    std::unique_ptr<GzipReadDevice> m_gzip;
};

// Gzip compression of a writer's output: feed() compresses bytes and
// hands what is ready to `sink`; finish() ends the member.
class GzipEncoder
{
public:
    GzipEncoder();
    ~GzipEncoder();
    bool ok() const { return m_ok; }
    // Compressed bytes of `data` (some may stay inside until finish()).
    QByteArray feed(const char *data, int n);
    QByteArray finish();

private:
    QByteArray run(const char *data, int n, int flush);
    struct State;
    std::unique_ptr<State> m_z;
    bool m_ok = false;
};

#endif // GZIPSTREAM_H
