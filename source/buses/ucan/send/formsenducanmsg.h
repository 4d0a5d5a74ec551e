#ifndef FORMSENDUCANMSG_H
#define FORMSENDUCANMSG_H

// One page of the UART-CAN send window: a started UART-CAN master channel,
// the single send ("手动发送": hexadecimal data of up to 128 bytes, send
// count (-1 until stopped), frame period, read-back) and the send list
// ("列表发送") whose checked rows (at most 192, each up to 64 bytes, a
// period and a count of 1..255 per pass) the adapter plays once, N times or
// until stopped; each row can also be sent alone.
//
// The adapter paces the frames by itself (UCAN_SendMsg); the page only turns
// its buttons back with a timer of the expected duration (64-bit, capped to
// the timer's range) and asks the library to stop (UCAN_StopSend) when a
// button is pressed again, a tab or the window closes; the channel itself
// keeps running. A refused send shows "发送数据失败！" and restores the
// button; a row whose count is out of range is named in a warning and
// nothing is sent.
//
// Every page keeps its list in a temporary list file of its own between
// runs (page 0 "UCANListTempFile.ucanlist", page k
// "UCANListTempFile_<k>.ucanlist") and exports and imports ".ucanlist"
// files; moves and deletes work on the rows in memory. The sends, rows and
// list files are the family's (UcanFamilySendPage).
//
// GUI thread only.

#include "devstate.h"
#include "ucanfamilysendpage.h"
#include "ucanmsg.h"

#include <QList>
#include <QStringList>


class FormSendUCANMsg : public UcanFamilySendPageOf<UCAN_RAW_MSG>
{
    Q_OBJECT

public:
    enum Column { ColSelect, ColData, ColFrameTime, ColSendTimes, ColSend, ColRemark, ColumnCount };

    explicit FormSendUCANMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendUCANMsg() override;

    UCAN_RAW_MSG singleMsg() const override;
    // UcanFamilySendPage (its slot)
    void on_pushButtonAddToList_clicked() override;

public slots:
    // The list's columns fit the list's own texts; the remark column takes
    // the rest.
    void setColumnWidths(int tableWidth) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void entrySelected() override;
    QString startChannelText(bool forList) const override;
    QString listExtension() const override;
    QString listFilter() const override;
    QString wrongListExtensionText() const override;

private:
    void buildForm();
};

#endif // FORMSENDUCANMSG_H
