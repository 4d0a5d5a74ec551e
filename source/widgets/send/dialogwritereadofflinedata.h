#ifndef DIALOGWRITEREADOFFLINEDATA_H
#define DIALOGWRITEREADOFFLINEDATA_H

#include "devstate.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class DialogWriteReadOfflineData;
}

// Chooses the adapter input that triggers a send list stored for
// stand-alone sending, and how it triggers. Reads nothing from the adapter
// and writes nothing to it; the caller reads offlineKey and offlineKeyType
// after exec() returned QDialog::Accepted.
class DialogWriteReadOfflineData : public QDialog
{
    Q_OBJECT

public:
    // Only the device's ModelName and DevHandle are read, to choose the
    // inputs the model has.
    explicit DialogWriteReadOfflineData(DEV_STATE devState, QWidget *parent = nullptr);
    ~DialogWriteReadOfflineData() override;

    // Index of the chosen input: 0 none, k >= 1 the k-th input of the list.
    quint8 offlineKey = 0;
    // 0 low level, 1 rising edge, 2 falling edge, 3 high level.
    quint8 offlineKeyType = 0;

    // The inputs offered for a device, "无" first.
    static QStringList keyList(const QString &modelName, qint32 devHandle);

private slots:
    void on_comboBoxOfflineKey_currentIndexChanged(int index);
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    std::unique_ptr<Ui::DialogWriteReadOfflineData> ui;
};

#endif // DIALOGWRITEREADOFFLINEDATA_H
