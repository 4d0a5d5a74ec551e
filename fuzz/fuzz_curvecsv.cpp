// The curve data CSV reader on arbitrary file contents. Rows it refuses
// (a zero byte, no UTF-8, a last row cut short) are named by lines within
// the file, each with its reason.

#include "curvecsv.h"
#include "fuzzlines.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    CurveCsvTexts texts;
    texts.frameTitle = QStringLiteral("消息帧名称");
    texts.startTitle = QStringLiteral("起始时间");
    texts.timeTitle = QStringLiteral("相对时间(s)");
    texts.frameTitles = QStringList{QStringLiteral("信号名称"), QStringLiteral("Frame name")};
    texts.startTitles = QStringList{QStringLiteral("Start time")};
    texts.valueTitles = QStringList{QStringLiteral("信号值")};
    const CurveCsvData d = readCurveCsv(buffer, texts, QStringLiteral("fallback"));
    const int lines = fuzzLineCount(bytes);
    for (const FileLineError &e : d.refused) {
        if (e.line < 1 || e.line > lines || e.message.isEmpty())
            abort();
    }
    int points = 0;
    for (int j = 0; j < d.signalNames.size(); ++j)
        points += d.times.at(j).size() + d.values.at(j).size();
    return points < 0;
}
