#ifndef FORMCANUDSREQUEST_H
#define FORMCANUDSREQUEST_H

// The parameter page of a request step of the flow editor: service
// identifier, sub-function, data bytes, expected answer, addressing and
// response suppression. FormCANUDSNormal edits general steps;
// FormCANUDSLinkControl edits link-control steps (0x87) and adds the bit rate
// the channel switches to afterwards. The pages send nothing; the editor
// reads them back through the getters.
//
// Request bytes: the service identifier, the sub-function byte (the number
// of the sub-function text) unless the service has none (0x22, 0x24, 0x2E,
// 0x2F), then the data text's bytes.

#include "udsbootpara.h"

#include <QWidget>

namespace Ui {
class FormCANUDSRequest;
}

class FormCANUDSRequest : public QWidget
{
    Q_OBJECT

public:
    ~FormCANUDSRequest() override;

    UDS_DATA getUDSData();
    // The refusal of the first byte field that is no hex bytes (that field
    // takes the focus); empty when every field reads.
    QString hexRefusal() const;
    QStringList getSubServiceStrList() const;
    QString getSubServiceText() const;
    QString getDescribe() const;
    QString getPDUText();
    QByteArray getPDU();

protected:
    // A new step from the service tree: "[%1] %2" service text, sub-function
    // texts and the selected one.
    FormCANUDSRequest(bool linkControl, const QString &service, const QStringList &subServices, int subServiceIndex,
                      QWidget *parent);
    // A stored step.
    FormCANUDSRequest(bool linkControl, const UDS_BOOT_PARA &step, QWidget *parent);

    Ui::FormCANUDSRequest *ui;

private slots:
    void on_comboBoxSubService_currentTextChanged(const QString &text);

private:
    void setUpForm(bool linkControl);
    bool hasSubFunction() const;

    uint8_t m_serviceId = 0;
    uint8_t m_subService = 0;
    QByteArray m_pdu;
};

class FormCANUDSNormal : public FormCANUDSRequest
{
    Q_OBJECT

public:
    FormCANUDSNormal(const QString &service, const QStringList &subServices, int subServiceIndex,
                     QWidget *parent = nullptr);
    explicit FormCANUDSNormal(const UDS_BOOT_PARA &step, QWidget *parent = nullptr);
};

class FormCANUDSLinkControl : public FormCANUDSRequest
{
    Q_OBJECT

public:
    FormCANUDSLinkControl(const QString &service, const QStringList &subServices, int subServiceIndex,
                          QWidget *parent = nullptr);
    explicit FormCANUDSLinkControl(const UDS_BOOT_PARA &step, QWidget *parent = nullptr);

    int getNewBaud() const;
};

#endif // FORMCANUDSREQUEST_H
