#ifndef FORMCANUDSDELAY_H
#define FORMCANUDSDELAY_H

// The parameter page of a stored delay or pause step: its description and
// its time, 0 to 1000000 ms (a stored time outside that range is shown, and
// read back, as the nearest bound).

#include "udsbootpara.h"

#include <QWidget>

namespace Ui {
class FormCANUDSDelay;
}

class FormCANUDSDelay : public QWidget
{
    Q_OBJECT

public:
    explicit FormCANUDSDelay(const UDS_BOOT_PARA &para, QWidget *parent = nullptr);
    ~FormCANUDSDelay() override;

    QString getDescribe() const;
    int getDelayTime() const;

private:
    Ui::FormCANUDSDelay *ui;
};

#endif // FORMCANUDSDELAY_H
