#ifndef TRACETESTKIT_H
#define TRACETESTKIT_H

// What the trace-view and auto-save tests of the buses share (header only;
// include it where the bus-view and trace-file libraries are on the path):
// devices as the device dock hands them over, a file's bytes, the save
// dialog's filter entries, auto-save settings and a trace read back.

#include "autosavesetting.h"
#include "devstate.h"
#include "traceemitter.h"
#include "tracereport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace TraceTestKit {

constexpr qint64 kStartTime = 1797397084250; // ms, every channel's start

// A CAN FD ("KQV0503") or classic ("KQV0401") device with two CAN channels,
// the first `started` of them started.
inline DEV_STATE canDevice(qint32 handle, bool fd, int started)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = fd ? QStringLiteral("KQV0503") : QStringLiteral("KQV0401");
    d.CANFDSupport = fd ? 1 : 0;
    d.CANChannelNum = 2;
    for (int ch = 0; ch < started; ++ch) {
        d.CANChStarted[ch] = 1;
        d.CANBusType[ch] = 1;
    }
    for (int i = 0; i < 4; ++i)
        d.CANStartTime[i] = kStartTime;
    return d;
}

// A "KQV0503" with LIN1 (master) and LIN2 started.
inline DEV_STATE linDevice(qint32 handle)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = QStringLiteral("KQV0503");
    d.LINChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        d.LINChBusType[ch] = BUS_LIN;
        d.LINChStarted[ch] = 1;
        d.LINStartTime[ch] = kStartTime;
    }
    d.LINConfig[0].MasterMode = 1;
    return d;
}

// The whole file; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The trace save dialog's filter entry for a file name (the dialog appends
// the entry's extension to a name that lacks it); `rawEntry` is the bus's
// raw-data entry, e.g. "CAN raw data (*.cdat)".
inline QString saveFilterFor(const QString &name, const char *rawEntry)
{
    const char *const entries[] = {"Comma separated value(*.csv)", "BLF Frame Logging Files(*.blf)",
                                   "Text (*.txt)", "ASCII File(*.asc)", rawEntry,
                                   "Hyper Text Markup Language (*.html)"};
    for (const char *e : entries) {
        const QString entry = QString::fromLatin1(e);
        if (name.endsWith(entry.mid(entry.indexOf(QLatin1String("(*")) + 2).chopped(1)))
            return entry;
    }
    return QString();
}

// Auto-save into `dir`: files `name` with a sequence number from 1,
// `perFile` records a file; saveType as AUTO_SAVE_SETTING::SaveType,
// saveTime the period in seconds.
inline AUTO_SAVE_SETTING autoSaveSetting(const QString &dir, const QString &name, const QString &type, int perFile,
                                         int saveType, int saveTime)
{
    AUTO_SAVE_SETTING s;
    s.AutoSaveFlag = true;
    s.SaveType = uint8_t(saveType);
    s.SaveTime = saveTime;
    s.FileDir = dir;
    s.FileName = name;
    s.FileSuffix = 1;
    s.FileSn = 1;
    s.FileTypeStr = type;
    s.SaveMsgMaxNum = perFile;
    return s;
}

// Every record of a trace file, its time stamps kept, read by the bus's
// converter (CANFileConverter, LINFileConverter).
template <class Msg, class Converter>
QList<Msg> readBack(const QString &file)
{
    QList<Msg> frames;
    ListSink<Msg> sink(frames);
    TraceProgress progress;
    Converter::readTrace(file, true, sink, progress);
    return frames;
}

} // namespace TraceTestKit

#endif // TRACETESTKIT_H
