#ifndef DIALOGFIRMWAREBROWSER_H
#define DIALOGFIRMWAREBROWSER_H

// The firmware file browser "在线固件": lists the images of one adapter model
// on the firmware file server and downloads a chosen one into the model's
// local firmware folder, where the firmware catalogue finds it.
//
// The server is the setting "Ferrolyzer/FirmwareServer" of the main
// settings file, an address such as "ftp://files.example/firmware" (user and
// password may stand in it; otherwise the login is anonymous). It is empty
// unless the user sets it, and then no host is contacted: the firmware
// update dialog hides the browser's button. The model's images are in the
// server folder named like the model ("<folder>/KQV0503").
//
// Listing and download run in a worker thread and end in a callback; the
// window is disabled meanwhile, and closing it waits for the transfer to
// end (the connection's time-outs bound it) before it goes. Names from the
// server are taken only when they are plain file names of the model ending
// in ".bin".

#include "ftplisting.h"
#include "workerrun.h"

#include <QDialog>
#include <QString>
#include <QUrl>

class QCloseEvent;
class QLabel;
class QPushButton;
class QTableWidget;

class DialogFirmwareBrowser : public QDialog
{
    Q_OBJECT

public:
    DialogFirmwareBrowser(const QString &model, const QString &localFolder, QWidget *parent = nullptr);

    static const char *const SettingsKey; // "Ferrolyzer/FirmwareServer"
    // The server address of the settings; empty (invalid) when none is set
    // or it is no ftp address.
    static QUrl serverUrl();

    // The file downloaded last (absolute), empty when none.
    QString downloadedFile() const { return m_downloaded; }
    // A listing or download runs.
    bool isBusy() const { return m_job->isRunning(); }

public slots:
    void refresh();
    void downloadSelected();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showListing(bool ok, const QString &error, const QVector<FtpListing::Entry> &entries);
    void saveDownload(bool ok, const QString &error, const QString &name, const QByteArray &data);
    void jobEnded();

    WorkerJob *m_job;
    bool m_closeWhenDone = false;
    QString m_model;
    QString m_localFolder;
    QUrl m_url;
    QTableWidget *m_table = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_download = nullptr;
    QString m_downloaded;
};

#endif // DIALOGFIRMWAREBROWSER_H
