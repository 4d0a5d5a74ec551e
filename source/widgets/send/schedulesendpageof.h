#ifndef SCHEDULESENDPAGEOF_H
#define SCHEDULESENDPAGEOF_H

// The schedule send page of one register bus over ScheduleSendPage: its
// record `Msg` (with MsgSendTimes and TimeStamp, the frame time), its list
// file and its two adapter calls as a codec; the bus's page gives the
// editor's and a row's record, its editor, columns and rows, and its texts.
//
// GUI thread only.

#include "schedulesendpage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

template <typename Msg>
class ScheduleSendPageOf : public ScheduleSendPage
{
public:
    struct Codec
    {
        // The list file: its first line, extension with its dot, column
        // titles and the page's temporary list.
        const char *listMagic;
        const char *listExtension;
        QStringList (*listTitles)();
        QString (*tempFileName)();
        // The refusal of a record whose data is no hex bytes (`row`
        // 0-based, -1 the editor's); empty when it reads.
        QString (*dataRefusal)(const QStringList &fields, int row);
        // The record of a row's list-file fields after the channel's break.
        Msg (*rowMsg)(const QStringList &fields, quint8 breakLen);
        // Starts and stops the adapter's schedule.
        int (*start)(int handle, uint8_t channel, const Msg *msgs, int count, int passes, uint8_t readBack);
        int (*stop)(int handle, uint8_t channel);
        // Reads the list file (its records, those whose hex fields do not
        // read refused with their lines); null: ListFile::read.
        ListFile::Content (*readList)(const QString &path) = nullptr;
    };

    // The editor's record (send count 1) and the record of list row `row`.
    virtual Msg editorMsg() const = 0;
    Msg getListRowMsg(int row) const { return m_codec.rowMsg(rowFields(row), breakLenOfChannel()); }

    QString tempListFileName() const override { return m_codec.tempFileName(); }

protected:
    ScheduleSendPageOf(QList<DEV_STATE> DevStateList, const Codec &codec, QWidget *parent)
        : ScheduleSendPage(std::move(DevStateList), parent)
        , m_codec(codec)
    {
    }

    int recordSize() const override { return int(sizeof(Msg)); }
    QByteArray editorFrame() const override { return recordBytes(editorMsg()); }
    QByteArray rowFrame(int row) const override { return recordBytes(getListRowMsg(row)); }
    quint64 recordUs(const char *record) const override { return recordSendUs<Msg>(record); }
    int startSchedule(int handle, quint8 channel, const char *records, int count, int passes,
                      quint8 readBack) override
    {
        return m_codec.start(handle, channel, reinterpret_cast<const Msg *>(records), count, passes, readBack);
    }
    void stopSchedule(int handle, quint8 channel) override { m_codec.stop(handle, channel); }
    QString recordRefusal(const QStringList &fields, int row) const override
    {
        return m_codec.dataRefusal(fields, row);
    }
    QString listMagic() const override { return QString::fromLatin1(m_codec.listMagic); }
    ListFile::Content readListRecords(const QString &fileName) const override
    {
        return m_codec.readList ? m_codec.readList(fileName) : ScheduleSendPage::readListRecords(fileName);
    }
    QStringList listTitles() const override { return m_codec.listTitles(); }
    QString listExtension() const override { return QString::fromLatin1(m_codec.listExtension); }

    // A row's select field as the rows keep it: "1" when checked, else "0".
    static QString selectText(const QString &field)
    {
        return !field.isEmpty() && field != QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    }

    // Every value 0..`max` as the list shows it (hexadecimal), for fitting
    // a column.
    static QStringList hexValues(int max)
    {
        QStringList out;
        for (int v = 0; v <= max; ++v)
            out << QString::number(v, 16).toUpper();
        return out;
    }

private:
    const Codec &m_codec;
};

#endif // SCHEDULESENDPAGEOF_H
