#include "candbcrows.h"

#include "canformatter.h"
#include "dbccoding.h"

#include <QDateTime>
#include <QVarLengthArray>

namespace {

const QString kBlank = QStringLiteral(" ");

uint64_t timeOf(uint32_t low, uint8_t high)
{
    return uint64_t(low) | (uint64_t(high) << 32);
}

} // namespace

CANDBCRowBuilder::CANDBCRowBuilder()
{
    m_frameHeaders = QStringList{tr("帧序号"), tr("消息名称"), tr("帧ID(Hex)"), tr("长度"),  tr("数据(Hex)"), tr("时间标识"),
                                 tr("方向"),   tr("帧类型"),   tr("帧格式"),    tr("通道号"), tr("注释")};
    m_signalHeaders = QStringList{tr("信号序号"), tr("信号名称"), tr("原始值(Hex)"), tr("实际值"), tr("值描述"), tr("单位"),
                                  tr("变换比例"), tr("变换偏移"), tr("起始位"),      tr("位宽"),   tr("注释")};
    m_send = tr("发送");
    m_receive = tr("接收");
    m_extended = tr("扩展帧");
    m_standard = tr("标准帧");
    m_remote = tr("远程帧");
    m_dataFrame = tr("数据帧");
    m_errorFrame = tr("错误帧");
}

void CANDBCRowBuilder::setStartTimes(const int64_t *startTimes)
{
    for (int i = 0; i < 4; ++i)
        m_startTimes[i] = startTimes[i];
}

QString CANDBCRowBuilder::timeText(int64_t startMs, uint64_t timeUs)
{
    return QDateTime::fromMSecsSinceEpoch(startMs + int64_t(timeUs / 1000)).toString(QStringLiteral("hh:mm.ss.zzz"));
}

QStringList CANDBCRowBuilder::frameCells(int row, const DBC_MESSAGE *message, bool error, uint32_t id, bool extended,
                                         bool remote, uint8_t flags, int len, const uint8_t *data, uint64_t timeUs,
                                         const QString &errorText) const
{
    const int channel = (flags >> 5) & 3;
    const QString time = timeText(m_startTimes[channel], timeUs);
    const QString channelText = QStringLiteral("CAN%1").arg(channel + 1);
    if (error) {
        return QStringList{QString::number(row), QString(), QString(), QString(), errorText, time, QString(),
                           QString(), m_errorFrame, channelText, QString()};
    }
    return QStringList{QString::number(row),
                       message ? message->Name : QString(),
                       CANFormatter::idText(id, extended),
                       QString::number(len),
                       CANFormatter::dataText(data, len, 0),
                       time,
                       (flags & 0x80) ? m_send : m_receive,
                       extended ? m_extended : m_standard,
                       remote ? m_remote : m_dataFrame,
                       channelText,
                       message ? message->Comment : QString()};
}

QStringList CANDBCRowBuilder::frameRow(const CAN_MSG &f, int row, const DBC_MESSAGE *message) const
{
    const bool error = f.ID == 0xFFFFFFFFu;
    return frameCells(row, message, error, f.ID, f.Extended & 1, f.Flags & 1, f.Flags, qMin<int>(f.DataLen, 8), f.Data,
                      timeOf(f.TimeStamp, f.TimeStampHigh), error ? CANFormatter::getCANErrorText(f) : QString());
}

QStringList CANDBCRowBuilder::frameRow(const CANFD_MSG &f, int row, const DBC_MESSAGE *message) const
{
    const bool error = f.ID == 0xFFFFFFFFu;
    return frameCells(row, message, error, f.ID & 0x1FFFFFFFu, (f.ID >> 31) & 1, (f.ID >> 30) & 1, f.Flags,
                      qMin<int>(f.DLC, 64), f.Data, timeOf(f.TimeStamp, f.TimeStampHigh),
                      error ? CANFormatter::getCANFDErrorText(f) : QString());
}

QList<QStringList> CANDBCRowBuilder::signalRows(const DBC_MESSAGE &message, const uint8_t *data, Blanks blanks) const
{
    const QString blank = blanks == Blanks::Shown ? kBlank : QString();
    const auto orBlank = [&blank](const QString &text) { return text.isEmpty() ? blank : text; };
    QList<QStringList> rows;
    if (message.Name.isEmpty() || message.Signals.isEmpty())
        return rows;
    QVarLengthArray<DBCSignalValue, 64> values(message.Signals.size());
    decodeSignals(message, data, values.data(), values.size());
    rows.reserve(message.Signals.size() + 1);
    rows << m_signalHeaders;
    for (int index = 0; index < message.Signals.size(); ++index) {
        const DBC_SIGNAL &s = message.Signals.at(index);
        const DBCSignalValue &v = values.at(index);
        QStringList cells;
        cells.reserve(ColumnCount);
        cells << QString::number(index + 1) << s.Name;
        if (v.present) {
            cells << QString::number(v.raw, 16).toUpper() << formatGeneral(v.physical);
            const int at = findValueDescIndex(s, v.raw);
            cells << (at >= 0 && at < s.ValueDescs.size() ? s.ValueDescs.at(at) : blank);
        } else {
            cells << QString() << QString() << QString();
        }
        cells << orBlank(s.Unit) << formatGeneral(s.Factor) << formatGeneral(s.Offset) << QString::number(s.StartBit)
              << QString::number(s.Length) << orBlank(s.Comment);
        rows << cells;
    }
    return rows;
}
