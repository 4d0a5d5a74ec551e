/*
 * Turns the report of a trace reader into the text shown to the user, one finding per line. Format
 * names are English keys translated in the context "TraceFormats", while the sentences of the
 * summary have Chinese source texts in the class's own context. The summary passes the report's
 * format through formatName(), which handles the gzip suffix first, then lettered CSV layouts,
 * then the table.
 */
#include "tracereporttext.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The format names the readers give (TraceReadReport::format): the one
// table through which they reach the user. Names of other tools and bare
// format names ("BLF", "ASC", "PEAK TRC") stay as they are.
const char *const kFormatNames[] = {
    QT_TRANSLATE_NOOP("TraceFormats", "display list"),
    QT_TRANSLATE_NOOP("TraceFormats", "raw records"),
    QT_TRANSLATE_NOOP("TraceFormats", "CAN display list"),
    QT_TRANSLATE_NOOP("TraceFormats", "CAN send list"),
    QT_TRANSLATE_NOOP("TraceFormats", "LIN display list"),
    QT_TRANSLATE_NOOP("TraceFormats", "LIN display list (older layout)"),
    QT_TRANSLATE_NOOP("TraceFormats", "LIN list file"),
    QT_TRANSLATE_NOOP("TraceFormats", "LIN raw data"),
    QT_TRANSLATE_NOOP("TraceFormats", "Melexis LIN list"),
    QT_TRANSLATE_NOOP("TraceFormats", "ELINS display list"),
    QT_TRANSLATE_NOOP("TraceFormats", "LUMIBUS display list"),
    QT_TRANSLATE_NOOP("TraceFormats", "ELINS raw"),
    QT_TRANSLATE_NOOP("TraceFormats", "SENT raw"),
    QT_TRANSLATE_NOOP("TraceFormats", "KWP raw"),
    QT_TRANSLATE_NOOP("TraceFormats", "MeLiBu raw"),
    QT_TRANSLATE_NOOP("TraceFormats", "LUMIBUS raw"),
    QT_TRANSLATE_NOOP("TraceFormats", "NCAN raw"),
    QT_TRANSLATE_NOOP("TraceFormats", "UCAN raw"),
    QT_TRANSLATE_NOOP("TraceFormats", "ZEV records"),
};

// What a reader adds to the name of a file it read through a decompressor.
const QLatin1String kGzipSuffix(" (gzip)");

} // namespace

QStringList TraceReportText::formatNames()
{
    QStringList names;
    for (const char *name : kFormatNames)
        names << QString::fromLatin1(name);
    return names;
}

// Calls itself on the name without its suffix: "raw records (gzip)" loses 7 characters, "raw
// records" is looked up in the table, and its translation is put into the translated "%1 (gzip)".
// The suffix has to go first because the layout pattern and the table match whole names only.
QString TraceReportText::formatName(const QString &format)
{
    if (format.endsWith(kGzipSuffix))
        return QCoreApplication::translate("TraceFormats", "%1 (gzip)")
            .arg(formatName(format.left(format.size() - kGzipSuffix.size())));
    // "CSV layout B": the layouts of other tools' CSV files, lettered.
    static const QRegularExpression layout(QStringLiteral("^CSV layout (\\S+)$"));
    const QRegularExpressionMatch m = layout.match(format);
    if (m.hasMatch())
        return QCoreApplication::translate("TraceFormats", "CSV layout %1").arg(m.captured(1));
    for (const char *name : kFormatNames) {
        // The comparison is exact and case-sensitive, so a changed spelling in a reader silently
        // leaves its name untranslated.
        if (format == QLatin1String(name))
            return QCoreApplication::translate("TraceFormats", name);
    }
    return format;
}

// viewChannel is called only for channels with a view index of 0 or more, but must then be
// callable, as an empty std::function throws.
QString TraceReportText::summary(const TraceReadReport &r, qint64 shown,
                                 const std::function<QString(int)> &viewChannel)
{
    QStringList lines;
    // The format name is inserted last, so a percent sign and digit inside it can't be taken for a
    // placeholder.
    lines << tr("已读取 %1 帧报文（格式：%2）。").arg(shown).arg(r.format.isEmpty() ? tr("未知") : formatName(r.format));
    QStringList skipped;
    if (r.skippedBy[TraceReadReport::SkipInvalid])
        skipped << tr("无法成为有效报文的行 %1").arg(r.skippedBy[TraceReadReport::SkipInvalid]);
    if (r.skippedBy[TraceReadReport::SkipStatus])
        skipped << tr("错误/状态行 %1").arg(r.skippedBy[TraceReadReport::SkipStatus]);
    if (r.skippedBy[TraceReadReport::SkipChannel])
        skipped << tr("没有空闲视图通道的报文 %1").arg(r.skippedBy[TraceReadReport::SkipChannel]);
    if (r.skippedOther())
        skipped << tr("非报文的行或对象 %1").arg(r.skippedOther());
    lines << (skipped.isEmpty() ? tr("未跳过任何报文。") : tr("跳过：%1。").arg(skipped.join(tr("，"))));
    if (!r.invalidLines.isEmpty()) {
        // The report may list fewer lines than it counted: with 120 refused and 100 listed, more
        // is true and the remainder is 20.
        const bool more = r.skippedBy[TraceReadReport::SkipInvalid] > r.invalidLines.size();
        bool reasons = false;
        for (const QString &why : r.invalidReasons)
            reasons = reasons || !why.isEmpty();
        // A single non-empty reason switches the whole list to one line per entry; without reasons
        // the numbers share one line.
        if (reasons) {
            // One line each: the line and why it was refused.
            for (int i = 0; i < r.invalidLines.size(); ++i) {
                // value() gives an empty string when there are fewer reasons than lines, where
                // at() would be out of range.
                const QString why = r.invalidReasons.value(i);
                lines << (why.isEmpty() ? tr("未读取第 %1 行").arg(r.invalidLines.at(i))
                                        : tr("未读取第 %1 行：%2").arg(r.invalidLines.at(i)).arg(why));
            }
            if (more)
                lines << tr("……另有 %n 行未读取", nullptr,
                            int(r.skippedBy[TraceReadReport::SkipInvalid] - r.invalidLines.size()));
        } else {
            QStringList numbers;
            for (qint64 l : r.invalidLines)
                numbers << QString::number(l);
            lines << tr("未读取的行：第 %1 行").arg(numbers.join(tr("、")) + (more ? tr("……") : QString()));
        }
    }
    if (!r.unreadColumns.isEmpty())
        lines << tr("未读取的列（其内容不在读取的报文中）：%1").arg(r.unreadColumns.join(tr("，")));
    if (!r.channels.empty()) {
        QStringList map;
        for (const TraceChannel &c : r.channels) {
            // A negative view index marks a file channel that got no view channel; its frames are
            // still reported so that the user sees what is absent.
            if (c.view >= 0)
                map << tr("文件通道 %1 → %2（%3 帧）").arg(c.file).arg(viewChannel(c.view)).arg(c.frames);
            else
                map << tr("文件通道 %1：未显示（%2 帧）").arg(c.file).arg(c.frames);
        }
        lines << tr("通道映射：%1").arg(map.join(tr("；")));
    }
    for (const QString &n : r.notes)
        lines << tr("与其他工具的差异：%1").arg(n);
    return lines.join(QLatin1Char('\n'));
}
