#ifndef UCANFAMILYSENDPAGE_H
#define UCANFAMILYSENDPAGE_H

// The send page of the UART buses of the CAN-port channels (UART-CAN, EUCAN,
// NCAN): a started master channel, the single request ("手动发送": the bus's
// own fields, the hexadecimal data, send count (-1 until stopped), frame
// period, read-back) and the send list ("列表发送") whose checked rows the
// adapter plays once, N times or until stopped; each row can also be sent
// alone.
//
// What every bus of the family does the same lives here: the form's frame
// (the request group around the bus's fields, the list with its select,
// data, period, count, send and remark columns), the single, row and list
// sends with their messages, the select field of a row, the read rows that
// carry no data, and the list files and entries through the bus's codec. A
// bus gives its request fields, its record builders, its adapter calls and
// the texts that name it, as a codec (UcanFamilySendCodec, below) and a few
// virtuals.
//
// The adapter paces the requests itself; the page turns its buttons back
// with an end timer (PacedSendPage). A refused send shows "发送数据失败！"
// and restores the button; a row that cannot be built is named in a warning
// and nothing is sent.
//
// GUI thread only.

#include "devstate.h"
#include "pacedsendpage.h"
#include "sendrecordlist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdint>

class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;

class UcanFamilySendPage : public PacedSendPage
{
    Q_OBJECT

public:
    UcanFamilySendPage(QList<DEV_STATE> DevStateList, EndTimerRule rule, QWidget *parent);
    ~UcanFamilySendPage() override;

    // Rows: the fields of the bus's list file; too few add nothing.
    void addRowToTable(const QStringList &fields);
    QString tempListFileName() const override { return m_listTempFileName; }

public slots:
    void on_pushButtonSend_clicked();
    void on_pushButtonEiditData_clicked();
    virtual void on_pushButtonAddToList_clicked() = 0;
    void on_pushButtonListSend_clicked();
    void listButtonSend(int row) override;
    // A row turned into a read loses its data.
    void signalMapperCmdValueChanged(int row);

protected:
    // What the page built for the adapter: how many records, one pass's
    // length (µs), or the refused row and why.
    struct Batch
    {
        int count = 0;
        qint64 passUs = 0;
        int errorRow = -1;
        QString error;
    };
    // The bus's records: the single request (its pass is its frame
    // period), `row` alone, the list's checked rows; then sending the last
    // built batch to `channel` of device `handle`.
    virtual Batch singleBatch() = 0;
    virtual Batch rowBatch(int row) = 0;
    virtual Batch listBatch() = 0;
    virtual int sendBatch(int handle, quint8 channel, int passes, quint8 readBack) = 0;
    // The adapter call's name, for the log.
    virtual const char *sendCallName() const = 0;
    // "请先启动<bus>总线或将对应通道配置为主机模式！" (single) and its list
    // form.
    virtual QString startChannelText(bool forList) const = 0;
    // The most data bytes the byte editor takes.
    virtual int editorBytes() const = 0;

    // Whether `row` is a read (which carries no data); none by default.
    virtual bool isReadRow(int row) const;
    // The bus's own fields of a row (after the select field) in the form the
    // rows keep; the record is the list file's, made whole.
    virtual void normaliseRequestFields(QStringList &fields) const { Q_UNUSED(fields) }
    virtual bool normaliseFileRow(QStringList *fields) const = 0;

    bool normaliseRow(QStringList *fields) const override;
    bool listCellEditable(int row, int column) const override;
    void listCellEdited(int row, int column) override;

    // The form, in its order: beginForm makes the page's frame and the
    // request group (its first row the device-and-channel box) and returns
    // the group; the bus adds its rows to requestLayout() with
    // addCountAndPeriod and addDataField where its rows hold them; endForm
    // closes the group with the send row and makes the list of the select
    // column (`selectTitle`), the bus's `requestColumns` (fields 1..n), then
    // data, period, count, the row's send button and the remark; a read
    // choice in `commandColumn` empties the data of a row made a read.
    QGroupBox *beginForm(const QString &objectName);
    QVBoxLayout *requestLayout() const { return m_requestLayout; }
    void addCountAndPeriod(QHBoxLayout *row, QWidget *parent);
    void addDataField(QHBoxLayout *row, QWidget *parent, const QString &text);
    ListGroup endForm(const QString &selectTitle, const QVector<ListColumn> &requestColumns, int commandColumn = -1);

    // Sends the list to where the running list was started: the adapter
    // replaces it without a gap, and its end timer keeps running.
    void replaceRunningList();
    // SendPage: the send the adapter played goes back onto it as it ran
    // (the last batch built is the running one: no row send is taken
    // while a send runs).
    void resumeAfterReplug(int handle) override;

