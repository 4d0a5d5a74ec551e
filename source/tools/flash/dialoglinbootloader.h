#ifndef DIALOGLINBOOTLOADER_H
#define DIALOGLINBOOTLOADER_H

// The LIN node boot loader window "LIN固件升级": nodes on a LIN channel the
// adapter runs as master, found by a scan or added by hand, are programmed
// through the node boot protocol (LINBootloader) from a working file
// ("app_data_temp.bin" in the current folder) that holds the image bytes in
// sending order, in blocks of at most 256 bytes addressed by their offset.
//
// The window keeps no settings. The frames of the exchange reach the main
// window's LIN views through gotNewData; setGetDataPauseFlag is emitted
// around a download. Scans and downloads run in a worker thread with a
// progress dialog and end in a callback (see NodeBootDialog, which it
// shares with the CAN window).

#include "nodebootdialog.h"
#include "podlink.h"

#include <QList>

#include <memory>

namespace Ui {
class DialogLINBootloader;
}

class DialogLINBootloader : public NodeBootDialog
{
    Q_OBJECT

public:
    DialogLINBootloader(QList<DEV_STATE> list, QWidget *parent = nullptr);
    ~DialogLINBootloader() override;

    void getCurrentDev(const ToolChannel &channel) override;
    QStringList boxEntries(const QList<DEV_STATE> &list) const override;
    void scanNode();
    void updateFirmware();

    // The device-and-channel entries: started LIN channels in master mode.
    static QStringList channelEntries(const QList<DEV_STATE> &list);
    // The working file of the download.
    static QString workingFileName();

    int LINIndex = 0;

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void setGetDataPauseFlag(int DevHandle, int LINIndex, bool state);

public slots:
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void on_updateFirmwarePushButton_clicked();
    void on_pushButtonScanNode_clicked();
    void on_openFirmwareFilePushButton_clicked();
    void on_pushButtonAddNode_clicked();
    void on_firmwareLineEdit_textChanged(QString arg1);

private:
    bool prepareWorkingFile(const QString &path, QByteArray *image);

    std::unique_ptr<Ui::DialogLINBootloader> ui;
    uint32_t startAddress = 0;
};

#endif // DIALOGLINBOOTLOADER_H
