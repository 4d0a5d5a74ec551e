#include "threadautosavecan.h"

#include "canformatter.h"
#include "canrecords.h"
#include "cantracewriters.h"

#include <vector>

namespace {
const uint8_t kAllChannels = 255;
} // namespace

ThreadAutoSaveCAN::ThreadAutoSaveCAN(DEV_STATE DevState, uint8_t CANIndex, AUTO_SAVE_SETTING AutoSaveSetting,
                                     std::shared_ptr<const CANFormatter> formatter, QObject *parent)
    : ThreadAutoSave(AutoSaveSetting,
                     saveFormat(DevState, formatter, AutoSaveFormat::isTextType(AutoSaveSetting.FileTypeStr)), parent)
    , m_dev(DevState)
    , m_channel(CANIndex)
    , m_canFD(DevState.CANFDSupport != 0)
    , m_formatter(std::move(formatter))
{
    const TraceFormat type = traceFormatFromName(AutoSaveSetting.FileTypeStr);
    m_dropErrors = type == TraceFormat::Asc || type == TraceFormat::Blf;
    m_textRows = AutoSaveFormat::isTextType(AutoSaveSetting.FileTypeStr);
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveCAN::saveFormat(const DEV_STATE &device,
                                                                    std::shared_ptr<const CANFormatter> formatter,
                                                                    bool textRows)
{
    const QString model = device.ModelName;
    return AutoSaveFormat::make(formatter, model, QString::fromLatin1(kCanDisplayListTitle), textRows,
                                [formatter, model](TraceFormat type) {
                                    return createCanTraceWriter(type, formatter, model);
                                });
}

void ThreadAutoSaveCAN::setDevChannel(DEV_STATE DevState, uint8_t CANIndex,
                                      std::shared_ptr<const CANFormatter> formatter)
{
    const bool sameDevice = DevState.DevHandle == m_dev.DevHandle && DevState.ModelName == m_dev.ModelName
        && (DevState.CANFDSupport != 0) == m_canFD;
    const bool sameText =
        m_formatter && formatter && sameDevice && (!m_textRows || formatter->sameTexts(*m_formatter));
    m_dev = DevState;
    m_channel = CANIndex;
    m_canFD = DevState.CANFDSupport != 0;
    if (!formatter || sameText)
        return;
    m_formatter = formatter;
    m_format = saveFormat(m_dev, formatter, m_textRows);
    setFormat(m_format);
}

bool ThreadAutoSaveCAN::takes(int devHandle, uint8_t channel) const
{
    return devHandle == m_dev.DevHandle && (m_channel == kAllChannels || channel == m_channel);
}

namespace {

// The records of a list in the recording's kind, error records left out
// when asked.
template <class Out, class Msg>
std::vector<Out> recordsOf(const QList<Msg> &list, bool dropErrors)
{
    std::vector<Out> block;
    block.reserve(size_t(list.size()));
    for (const Msg &m : list) {
        if (dropErrors && m.ID == kCanErrorId)
            continue;
        if constexpr (std::is_same<Out, Msg>::value)
            block.push_back(m);
        else if constexpr (std::is_same<Out, CANFD_MSG>::value)
            block.push_back(toCANFDMsg(m));
        else
            block.push_back(toCANMsg(m));
    }
    return block;
}

} // namespace

template <class Msg>
void ThreadAutoSaveCAN::queue(const QList<Msg> &list)
{
    if (recordSize() == int(sizeof(CANFD_MSG))) {
        const std::vector<CANFD_MSG> block = recordsOf<CANFD_MSG>(list, m_dropErrors);
        appendRecords(reinterpret_cast<const char *>(block.data()), int(block.size()));
    } else {
        const std::vector<CAN_MSG> block = recordsOf<CAN_MSG>(list, m_dropErrors);
        appendRecords(reinterpret_cast<const char *>(block.data()), int(block.size()));
    }
}

void ThreadAutoSaveCAN::on_gotNewData(int DevHandle, uint8_t CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    if (takes(DevHandle, CANIndex))
        queue(CANFDMsgList);
}

void ThreadAutoSaveCAN::on_gotNewData(int DevHandle, uint8_t CANIndex, QList<CAN_MSG> CANMsgList)
{
    if (takes(DevHandle, CANIndex))
        queue(CANMsgList);
}
