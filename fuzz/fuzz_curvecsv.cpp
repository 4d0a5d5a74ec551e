// The curve data CSV reader on arbitrary file contents.

#include "curvecsv.h"

#include <QBuffer>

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
    int points = 0;
    for (int j = 0; j < d.signalNames.size(); ++j)
        points += d.times.at(j).size() + d.values.at(j).size();
    return points < 0;
}
