#ifndef DIALOGIPCONFIG_H
#define DIALOGIPCONFIG_H

#include "devstate.h"

#include <QDialog>
#include <QList>

#include <memory>

namespace Ui {
class DialogIPConfig;
}

// Reads and writes the network settings stored in an Ethernet adapter:
// automatic or fixed address, and the fixed address, subnet mask and
// gateway. Lists the network adapters of the device list it was opened
// with and shows the chosen adapter's settings as it holds them.
class DialogIPConfig : public QDialog
{
    Q_OBJECT

public:
    explicit DialogIPConfig(QList<DEV_STATE> devices, QWidget *parent = nullptr);
    ~DialogIPConfig() override;

    // True for the handles of network adapters (top byte 0x55 or 0x56).
    static bool isNetworkHandle(qint32 handle);

private slots:
    void on_pushButtonRead_clicked();
    void on_pushButtonWrite_clicked();
    void on_comboBoxStaticIP_currentIndexChanged(int index);

private:
    // The handle of the chosen adapter; false when none is chosen.
    bool currentHandle(qint32 &handle) const;
    // Empties the address fields and shows what the chosen adapter holds.
    void showAdapterConfig();
    // Reads the adapter's settings into the form (what "读取" does); a failed
    // read or an unknown mode leaves the form as it is.
    void readConfig(qint32 handle);

    std::unique_ptr<Ui::DialogIPConfig> ui;
};

#endif // DIALOGIPCONFIG_H
