#include "ftpreply.h"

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
