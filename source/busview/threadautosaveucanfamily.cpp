#include "threadautosaveucanfamily.h"

#include "devstate.h"
#include "tracewriter.h"

#include <QVector>

ThreadAutoSaveUcanFamily::ThreadAutoSaveUcanFamily(int devHandle, quint8 channel, const AUTO_SAVE_SETTING &setting,
                                                   std::shared_ptr<const AutoSaveFormat> format, QObject *parent)
    : ThreadAutoSave(setting, std::move(format), parent)
    , m_handle(devHandle)
    , m_channel(channel)
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveUcanFamily::saveFormat(std::shared_ptr<const TraceRowFormat> rows,
                                                                          const QString &model, UcanDat::Kind kind,
                                                                          const QString &listTitle)
{
    return AutoSaveFormat::make(rows, model, listTitle, true, [model, kind](TraceFormat type) {
        // The shared name rule knows no ".ucandat" or ".ncandat": the one
        // further type the options dialog offers is the raw record file.
        if (type != TraceFormat::None && type != TraceFormat::Raw)
            return std::unique_ptr<TraceWriter>();
        return std::unique_ptr<TraceWriter>(
            std::make_unique<RawRecordWriter>(UcanDat::rawHeader(model, kind), UcanRecord::kRecordSize));
    }, /*titleTrailingComma=*/false); // the column titles as the view's own save writes them
}

void ThreadAutoSaveUcanFamily::setDevChannel(int devHandle, quint8 channel,
                                             std::shared_ptr<const AutoSaveFormat> format)
{
    m_handle = devHandle;
    m_channel = channel;
    if (format)
        setFormat(std::move(format));
}

void ThreadAutoSaveUcanFamily::on_gotNewData(int DevHandle, char Ch, QList<UCAN_RAW_MSG> MsgList)
{
    if (DevHandle != m_handle || (m_channel != ALL_CHANNELS && quint8(Ch) != m_channel))
        return;
    QVector<UCAN_RAW_MSG> block;
    block.reserve(MsgList.size());
    for (const UCAN_RAW_MSG &m : MsgList)
        block.append(m);
    appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
}
