#include "cantracewords.h"

#include "filewords.h"

#include <QCoreApplication>
#include <QObject>

namespace {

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

int CanTraceWords::find(const QStringList &titles, Word w) const
{
    for (const QString &form : forms[w]) {
        const int i = titles.indexOf(form);
        if (i >= 0)
            return i;
    }
    return -1;
}
