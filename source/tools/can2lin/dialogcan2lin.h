#ifndef DIALOGCAN2LIN_H
#define DIALOGCAN2LIN_H

// The CAN-to-LIN bridge window: up to 64 rules between one CAN channel and
// one LIN channel of an adapter, stored in the adapter as an image (which
// it then runs on its own) or run in the program (online conversion in
// ThreadCAN2LIN). The table is kept between sessions in a temporary ".clf"
// file; ".clf" files hold the image bytes.

#include "bridgeimages.h"
#include "devicelimits.h"
#include "devstate.h"

#include "workdialog.h"
#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;
class QTableView;
class UdsListModel;
class QToolButton;
class QPushButton;
class BridgeImagePart;
class OnlineConversionPart;

class DialogCAN2LIN : public WorkDialog
{
    Q_OBJECT

public:
    explicit DialogCAN2LIN(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogCAN2LIN() override;

    // The image of the table (empty with the warning shown when it cannot
    // be built: too large, CAN and LIN on different adapters).
    QByteArray buildImage(bool warn = true);
    // Fills the table from image bytes; shows the warnings of a wrong image.
    void rawDataToList(const QByteArray &bytes);
    bool converting() const;
    bool hasRunningWork() const override { return converting(); }
    QTableView *table() const { return m_table; }
    UdsListModel *rules() const { return m_rows; }
    QString tempFileName() const { return m_tempFileName; }

signals:
    void setCANGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void setLINGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_pushButtonAddNew_clicked();
    void on_pushButtonClear_clicked();
    void on_pushButtonWrite_clicked();
    void on_pushButtonReadFromChip_clicked();
    void on_pushButtonOpenFile_clicked();
    void on_pushButtonSaveFile_clicked();
    void on_toolButtonHelp_clicked();
    void on_pushButtonConvertOnline_clicked();

protected:
    bool endWork() override;

private:
    void buildForm();
    void updateDevStateList(const QList<DEV_STATE> &list);
    void getCANCurrentDev();
    void getLINCurrentDev();
    void pairLINWithCAN();
    // A rule as the table's model keeps it (a new rule's defaults for null).
    QStringList ruleFields(const CAN2LIN_DATA *rule) const;
    void addRow(const CAN2LIN_DATA *rule);
    QList<CAN2LIN_DATA> getCAN2LINDataFromTable() const;
    // What the CAN channel cannot take of the ticked rules as they stand: a
    // CAN FD type or more than 8 CAN data bytes on a channel without CAN FD,
    // by row and column (DeviceLimits::canFrame). The LIN side's limits (8
    // data bytes, identifiers up to 0x3F) are the LIN frame's own, the same
    // on every adapter: the table's fields hold no more.
    DeviceLimits::Report deviceLimits() const;
    bool sameDevice();
    // True when both selectors name a started channel.
    bool channelsChosen() const;
    void markEdited();
    void saveListToFile(const QString &path);
    void keepTable(const QString &path);
    void loadListFromFile(const QString &path);
    void stopConversion();
    bool canFd() const { return m_canDev.CANFDSupport != 0; }

    QTableView *m_table = nullptr;
    UdsListModel *m_rows = nullptr; // the rules in the table
    QComboBox *m_canBox = nullptr;
    QComboBox *m_linBox = nullptr;
    QPushButton *m_convert = nullptr;
    QLabel *m_help = nullptr;
    BridgeImagePart *m_image = nullptr; // write, read, save, open
    OnlineConversionPart *m_online = nullptr; // the conversion thread, its tick and the run's display

    DEV_STATE m_canDev;
    DEV_STATE m_linDev;
    int m_canIndex = 0;
    int m_linIndex = 0;
    bool m_linChosen = false; // the user picked the LIN channel himself
    QList<DEV_STATE> m_devices;
    OFFLINE_TYPE_HEAD m_offlineHead = {};
    CAN2LIN_HEAD m_head = {};
    QList<CAN2LIN_DATA> m_rules;
    QString m_tempFileName;
    // The image the table was last filled from (file, adapter, temporary
    // file) and whether the user changed the table since: an unchanged table
    // is kept as those bytes, because encoding it again needs the channels
    // it was made for (index, master or slave, CAN FD).
    QByteArray m_keptImage;
    bool m_edited = false;
    bool m_filling = false;
};

#endif // DIALOGCAN2LIN_H
