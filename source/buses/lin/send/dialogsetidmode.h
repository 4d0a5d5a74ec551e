#ifndef DIALOGSETIDMODE_H
#define DIALOGSETIDMODE_H

// "设置从机响应数据": how an adapter whose LIN channel runs as slave answers
// each of the 64 LIN IDs. One table row per ID: answer with data (slave
// write) or only listen (slave read), checksum model, single-frame length,
// data and response mode (cyclic or once). Selecting a channel reads the
// adapter's table back (a device-state change that keeps the channel keeps
// the rows as edited); "设置数据" writes the checked rows in one call, after
// handing data longer than one frame to the adapter as response streams.
// The device record keeps a copy of each channel's table (LINIDTable); the
// dialog announces it through DevStateChanged after a read and after the
// adapter accepted a new table.
//
// The rows become records through LinSlaveIdMode (linslaveidmode.h). A
// response stream longer than 255 bytes cannot be handed over (the adapter
// counts it in one byte): it is refused with a message, nothing of it is
// sent.
//
// For the demonstration device nothing is read from or written to an
// adapter. GUI thread only; the adapter calls are made from the slots.

#include "devstate.h"
#include "linslaveidmode.h"

#include <QDialog>
#include <QList>

#include <memory>

class QTableView;
class SendListModel;

namespace Ui {
class DialogSetIDMode;
}

class DialogSetIDMode : public QDialog
{
    Q_OBJECT

public:
    enum Column { ColSelect, ColType, ColCheck, ColId, ColLength, ColData, ColMode, ColumnCount };

    DialogSetIDMode(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogSetIDMode() override;

    // The rows as the table shows them (for tests and the write).
    QList<LinSlaveIdMode::Row> rows() const;
    void setRow(int id, const LinSlaveIdMode::Row &row);
    // The table of the 64 IDs, its cells painted by delegates.
    QTableView *table() const;
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    int currentChannel() const { return CurrentChannel; }

signals:
    void DevStateChanged(QList<DEV_STATE> DevStateList);

public slots:
    void listMsgTypeChanged(int row);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_pushButtonSetAllIDMode_clicked();
    void on_pushButtonSelectAll_clicked();
    void on_pushButtonUnSelectAll_clicked();
    void on_comboBoxDevAndChannel_currentTextChanged();

private:
    // Fills the channel's table of CurrentDevState from the records; returns
    // how many were built (streams and refused rows not counted).
    int getIDModeFromTable(LIN_EX_MSG *records);
    void setIDModeToTable(const LIN_EX_MSG *records, int count);
    void initTable(int rows);
    void updateDevChannelList(const QList<DEV_STATE> &list);
    void selectDevChannel();
    void commitDevState();

    std::unique_ptr<Ui::DialogSetIDMode> ui;
    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    quint8 CurrentChannel = 0;
    SendListModel *m_model = nullptr;
};

#endif // DIALOGSETIDMODE_H
