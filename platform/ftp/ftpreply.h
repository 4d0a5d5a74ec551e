#ifndef FTPREPLY_H
#define FTPREPLY_H

// One answer of an FTP server on the control connection, line by line: a
// single line "123 text", or a multi-line answer that opens with "123-text",
// may carry any lines between, and ends with the first line that starts
// with the same code and a blank ("123 text") or is the code alone.
//
// An answer is bounded: at most kMaxLines lines and kMaxBytes bytes, line
// ends included. A server that goes on sending continuation lines beyond
// that gets the answer refused ("answer too long"), so that a reader never
// loops for as long as the server keeps talking. A first line that is no
// answer (no three digits) is refused too.
//
// Plain value; one per answer (reset() starts the next).

#include <QByteArray>
#include <QString>

class FtpReply
{
public:
    static constexpr int kMaxLines = 1000;
    static constexpr int kMaxBytes = 64 * 1024;

    enum class State { More, Done, Failed };

    // Takes the next line of the answer (its line end may be there or
    // not); More until the answer is complete or refused. Lines after Done
    // or Failed are not taken.
    State addLine(const QByteArray &line);

    State state() const { return m_state; }
    // The code and the text of the last line (Done).
    int code() const { return m_code; }
    QString text() const { return m_text; }
    // Why the answer was refused (Failed).
    QString error() const { return m_error; }
    int lines() const { return m_lines; }

    void reset() { *this = FtpReply(); }

    // The data port a passive-mode answer text names ("Entering Passive
    // Mode (h1,h2,h3,h4,p1,p2)": p1 * 256 + p2), or -1 when the text holds
    // no such group of exactly six numbers, any of them is above 255 or the
    // port is 0. The host numbers are checked too, although the client never
    // goes where they point.
    static int passivePort(const QString &text);

private:
    State fail(const QString &error);

    State m_state = State::More;
    QString m_first; // the code of the first line, once read
    int m_code = 0;
    QString m_text;
    QString m_error;
    int m_lines = 0;
    qint64 m_bytes = 0;
};

#endif // FTPREPLY_H
