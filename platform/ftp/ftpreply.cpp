#include "ftpreply.h"

#include <QRegularExpression>

namespace {

bool startsWithCode(const QString &line)
{
    return line.size() >= 3 && line.at(0).isDigit() && line.at(1).isDigit() && line.at(2).isDigit();
}

} // namespace

FtpReply::State FtpReply::fail(const QString &error)
{
    m_error = error;
    m_state = State::Failed;
    return m_state;
}

FtpReply::State FtpReply::addLine(const QByteArray &raw)
{
    if (m_state != State::More)
        return m_state;
    ++m_lines;
    m_bytes += raw.size();
    if (m_lines > kMaxLines || m_bytes > kMaxBytes)
        return fail(QStringLiteral("answer too long"));
    const QString line = QString::fromUtf8(raw).trimmed();
    if (m_first.isEmpty()) {
        if (!startsWithCode(line))
            return fail(QStringLiteral("not an FTP answer: ") + line.left(80));
        m_first = line.left(3);
    } else if (!startsWithCode(line)) {
        return m_state; // a text line of a multi-line answer
    }
    if (line.left(3) == m_first && (line.size() == 3 || line.at(3) == QLatin1Char(' '))) {
        m_code = m_first.toInt();
        m_text = line.mid(4);
        m_state = State::Done;
    }
    return m_state;
}

int FtpReply::passivePort(const QString &text)
{
    // Six groups of ASCII digits joined by commas, with no digit or comma
    // right before or after: "1,2,3,4,5,6,7" and "1234,0,0,1,4,1" are no
    // answer rather than read from their middle.
    static const QRegularExpression pasv(
        QStringLiteral("(?<![0-9,])([0-9]+),([0-9]+),([0-9]+),([0-9]+),([0-9]+),([0-9]+)(?![0-9,])"));
    const QRegularExpressionMatch m = pasv.match(text);
    if (!m.hasMatch())
        return -1;
    int numbers[6];
    for (int i = 0; i < 6; ++i) {
        const QStringRef digits = m.capturedRef(i + 1);
        // Each is at most 255: longer digit runs are refused before they are
        // read, so no value can overflow.
        bool ok = false;
        const int v = digits.size() <= 3 ? digits.toInt(&ok) : -1;
        if (!ok || v < 0 || v > 255)
            return -1;
        numbers[i] = v;
    }
    const int port = numbers[4] * 256 + numbers[5];
    return port > 0 ? port : -1;
}
