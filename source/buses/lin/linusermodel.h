#ifndef LINUSERMODEL_H
#define LINUSERMODEL_H

#include "devstate.h"
#include "lindisplaysetting.h"
#include "linformatter.h"
#include "recordtablemodel.h"

#include <QString>
#include <QStringList>

#include <memory>

class LINFileData;

// The table model of a LIN trace view: a window of rows (visible rows from a
// 64-bit record offset, set by the view) over the view's record file,
// through its LINFileData, coloured after the view's display settings (error
// rows before sent rows before received rows).
class LINUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    LINUserModel(const QString &fileName, const DEV_STATE &devState, const LIN_DISPLAY_SETTING &setting);
    ~LINUserModel() override;

    qint64 getMsgNum() const;
    int getColumnCount() const;
    QStringList getHeaderList() const;
    QStringList getRowData(qint64 index);
    // The row shown at table row `row` (record rowOffset + row).
    QStringList getShownRowData(qint64 row);
    bool getShownMsg(int row, LIN_EX_MSG *out);
    QStringList getAscRowData(qint64 index);
    QStringList convertMsgToStrList(const LIN_EX_MSG &msg, uint showMask) const;
    QStringList convertMsgToAscStrList(const LIN_EX_MSG &msg) const;
    LINFileData *getFileData() const { return m_fileData.get(); }
    // Immutable formatter for worker threads; never hand them the model.
    std::shared_ptr<const LINFormatter> formatterSnapshot() const;
    const LIN_DISPLAY_SETTING &displaySetting() const { return m_setting; }

    // RecordTableModel
    qulonglong recordCount() const override;
    QString recordFileName() const override { return m_fileName; }
    void resetTimeBase() override;
    int dataColumn() const override;
    QStringList sampleRow() const override;
    QList<QStringList> columnWords() const override;

protected:
    QStringList columnTitles() const override { return m_headers; }
    QString cellText(qulonglong record, int column) const override;
    RecordRowKind rowKind(qulonglong record) const override;

private:
    LIN_DISPLAY_SETTING m_setting;
    QString m_fileName;
    DEV_STATE m_devState;
    std::unique_ptr<LINFileData> m_fileData;
    QStringList m_headers;
};

#endif // LINUSERMODEL_H