    // Where the read choice of a row sits (-1: no reads), and the list
    // column and field of the data.
    int m_commandColumn = -1;
    int m_dataColumn = 1;
    // The single request's data is checked also when its field is disabled
    // (a read whose request takes the bytes all the same).
    bool m_checkDisabledData = true;
    QString m_listTempFileName;

private:
    // The pass count and read-back of the running send, for a start again
    // after a replug.
    int m_runPasses = 0;
    quint8 m_runReadBack = 0;
    bool builtOrRefused(const Batch &b);
    // `what` in the log: "", "(row)", "(list)", "(update)".
    bool sent(int ret, const char *what);

    QVBoxLayout *m_pageLayout = nullptr;
    QGroupBox *m_requestGroup = nullptr;
    QVBoxLayout *m_requestLayout = nullptr;
};

// What a bus of the family gives the page: its adapter calls, record
// builders, list file and entries, as functions over its record `Msg`.
template <typename Msg>
struct UcanFamilySendCodec
{
    // The adapter call's name, for the log.
    const char *sendCall;
    // The most data bytes the byte editor takes, and rows a list.
    int editorBytes;
    int maxListRows;
    int (*send)(int handle, uint8_t channel, const Msg *msgs, int count, int passes, uint8_t readBack);
    int (*stop)(int handle, uint8_t channel);
    // The channel's configured break.
    quint8 (*breakBits)(const DEV_STATE &device, int channel);
    // A request's frame period (µs).
    qint64 (*periodUs)(const Msg &m);
    // A row's record, and the record of a row sent alone made from it
    // (none: as it is).
    bool (*rowRecord)(const QStringList &fields, quint8 breakBits, Msg *out, QString *error);
    void (*alone)(Msg *m);
    SendRecordList<Msg> (*listRecords)(const QList<QStringList> &rows, quint8 breakBits);
    // The list file.
    QString (*tempFileName)(int page);
    bool (*normalise)(QStringList *row);
    ListFile::Content (*read)(const QString &path);
    bool (*write)(const QString &path, const QList<QStringList> &rows, QString *error);
    // The entries of the page's channels.
    ChannelEntries (*entries)(const QList<DEV_STATE> &devices);
};

// The page of one bus over its codec; the bus's page gives singleMsg(), its
// form and its texts.
template <typename Msg>
class UcanFamilySendPageOf : public UcanFamilySendPage
{
public:
    using Codec = UcanFamilySendCodec<Msg>;

    UcanFamilySendPageOf(QList<DEV_STATE> DevStateList, EndTimerRule rule, const Codec &codec, QWidget *parent)
        : UcanFamilySendPage(std::move(DevStateList), rule, parent)
        , m_codec(codec)
    {
    }

    // SendPage
    void setPageNumber(int number) override
    {
        m_listTempFileName = m_codec.tempFileName(number);
        loadTempListFile();
    }
    int rowLimit() const override { return m_codec.maxListRows; }

    // The request of the single-send fields.
    virtual Msg singleMsg() const = 0;

protected:
    quint8 breakBits() const
    {
        return m_codec.breakBits(CurrentDevState, std::clamp(CurrentChannel, 0, int(CAN_PORT_CHANNELS) - 1));
    }

    Batch singleBatch() override
    {
        // One record in the kept list (its room is reused; GCC's -O3 also
        // takes an assignment from a braced list for an overflow here).
        m_records.clear();
        m_records.append(singleMsg());
        Batch b;
        b.count = 1;
        b.passUs = m_codec.periodUs(m_records.first());
        return b;
    }
    Batch rowBatch(int row) override
    {
        Msg m;
        Batch b;
        if (!m_codec.rowRecord(rowFields(row), breakBits(), &m, &b.error)) {
            b.errorRow = row;
            return b;
        }
        if (m_codec.alone)
            m_codec.alone(&m);
        m_records.clear();
        m_records.append(m);
        b.count = 1;
        return b;
    }
    Batch listBatch() override
    {
        const SendRecordList<Msg> list = m_codec.listRecords(listRows(), breakBits());
        m_records = list.records;
        Batch b;
        b.count = m_records.size();
        b.passUs = list.passUs;
        b.errorRow = list.errorRow;
        b.error = list.error;
        return b;
    }
    int sendBatch(int handle, quint8 channel, int passes, quint8 readBack) override
    {
        return m_codec.send(handle, channel, m_records.constData(), m_records.size(), passes, readBack);
    }
    const char *sendCallName() const override { return m_codec.sendCall; }
    int editorBytes() const override { return m_codec.editorBytes; }
    void stopAdapterSend(int handle, quint8 channel) override { m_codec.stop(handle, channel); }

    ChannelEntries devChannelEntries(const QList<DEV_STATE> &list) const override { return m_codec.entries(list); }

    bool normaliseFileRow(QStringList *fields) const override { return m_codec.normalise(fields); }
    bool writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error) override
    {
        return m_codec.write(fileName, rows, error);
    }
    ListFile::Content readListFile(const QString &fileName) const override { return m_codec.read(fileName); }

private:
    const Codec &m_codec;
    QVector<Msg> m_records;
};

#endif // UCANFAMILYSENDPAGE_H
