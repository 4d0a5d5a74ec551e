/*
 * Holds the words and error descriptions of CAN display lists and matches file text against them
 * in several languages. A CanTraceWords object collects the accepted forms of each word once, and
 * is() and find() then only compare strings. The error functions keep no such cache and look
 * translations up on each call. Both directions of the error texts use the same tables, so a text
 * written by fdText() or classicText() can be turned back into bits by fromText().
 */
#include "cantracewords.h"

#include "filewords.h"

#include <QCoreApplication>
#include <QObject>

namespace {

// The table of these entries is indexed by CanTraceWords::Word, so its rows must stay in the order
// of that enum.
struct Entry {
    const char *source;
    const char *english[2]; // English forms files may carry (null: none)
};

// Marked in the "QObject" context, the context the trace formatter looks
// them up in, so one catalogue entry serves writer and reader.
const Entry kWords[CanTraceWords::WordCount] = {
    {QT_TRANSLATE_NOOP("QObject", "序号"), {"Line Num", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "帧ID(Hex)"), {"ID(Hex)", "Frame ID(Hex)"}},
    {QT_TRANSLATE_NOOP("QObject", "长度"), {"Length", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "数据"), {"Data", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "时间标识"), {"Timestamp", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "方向"), {"Dir", "Direction"}},
    {QT_TRANSLATE_NOOP("QObject", "帧类型"), {"Frame Type", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "帧格式"), {"Frame Format", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "CAN类型"), {"CAN Type", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "通道号"), {"Channel", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "设备号"), {"Device", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "发送"), {"Transmit", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "接收"), {"Receive", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "扩展帧"), {"Extend", "Extended"}},
    {QT_TRANSLATE_NOOP("QObject", "标准帧"), {"Standard", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "远程帧"), {"Remote", "Remote Frame"}},
    {QT_TRANSLATE_NOOP("QObject", "数据帧"), {"Data Frame", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "CANFD加速"), {"CANFD Fast", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "错误帧"), {"Error Frame", nullptr}},
    {QT_TRANSLATE_NOOP("QObject", "数据("), {"Data(", nullptr}},
};

} // namespace

// WordCount is no valid argument: it would index one past the table.
QString CanTraceWords::text(Word w)
{
    return QCoreApplication::translate("QObject", kWords[w].source);
}

CanTraceWords::CanTraceWords()
{
    for (int i = 0; i < WordCount; ++i) {
        QStringList &f = forms[i];
        f << text(Word(i));
        const QString source = QString::fromUtf8(kWords[i].source);
        // If no translation applies, translate() returns the source text itself, so this check
        // keeps it from being listed twice.
        if (!f.contains(source))
            f << source;
        // The word in both shipped catalogues, whatever language runs.
        for (const QString &form : FileWords::shippedForms("QObject", kWords[i].source)) {
            if (!f.contains(form))
                f << form;
        }
        for (const char *english : kWords[i].english) {
            if (english && !f.contains(QLatin1String(english)))
                f << QString::fromLatin1(english);
        }
    }
}

// The order of the forms decides, not the order of the columns: if two titles match, the one equal
// to the earlier form wins, so the running translation goes before the fixed English words.
int CanTraceWords::find(const QStringList &titles, Word w) const
{
    for (const QString &form : forms[w]) {
        const int i = titles.indexOf(form);
        if (i >= 0)
            return i;
    }
    return -1;
}

namespace CanErrorWords {

namespace {

QString trText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// The index is the classic error code, so the order is fixed.
const char *const kClassic[7] = {
    QT_TRANSLATE_NOOP("QObject", "无错误"),
    QT_TRANSLATE_NOOP("QObject", "位填充错误"),
    QT_TRANSLATE_NOOP("QObject", "接收报文的固定格式部分格式错误"),
    QT_TRANSLATE_NOOP("QObject", "发送报文未应答"),
    QT_TRANSLATE_NOOP("QObject", "发送显性电平，但监视的总线值为隐性"),
    QT_TRANSLATE_NOOP("QObject", "发送隐性电平，但监视的总线值为显性"),
    QT_TRANSLATE_NOOP("QObject", "CRC错误"),
};

// A mask may hold two bits that share one text; either bit is enough to select it.
struct FdCause {
    quint16 mask;
    const char *text;
};
// Order matters: fdText() names the first row that matches. The word 0x2004 gives the text of
// 0x0004, because that row stands before 0x2020.
const FdCause kFd[] = {
    {0x0101, QT_TRANSLATE_NOOP("QObject", "发送显性电平，但监视的总线值为隐性")},
    {0x0202, QT_TRANSLATE_NOOP("QObject", "发送隐性电平，但监视的总线值为显性")},
    {0x0004, QT_TRANSLATE_NOOP("QObject", "发送报文未应答")},
    {0x0808, QT_TRANSLATE_NOOP("QObject", "接收报文的固定格式部分格式错误")},
    {0x2020, QT_TRANSLATE_NOOP("QObject", "CRC错误")},
    {0x1010, QT_TRANSLATE_NOOP("QObject", "位填充错误")},
    {0x0080, QT_TRANSLATE_NOOP("QObject", "器件进入离线状态（且自动恢复）")},
    {0x4000, QT_TRANSLATE_NOOP("QObject", "接收的CAN FD报文的ESI标志置1")},
    {0x8000, QT_TRANSLATE_NOOP("QObject", "DLC不匹配")},
};
const char kFdNone[] = QT_TRANSLATE_NOOP("QObject", "无");

// Whether `text` is one of the forms of `source`.
bool names(const QString &text, const char *source)
{
    // The form is taken by value because replace() changes it in place; the unchanged form is
    // therefore compared first. A translation "a, b" matches both "a, b" and "a. b".
    const auto matches = [&text](QString form) {
        form = form.trimmed();
        if (form.isEmpty())
            return false;
        return text == form || text == form.replace(QLatin1Char(','), QLatin1Char('.'));
    };
    if (matches(QString::fromUtf8(source)) || matches(trText(source)))
        return true;
    for (const QString &form : FileWords::shippedForms("QObject", source)) {
        if (matches(form))
            return true;
    }
    return false;
}

} // namespace

QString classicText(int code)
{
    return code >= 0 && code < 7 ? trText(kClassic[code]) : QString();
}

QString fdText(quint16 word)
{
    for (const FdCause &c : kFd) {
        if (word & c.mask)
            return trText(c.text);
    }
    return trText(kFdNone);
}

// The two tables are searched independently, since some texts stand in both and others in one.
// "CRC错误" gives word 0x2020 and code 6, while "DLC不匹配" gives 0x8000 and code -1. The outputs are
// written only on success.
bool fromText(const QString &cell, quint16 *fdWord, int *classicCode)
{
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return false;
    int code = -1;
    for (int i = 0; i < 7 && code < 0; ++i) {
        if (names(text, kClassic[i]))
            code = i;
    }
    int fd = -1;
    for (const FdCause &c : kFd) {
        // The whole mask is returned, so a word with one bit of a pair reads back with both:
        // 0x1000 is written as the text of 0x1010 and returns as 0x1010.
        if (fd < 0 && names(text, c.text))
            fd = c.mask;
    }
    // Both "no error" texts mean word 0, which must stay distinct from -1, "not found".
    if (fd < 0 && (code == 0 || names(text, kFdNone)))
        fd = 0;
    if (fd < 0 && code < 0)
        return false;
    *fdWord = quint16(fd < 0 ? 0 : fd);
    *classicCode = code;
    return true;
}

} // namespace CanErrorWords
