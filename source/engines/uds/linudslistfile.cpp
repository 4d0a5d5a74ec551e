#include "linudslistfile.h"

#include "udslistfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

namespace LinUdsListFile {

const char *const MagicV1 = "QUELLAN LIN UDS List File V1.0";
const char *const MagicV2 = "QUELLAN LIN UDS List File V2.0";

namespace {

const char *const kHeaderV1[] = {
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "选择"),       QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "请求ID"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "响应ID"),     QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "节点地址"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "服务ID"),     QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "参数"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "校验模式"),   QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "获取响应"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "帧周期(ms)"), QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "响应超时(ms)"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "延时(ms)")};
const char *const kHeaderV2[] = {QT_TRANSLATE_NOOP("FormLINUDS", "选择"), QT_TRANSLATE_NOOP("FormLINUDS", "名称"),
                                 QT_TRANSLATE_NOOP("FormLINUDS", "请求PDU"), QT_TRANSLATE_NOOP("FormLINUDS", "抑制响应"),
                                 QT_TRANSLATE_NOOP("FormLINUDS", "延时(ms)")};

QStringList translated(const char *context, const char *const *texts, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QCoreApplication::translate(context, texts[i]);
    return out;
}

bool ticked(const QStringList &row)
{
    return !row.isEmpty() && row.first() == QLatin1String("1");
}

// A line's text up to its first zero byte, without CR and LF; the file's
// byte-order mark is dropped from the first line only (a row may start with
// that character).
QString lineText(const QByteArray &line, bool first = false)
{
    QByteArray b = line;
    const int zero = b.indexOf('\0');
    if (zero >= 0)
        b.truncate(zero);
    if (first && b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // fromUtf8 would drop a leading U+FEFF of a row as a byte-order mark.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString s = QTextCodec::codecForName("UTF-8")->toUnicode(b.constData(), b.size(), &state);
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

} // namespace

QStringList headerV1()
{
    return translated("FormSendUDSLINMsg", kHeaderV1, 11);
}

QStringList headerV2()
{
    return translated("FormLINUDS", kHeaderV2, 5);
}

QByteArray encode(int version, const Rows &rows)
{
    QByteArray out("\xEF\xBB\xBF");
    out += version == 1 ? MagicV1 : MagicV2;
    out += '\n';
    out += (version == 1 ? headerV1() : headerV2()).join(QLatin1Char(',')).toUtf8();
    out += '\n';
    for (const QStringList &row : rows) {
        out += UdsListFile::joinFields(row).toUtf8();
        out += '\n';
    }
    return out;
}

Content decode(const QByteArray &bytes)
{
    Content c;
    const QList<QByteArray> lines = bytes.split('\n');
    const QString first = lineText(lines.value(0), true);
    if (first == QLatin1String(MagicV1))
        c.version = 1;
    else if (first == QLatin1String(MagicV2))
        c.version = 2;
    if (c.version == 0)
        c.status = Status::NotAListFile;
    for (int i = 2; i < lines.size(); ++i) {
        // The last line's line feed leaves an empty piece behind it.
        if (i == lines.size() - 1 && lines.at(i).isEmpty())
            break;
        c.rows.append(UdsListFile::splitLine(lineText(lines.at(i))));
    }
    return c;
}

bool save(const QString &path, int version, const Rows &rows, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(encode(version, rows)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

Content load(const QString &path)
{
    QFile f(path);
    Content c;
    if (!f.open(QIODevice::ReadOnly)) {
        c.status = Status::CannotOpen;
        return c;
    }
    if (f.size() > MaxFileBytes) {
        c.status = Status::TooLarge;
        return c;
    }
    return decode(f.read(MaxFileBytes));
}

uint32_t parseCNumber(const QString &text)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 0);
    return ok ? v : 0;
}

QStringList v1RowToV2(const QStringList &v1)
{
    if (v1.size() < 11)
        return {};
    bool ok = false;
    const uint sid = v1.at(4).trimmed().toUInt(&ok, 10);
    const QString request = QStringLiteral("%1 %2").arg(ok ? sid : 0u, 2, 16, QLatin1Char('0')).toUpper().arg(v1.at(5));
    return {v1.at(0) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"), QString(), request,
            v1.at(7) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0 "),
            v1.at(10)};
}

void moveTickedUp(Rows &rows)
{
    for (int i = 0; i + 1 < rows.size(); ++i)
        if (ticked(rows.at(i)) != ticked(rows.at(i + 1)) && !ticked(rows.at(i)))
            rows.swapItemsAt(i, i + 1);
}

void moveTickedDown(Rows &rows)
{
    for (int i = rows.size() - 1; i >= 1; --i)
        if (ticked(rows.at(i)) != ticked(rows.at(i - 1)) && !ticked(rows.at(i)))
            rows.swapItemsAt(i, i - 1);
}

void removeTicked(Rows &rows)
{
    for (int i = rows.size() - 1; i >= 0; --i)
        if (ticked(rows.at(i)))
            rows.removeAt(i);
}

} // namespace LinUdsListFile
