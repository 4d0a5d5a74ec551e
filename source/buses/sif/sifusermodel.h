#ifndef SIFUSERMODEL_H
#define SIFUSERMODEL_H

#include "devstate.h"
#include "recordtablemodel.h"
#include "sifformatter.h"

#include <QString>
#include <QStringList>

#include <memory>

class SifFileData;

// The table model of a SIF trace view: a window of rows (visible rows from a
// 64-bit record offset, set by the view) over the view's record file,
// through its SifFileData, coloured after the view's display settings (error
// rows before sent rows before received rows).
class SifUserModel : public RecordTableModel
{
    Q_OBJECT
public:
    SifUserModel(const QString &fileName, const DEV_STATE &devState, const SIF_DISPLAY_SETTING &setting);
    ~SifUserModel() override;

    qint64 getMsgNum() const;
    QStringList getHeaderList() const { return m_headers; }
    // Row number n + 1 and the cells of record n.
    QStringList getRowData(qint64 index);
    // The row shown at table row `row` (record rowOffset + row).
    QStringList getShowRowData(qint64 row);
    bool getShownMsg(int row, SIF_MSG *out);
    QStringList convertMsgToStrList(const SIF_MSG &msg, uint showMask) const;
    SifFileData *getFileData() const { return m_fileData.get(); }
    // Immutable formatter for worker threads; never hand them the model.
    std::shared_ptr<const SifFormatter> formatterSnapshot() const;
    const SIF_DISPLAY_SETTING &displaySetting() const { return m_setting; }

    // RecordTableModel
    qulonglong recordCount() const override;
    QString recordFileName() const override { return m_fileName; }
    void resetTimeBase() override;
    int dataColumn() const override;
    QStringList sampleRow() const override;

protected:
    QStringList columnTitles() const override { return m_headers; }
    QString cellText(qulonglong record, int column) const override;
    RecordRowKind rowKind(qulonglong record) const override;

private:
    SIF_DISPLAY_SETTING m_setting;
    QString m_fileName;
    std::unique_ptr<SifFileData> m_fileData;
    QStringList m_headers;
};

#endif // SIFUSERMODEL_H
