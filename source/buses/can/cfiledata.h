#ifndef CFILEDATA_H
#define CFILEDATA_H

#include "canformatter.h"
#include "recordreader.h"

#include <QStringList>
#include <QVariant>

#include <memory>

struct DEV_STATE;

// Reader and formatter behind a CAN trace table: opens a temporary record
// file read-only, counts its records, reads any record by index and turns it
// into the cells of one table row. 76-byte CANFD_MSG records on CAN FD
// adapters, 20-byte CAN_MSG records otherwise.
//
// Row building, cell lookup, the colour questions and the ASC rows run in
// the GUI thread. The conversions of records passed by value may be called
// from worker threads (they read the time bases atomically); workers should
// rather hold a snapshot(), which never changes.
class CFileData : public RecordReader
{
public:
    CFileData(const QString &fileName, const DEV_STATE &DevState, const CAN_DISPLAY_SETTING &DisplaySetting);
    ~CFileData() override;

    void closeDataFile();
    qulonglong getMsgNum() const { return recordCount(); }
    QStringList getHeaderList() const { return m_fmt.headerList(); }
    int getColumnNum() const { return m_fmt.headerList().size(); }
    // resetTimeBase() (inherited) also forgets both caches: the view calls it
    // after emptying the file, and new records take the cached indexes.

    QStringList getRowData(qulonglong n) { return rowData(n); }
    QVariant getCellData(qulonglong n, int column) { return cellData(n, column); }
    bool isErrorMsg(qulonglong n);
    bool isSendMsg(qulonglong n);
    CAN_MSG readCANMsg(qulonglong n);
    CANFD_MSG readCANFDMsg(qulonglong n);

    QStringList convertMsgToStrList(const CAN_MSG &msg, uint ShowMask) const;
    QStringList convertMsgToStrList(const CANFD_MSG &msg, uint ShowMask) const;
    QStringList getAscRowData(qulonglong n);
    QStringList convertMsgToAscStrList(const CAN_MSG &msg) const { return m_fmt.convertMsgToAscStrList(msg); }
    QStringList convertMsgToAscStrList(const CANFD_MSG &msg) const { return m_fmt.convertMsgToAscStrList(msg); }

    static QString getCANErrorText(const CAN_MSG &msg) { return CANFormatter::getCANErrorText(msg); }
    static QString getCANFDErrorText(const CANFD_MSG &msg) { return CANFormatter::getCANFDErrorText(msg); }
    static int getDataLenFromDLC(char dlc) { return CANFormatter::getDataLenFromDLC(dlc); }
    static int getDLCFromDataLen(int len) { return CANFormatter::getDLCFromDataLen(len); }

    // Immutable formatter with the current time bases, for worker threads.
    std::shared_ptr<const CANFormatter> snapshot() const;
    const CANFormatter &formatter() const { return m_fmt; }

protected:
    quint64 recordTime(const char *record) const override;
    QStringList formatRecord(const char *record, RecordTimeBases bases) const override;
    RecordRowKind recordKind(const char *record) const override;

private:
    CANFormatter m_fmt;
    // The last snapshot handed out, reused while the time bases stay.
    mutable std::shared_ptr<const CANFormatter> m_snapshot;
    char m_one[sizeof(CANFD_MSG)] = {};
};

#endif // CFILEDATA_H
