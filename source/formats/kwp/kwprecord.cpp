/*
 * Derives display values and frame counts from KWP_MSG records, and builds records from the cells
 * of a send row. Length drives the reading side: dataCount() starts from fieldLength(), while
 * count() relies on the flag tests alone. Type words go through KwpListFile's word table, either
 * looked up afresh or held in a TypeTable.
 */
#include "kwprecord.h"

#include "hexfield.h"
#include "kwplistfile.h"

#include <QCoreApplication>

#include <cstring>

namespace KwpRecord {

int fieldLength(const KWP_MSG &m)
{
    const int l = m.Fmt & 0x3F;
    return l ? l : m.Len;
}

int dataCount(const KWP_MSG &m)
{
    const int l = fieldLength(m);
    if (l == 0 || isError(m))
        return 0;
    // The service identifier takes one byte of the field, so Fmt 0x83 gives 2 data bytes; the cap
    // keeps a large Len from leading readers past Data.
    return qMin(l - 1, int(sizeof m.Data));
}

void count(const KWP_MSG &m, MSG_NUM &n)
{
    // Every record the table paints as an error (checksum, no answer, data
    // format or send error) is an error frame.
    if (isError(m))
        ++n.ErrMsgNum;
    if (isSent(m))
        ++n.SendMsgNum;
    else
        ++n.RevMsgNum;
}

QStringList typeNames()
{
    return {QCoreApplication::translate("FormSendKWPMsg", "5波特率初始化"),
            QCoreApplication::translate("FormSendKWPMsg", "快速初始化"),
            QCoreApplication::translate("FormSendKWPMsg", "请求数据"),
            QCoreApplication::translate("FormSendKWPMsg", "响应数据")};
}

int typeIndexOf(const QString &text)
{
    const int i = KwpListFile::typeWords().meaning(text);
    return i < 0 ? 2 : i;
}

TypeTable::TypeTable()
    : m_names(typeNames())
    , m_words(KwpListFile::typeWords())
{
}

int TypeTable::indexOf(const QString &text) const
{
    const int i = m_words.meaning(text);
    return i < 0 ? 2 : i;
}

int cellNumber(const QString &text, int cap)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 0);
    if (!ok || v < 0)
        return 0;
    // Capped in 64 bits before narrowing, so with the default cap 4294967296 becomes 255 and not
    // 0.
    return int(qMin<qlonglong>(v, cap));
}

KWP_MSG fromRow(int typeIndex, int fmt, int tgt, int src, int sid, const QString &dataText, const QString &periodText)
{
    KWP_MSG m;
    // Flags stays 0, so a built record counts as received and without error until a caller sets
    // it.
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(typeIndex + 1);
    m.Fmt = quint8(fmt);
    m.TgtAddr = quint8(tgt);
    m.SrcAddr = quint8(src);
    m.SId = quint8(sid);
    m.Len = 1;
    int limit = m.Fmt & 0x3F;
    if (limit == 0)
        limit = 254;
    const QVector<quint8> bytes = HexField::parse(dataText, limit).bytes;
    for (int i = 0; i < bytes.size(); ++i) {
        m.Data[i] = bytes.at(i);
        ++m.Len;
    }
    bool ok = false;
    const int period = periodText.trimmed().toInt(&ok, 10);
    m.TimeStamp = ok ? quint32(period) : 0;
    return m;
}

} // namespace KwpRecord
