#ifndef USERMODEL_H
#define USERMODEL_H

#include "candisplaysetting.h"
#include "canformatter.h"
#include "recordtablemodel.h"

#include <QString>
#include <QStringList>

#include <memory>

class CFileData;
struct DEV_STATE;

// Item model of a CAN trace table: a window of rows over the view's record
// file, through its CFileData reader and formatter, coloured by direction
// and errors after the view's display settings.
class UserModel : public RecordTableModel
{
    Q_OBJECT
public:
    UserModel(const QString &fileName, const DEV_STATE &DevState, const CAN_DISPLAY_SETTING &DisplaySetting);
    ~UserModel() override;

    qulonglong getMsgNum() const;
    int getColumnNum() const;
    QStringList getHeaderList() const;
    QStringList getRowData(qulonglong n);
    QStringList getShowRowData(qulonglong row);
    QStringList getAscRowData(qulonglong n);
    QStringList convertMsgToStrList(const CAN_MSG &msg, uint ShowMask) const;
    QStringList convertMsgToStrList(const CANFD_MSG &msg, uint ShowMask) const;
    QStringList convertMsgToAscStrList(const CAN_MSG &msg) const;
    QStringList convertMsgToAscStrList(const CANFD_MSG &msg) const;
    void resetTimeBase() override;
    CFileData *getFileData() const { return m_fileData.get(); }
    // Immutable formatter for worker threads; never hand them the model.
    std::shared_ptr<const CANFormatter> formatterSnapshot() const;
    QString fileName() const { return m_fileName; }
    const CAN_DISPLAY_SETTING &displaySetting() const { return m_setting; }

    // Colour of a position in QColor::colorNames(); invalid when out of range.
    static QColor colorAt(int index);

    // RecordTableModel
    qulonglong recordCount() const override { return getMsgNum(); }
    QString recordFileName() const override { return m_fileName; }
    int dataColumn() const override;
    QStringList sampleRow() const override;

protected:
    QStringList columnTitles() const override;
    QString cellText(qulonglong record, int column) const override;
    RecordRowKind rowKind(qulonglong record) const override;

private:
    CAN_DISPLAY_SETTING m_setting;
    QString m_fileName;
    std::unique_ptr<CFileData> m_fileData;
    QStringList m_headers;
};

#endif // USERMODEL_H
