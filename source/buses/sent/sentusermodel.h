#ifndef SENTUSERMODEL_H
#define SENTUSERMODEL_H

#include "devstate.h"
#include "recordtablemodel.h"
#include "sentdisplaysetting.h"
#include "sentformatter.h"

#include <QString>
#include <QStringList>

#include <memory>

class SentFileData;

// The table model of a SENT view: a window of rows (visible rows from a
// 64-bit record offset, set by the view's controller) over the view's record
// file, through its SentFileData, coloured after the display settings
// (error rows before sent rows before received rows).
//
// GUI thread. Workers never get the model: they format with
// formatterSnapshot(), an immutable copy of the formatter.
class SentUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    SentUserModel(const QString &dataFileName, const DEV_STATE &devState, const SENT_DISPLAY_SETTING &setting,
                  QObject *parent = nullptr);
    ~SentUserModel() override;

    qint64 getMsgNum() const;
    int getColumnCount() const;
    QStringList getHeaderList() const;
    // Running number (record + 1) and cells of a record of the file.
    QStringList getRowData(qint64 record);
    // The row shown at table row `row`.
    QStringList getShowRowData(int row);
    // The record shown at table row `row`; returns its CRC-error bit.
    bool readMsg(int row, SENT_MSG *out);
    QStringList convertMsgToStrList(const SENT_MSG &msg, uint mask) const;
    void clearTimeBase();
    void closeDataFile();
    SentFileData *fileData() const { return m_fileData.get(); }
    std::shared_ptr<const SentFormatter> formatterSnapshot() const;
    const SENT_DISPLAY_SETTING &displaySetting() const { return m_setting; }

    // RecordTableModel
    qulonglong recordCount() const override;
    QString recordFileName() const override { return m_fileName; }
    void resetTimeBase() override { clearTimeBase(); }
    int dataColumn() const override;
    QStringList sampleRow() const override;
    QList<QStringList> columnWords() const override;

protected:
    QStringList columnTitles() const override;
    QString cellText(qulonglong record, int column) const override;
    RecordRowKind rowKind(qulonglong record) const override;

private:
    SENT_DISPLAY_SETTING m_setting;
    QString m_fileName;
    std::unique_ptr<SentFileData> m_fileData;
};

#endif // SENTUSERMODEL_H
