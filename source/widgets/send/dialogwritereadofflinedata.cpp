#include "dialogwritereadofflinedata.h"
#include "ui_dialogwritereadofflinedata.h"

DialogWriteReadOfflineData::DialogWriteReadOfflineData(DEV_STATE devState, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogWriteReadOfflineData)
{
    ui->setupUi(this);
    ui->comboBoxOfflineKey->clear();
    ui->comboBoxOfflineKey->addItems(keyList(devState.ModelName, devState.DevHandle));
}

DialogWriteReadOfflineData::~DialogWriteReadOfflineData() = default;

QStringList DialogWriteReadOfflineData::keyList(const QString &modelName, qint32 devHandle)
{
    const QString none = tr("无");
    const QStringList lin4 = {QStringLiteral("LIN1"), QStringLiteral("LIN2"), QStringLiteral("LIN3"),
                              QStringLiteral("LIN4")};
    const QStringList di = {QStringLiteral("DI0"), QStringLiteral("DI1"), QStringLiteral("DI2"),
                            QStringLiteral("DI3")};
    if (modelName == QLatin1String("KQV0504") || modelName == QLatin1String("KQV0505")
        || modelName == QLatin1String("KQV0406"))
        return QStringList{none} + lin4 + di;
    if (modelName == QLatin1String("KQV0405"))
        return {none, QStringLiteral("LIN1"), QStringLiteral("LIN2"), QStringLiteral("P10"),
                QStringLiteral("P11"), QStringLiteral("P13"), QStringLiteral("P14")};
    // The 0x41 handle class has a single LIN-port channel.
    if ((quint32(devHandle) >> 24) == 0x41u)
        return {none, QStringLiteral("LIN1")};
    return {none, QStringLiteral("LIN1"), QStringLiteral("LIN2")};
}

void DialogWriteReadOfflineData::on_comboBoxOfflineKey_currentIndexChanged(int index)
{
    // Without a key there is nothing to trigger; the trigger type keeps its
    // entry either way.
    ui->comboBoxOfflineKeyType->setEnabled(index != 0);
}

void DialogWriteReadOfflineData::on_buttonBox_accepted()
{
    offlineKey = quint8(qMax(ui->comboBoxOfflineKey->currentIndex(), 0));
    offlineKeyType = quint8(qMax(ui->comboBoxOfflineKeyType->currentIndex(), 0));
    accept();
}

void DialogWriteReadOfflineData::on_buttonBox_rejected()
{
    reject();
}
