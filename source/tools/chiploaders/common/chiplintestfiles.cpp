#include "chiplintestfiles.h"

#include "linlistfile.h"
#include "linmsginfo.h"
#include "threadsendlinlistdata.h"

TestFileSending linTestFileSending()
{
    TestFileSending s;
    s.read = [](const QString &path) { return LinListFile::getLINMsgFromFile(path); };
    s.create = [](const DEV_STATE &dev, int channel, const QList<LIN_EX_MSG> &frames, QMutex *lock) -> QThread * {
        QList<LIN_MSG_INFO> rows;
        for (const LIN_EX_MSG &m : frames) {
            LIN_MSG_INFO info{};
            info.Msg = m;
            // Byte 19 is the repeat count; readers that give none (0, as the
            // Melexis list reader) mean the frame once.
            info.SendCount = qMax(1, int32_t(m.ChannelKind));
            info.E2EEnable = 0;
            rows << info;
        }
        return new ThreadSendLINListData(dev, char(channel), dev.LINConfig[channel], rows, 1, lock);
    };
    s.link = [](QThread *t, ChipLoader *loader) {
        auto *sender = static_cast<ThreadSendLINListData *>(t);
        using Frames = void (ThreadSendLINListData::*)(int, char, QList<LIN_EX_MSG>);
        QObject::connect(sender, static_cast<Frames>(&ThreadSendLINListData::dataSended), loader,
                         &ChipLoader::on_gotNewData);
        QObject::connect(sender, &ThreadSendLINListData::currentProgress, loader, &ChipLoader::on_currentProgress);
    };
    s.start = [](QThread *t) { static_cast<ThreadSendLINListData *>(t)->startSend(); };
    s.stop = [](QThread *t) { static_cast<ThreadSendLINListData *>(t)->stopSend(); };
    return s;
}
