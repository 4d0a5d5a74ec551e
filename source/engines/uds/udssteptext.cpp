#include "udssteptext.h"

#include "filewords.h"
#include "helpers.h"
#include "hexfield.h"

#include <QCoreApplication>
#include <QStringList>

namespace UdsStepText {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("UdsStepText", text);
}

// The editor's descriptions of new steps (the editor once stored them in
// the running language, so their translations in its context are read too).
const char *const kDelayName = QT_TRANSLATE_NOOP("DialogCANUDSBootConfig", "延时");
const char *const kPauseName = QT_TRANSLATE_NOOP("DialogCANUDSBootConfig", "暂停");
const char *const kSendName = QT_TRANSLATE_NOOP("DialogCANUDSBootConfig", "发送数据");

FileWords stepNames()
{
    return FileWords({QStringLiteral("DialogCANUDSBootConfig")}, {{kDelayName}, {kPauseName}, {kSendName}});
}

} // namespace

QString defaultName(uint8_t serviceId)
{
    switch (serviceId) {
    case UdsStep::Delay: return QString::fromUtf8(kDelayName);
    case UdsStep::Pause: return QString::fromUtf8(kPauseName);
    case UdsStep::SendMsg: return QString::fromUtf8(kSendName);
    default: return QString();
    }
}

QString shownName(const QString &name)
{
    const FileWords words = stepNames();
    const int m = words.meaning(name);
    return m < 0 ? name : words.shown(m);
}

QString storedName(const QString &name)
{
    const FileWords words = stepNames();
    return words.meaning(name) < 0 ? name : words.toStored(name);
}

uint8_t serviceId(const QString &serviceText)
{
    const HexField::Number n = HexField::parseNumberUpTo(serviceText.mid(1, 2), 0xFF);
    return n.ok() ? uint8_t(n.value) : 0;
}

QString serviceName(const QString &serviceText)
{
    return serviceText.mid(5);
}

namespace {

QStringList subServiceTokens(const QString &subServiceText)
{
    return subServiceText.section(QLatin1String(" - "), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

uint8_t subServiceByte(const QString &subServiceText, QString *problem)
{
    const HexField::Number n = HexField::parseNumberUpTo(subServiceTokens(subServiceText).value(0), 0xFF);
    if (problem)
        *problem = n.ok() ? QString() : tr("子服务“%1”：%2").arg(subServiceText, HexField::problem(n));
    return n.ok() ? uint8_t(n.value) : 0;
}

QByteArray subServiceData(const QString &subServiceText)
{
    const QStringList tokens = subServiceTokens(subServiceText);
    return dataTextToBytes(tokens.mid(1).join(QLatin1Char(' ')));
}

QByteArray dataTextToBytes(const QString &text, QString *problem)
{
    QByteArray out;
    if (problem)
        problem->clear();
    const QStringList tokens = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        const HexField::Number n = HexField::parseNumber(token, 4);
        if (!n.ok()) {
            // Refused whole: no bytes rather than a 0 in the part's place.
            if (problem)
                *problem = tr("第%1部分“%2”：%3").arg(i + 1).arg(token, HexField::problem(n));
            return QByteArray();
        }
        const uint value = uint(n.value);
        if (token.size() > 2)
            out.append(char((value >> 8) & 0xFF));
        out.append(char(value & 0xFF));
    }
    return out;
}

QString byteListText(const QByteArray &bytes)
{
    return bytesToHexText(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size(), 2);
}

QString fileNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString parameterText(const UDS_BOOT_PARA &step, bool fileNameOnly)
{
    switch (UdsStep::kindOf(step)) {
    case UdsStep::Security:
        return tr("解锁文件：%1").arg(fileNamePart(step.GenerateKeyFile));
    case UdsStep::Download:
        return tr("程序文件：%1").arg(fileNamePart(step.TxFilePara.AppFileName));
    case UdsStep::Delay:
        return tr("延时：%1 ms").arg(step.UDSData.DelayMs);
    case UdsStep::Pause:
        return tr("暂停：%1 ms").arg(step.UDSData.DelayMs);
    case UdsStep::SendMsg:
        return tr("数据文件：%1").arg(fileNameOnly ? fileNamePart(step.SubService) : step.SubService);
    case UdsStep::LinkControl:
        return tr("切换波特率：%1 Bps").arg(step.LinkControlBaud);
    default:
        return byteListText(step.UDSData.ReqData);
    }
}

} // namespace UdsStepText
