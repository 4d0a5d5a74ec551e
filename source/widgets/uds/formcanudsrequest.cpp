#include "formcanudsrequest.h"
#include "ui_formcanudsrequest.h"

#include "canudssetting.h"
#include "stepformhelpers.h"
#include "udssteptext.h"

namespace {

// Services whose request carries no sub-function byte.
bool withoutSubFunction(uint8_t sid)
{
    return sid == 0x22 || sid == 0x24 || sid == 0x2E || sid == 0x2F;
}

QString positiveResponseText(uint8_t sid)
{
    return QStringLiteral("%1").arg(uint8_t(sid + 0x40), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void FormCANUDSRequest::setUpForm(bool linkControl)
{
    ui->setupUi(this);
    setObjectName(linkControl ? QStringLiteral("FormCANUDSLinkControl") : QStringLiteral("FormCANUDSNormal"));
    ui->labelNewBaud->setVisible(linkControl);
    ui->spinBoxNewBaud->setVisible(linkControl);
    ui->spinBoxServiceID->setReadOnly(true);
}

FormCANUDSRequest::FormCANUDSRequest(bool linkControl, const QString &service, const QStringList &subServices,
                                     int subServiceIndex, QWidget *parent)
    : QWidget(parent), ui(new Ui::FormCANUDSRequest)
{
    setUpForm(linkControl);
    m_serviceId = UdsStepText::serviceId(service);
    ui->spinBoxServiceID->setValue(m_serviceId);
    ui->lineEditDescribe->setText(UdsStepText::serviceName(service));
    ui->comboBoxSubService->clear();
    if (!hasSubFunction()) {
        ui->comboBoxSubService->setEnabled(false);
    } else {
        ui->comboBoxSubService->addItems(subServices);
        ui->comboBoxSubService->setCurrentIndex(subServiceIndex);
        ui->comboBoxSubService->setEditable(true);
        on_comboBoxSubService_currentTextChanged(ui->comboBoxSubService->currentText());
    }
    ui->lineEditCheckResp->setText(positiveResponseText(m_serviceId));
}

FormCANUDSRequest::FormCANUDSRequest(bool linkControl, const UDS_BOOT_PARA &step, QWidget *parent)
    : QWidget(parent), ui(new Ui::FormCANUDSRequest)
{
    setUpForm(linkControl);
    const UDS_DATA &d = step.UDSData;
    m_serviceId = step.ServiceID;
    ui->spinBoxServiceID->setValue(m_serviceId);
    ui->lineEditDescribe->setText(d.Name);
    ui->comboBoxSubService->clear();
    if (!hasSubFunction()) {
        ui->comboBoxSubService->setEnabled(false);
        ui->lineEditData->setText(UdsStepText::byteListText(d.ReqData.mid(1)));
    } else {
        QStringList items = step.SubServiceList;
        if (!items.contains(step.SubService))
            items << step.SubService;
        ui->comboBoxSubService->addItems(items);
        ui->comboBoxSubService->setCurrentIndex(items.indexOf(step.SubService));
        ui->comboBoxSubService->setEditable(true);
        on_comboBoxSubService_currentTextChanged(ui->comboBoxSubService->currentText());
        ui->lineEditData->setText(d.ReqData.size() >= 3 ? UdsStepText::byteListText(d.ReqData.mid(2)) : QString());
    }
    ui->comboBoxNoResp->setCurrentIndex(d.SuppressResp ? 1 : 0);
    ui->comboBoxAddrType->setCurrentIndex(d.AddrType ? 1 : 0);
    if (linkControl)
        ui->spinBoxNewBaud->setValue(step.LinkControlBaud);
    ui->lineEditCheckResp->setText(UdsStepText::byteListText(d.CheckData));
}

FormCANUDSRequest::~FormCANUDSRequest()
{
    delete ui;
}

bool FormCANUDSRequest::hasSubFunction() const
{
    return !withoutSubFunction(m_serviceId);
}

void FormCANUDSRequest::on_comboBoxSubService_currentTextChanged(const QString &text)
{
    m_subService = UdsStepText::subServiceByte(text);
    // A catalogue entry that names the bytes after the sub-function
    // ("01 FF 00 - Erase memory") fills them in.
    const QByteArray data = UdsStepText::subServiceData(text);
    if (!data.isEmpty() && ui->comboBoxSubService->findText(text) >= 0)
        ui->lineEditData->setText(UdsStepText::byteListText(data));
}

QByteArray FormCANUDSRequest::getPDU()
{
    m_pdu.clear();
    m_pdu.append(char(ui->spinBoxServiceID->value()));
    if (hasSubFunction())
        m_pdu.append(char(m_subService));
    if (!ui->lineEditData->text().isEmpty())
        m_pdu.append(UdsStepText::dataTextToBytes(ui->lineEditData->text()));
    return m_pdu;
}

QString FormCANUDSRequest::getPDUText()
{
    return UdsStepText::byteListText(getPDU());
}

QString FormCANUDSRequest::hexRefusal() const
{
    // A sub-function or data that does not read is refused, never sent as 0.
    QString problem;
    if (hasSubFunction() && ui->comboBoxSubService->isEnabled())
        UdsStepText::subServiceByte(ui->comboBoxSubService->currentText(), &problem);
    if (problem.isEmpty())
        UdsStepText::dataTextToBytes(ui->lineEditData->text(), &problem);
    return problem.isEmpty() ? hexFieldsRefusal({ui->lineEditCheckResp}) : problem;
}

UDS_DATA FormCANUDSRequest::getUDSData()
{
    const UDS_DATA d = stepRequest(getPDU(), hexTextToBytes(ui->lineEditCheckResp->text()), ui->comboBoxAddrType,
                                   ui->comboBoxNoResp->currentIndex() == 1, ui->lineEditDescribe->text());
    return d;
}

QStringList FormCANUDSRequest::getSubServiceStrList() const
{
    return subServiceTexts(ui->comboBoxSubService);
}

QString FormCANUDSRequest::getSubServiceText() const
{
    return ui->comboBoxSubService->currentText();
}

QString FormCANUDSRequest::getDescribe() const
{
    return ui->lineEditDescribe->text();
}

FormCANUDSNormal::FormCANUDSNormal(const QString &service, const QStringList &subServices, int subServiceIndex,
                                   QWidget *parent)
    : FormCANUDSRequest(false, service, subServices, subServiceIndex, parent)
{
}

FormCANUDSNormal::FormCANUDSNormal(const UDS_BOOT_PARA &step, QWidget *parent)
    : FormCANUDSRequest(false, step, parent)
{
}

FormCANUDSLinkControl::FormCANUDSLinkControl(const QString &service, const QStringList &subServices,
                                             int subServiceIndex, QWidget *parent)
    : FormCANUDSRequest(true, service, subServices, subServiceIndex, parent)
{
}

FormCANUDSLinkControl::FormCANUDSLinkControl(const UDS_BOOT_PARA &step, QWidget *parent)
    : FormCANUDSRequest(true, step, parent)
{
}

int FormCANUDSLinkControl::getNewBaud() const
{
    return ui->spinBoxNewBaud->value();
}
