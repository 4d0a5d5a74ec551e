#include "formcanudssecureaccess.h"
#include "logfile.h"
#include "ui_formcanudssecureaccess.h"

#include "canudssetting.h"
#include "filedialogex.h"
#include "prompter.h"
#include "seedkey.h"
#include "stepformhelpers.h"
#include "udssteptext.h"

#include <QDebug>

FormCANUDSSecureAccess::FormCANUDSSecureAccess(const QString &service, const QStringList &subServices,
                                               int subServiceIndex, QWidget *parent)
    : QWidget(parent), ui(new Ui::FormCANUDSSecureAccess)
{
    ui->setupUi(this);
    m_serviceId = UdsStepText::serviceId(service);
    ui->spinBoxServiceID->setValue(m_serviceId);
    ui->spinBoxServiceID->setReadOnly(true);
    ui->lineEditDescribe->setText(UdsStepText::serviceName(service));
    ui->comboBoxSubService->clear();
    ui->comboBoxSubService->addItems(subServices);
    ui->comboBoxSubService->setCurrentIndex(subServiceIndex);
    ui->comboBoxSubService->setEditable(true);
    on_comboBoxSubService_currentTextChanged(ui->comboBoxSubService->currentText());
    ui->lineEditCheckResp->setText(
        QStringLiteral("%1").arg(uint8_t(m_serviceId + 0x40), 2, 16, QLatin1Char('0')).toUpper());
    fillLevels();
}

FormCANUDSSecureAccess::FormCANUDSSecureAccess(const UDS_BOOT_PARA &step, QWidget *parent)
    : QWidget(parent), ui(new Ui::FormCANUDSSecureAccess)
{
    ui->setupUi(this);
    const UDS_DATA &d = step.UDSData;
    m_serviceId = step.ServiceID;
    ui->spinBoxServiceID->setValue(m_serviceId);
    ui->spinBoxServiceID->setReadOnly(true);
    ui->lineEditDescribe->setText(d.Name);
    ui->comboBoxSubService->clear();
    ui->comboBoxSubService->addItems(step.SubServiceList);
    const int at = step.SubServiceList.indexOf(step.SubService);
    if (at >= 0)
        ui->comboBoxSubService->setCurrentIndex(at);
    ui->comboBoxSubService->setEditable(true);
    on_comboBoxSubService_currentTextChanged(ui->comboBoxSubService->currentText());
    ui->comboBoxNoResp->setCurrentIndex(d.SuppressResp ? 1 : 0);
    ui->comboBoxAddrType->setCurrentIndex(d.AddrType ? 1 : 0);
    ui->lineEditUnlockDllFile->setText(step.GenerateKeyFile);
    ui->lineEditExSeed->setText(step.ExSeed);
    ui->lineEditCheckResp->setText(UdsStepText::byteListText(d.CheckData));
    fillLevels();
}

FormCANUDSSecureAccess::~FormCANUDSSecureAccess()
{
    delete ui;
}

void FormCANUDSSecureAccess::fillLevels()
{
    m_securityLevel = 0;
    QStringList levels;
    for (int i = 0; i <= 36; ++i)
        levels << QStringLiteral("0x") + QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toUpper();
    ui->comboBoxSecurityLevel->clear();
    ui->comboBoxSecurityLevel->addItems(levels);
    ui->comboBoxSecurityLevel->setCurrentIndex(0);
    m_securityLevel = 0;
}

void FormCANUDSSecureAccess::on_comboBoxSubService_currentTextChanged(const QString &text)
{
    m_subService = UdsStepText::subServiceByte(text);
}

void FormCANUDSSecureAccess::on_comboBoxSecurityLevel_currentIndexChanged(int index)
{
    m_securityLevel = index;
}

QByteArray FormCANUDSSecureAccess::getPDU()
{
    m_pdu.clear();
    m_pdu.append(char(m_serviceId));
    const uint8_t s = m_subService;
    m_pdu.append(char(s <= 1 ? 0x01 : (s & 1) ? s : s - 1));
    qCDebug(logWindow).noquote() << "Security access request:" << UdsStepText::byteListText(m_pdu);
    m_securityLevel = ui->comboBoxSecurityLevel->currentIndex();
    return m_pdu;
}

QString FormCANUDSSecureAccess::hexRefusal() const
{
    // A sub-function that does not read is refused, never sent as 0.
    QString problem;
    if (ui->comboBoxSubService->isEnabled())
        UdsStepText::subServiceByte(ui->comboBoxSubService->currentText(), &problem);
    return problem.isEmpty() ? hexFieldsRefusal({ui->lineEditCheckResp}) : problem;
}

UDS_DATA FormCANUDSSecureAccess::getUDSData()
{
    const UDS_DATA d = stepRequest(getPDU(), hexTextToBytes(ui->lineEditCheckResp->text()), ui->comboBoxAddrType,
                                   ui->comboBoxNoResp->currentIndex() == 1, ui->lineEditDescribe->text());
    m_securityLevel = ui->comboBoxSecurityLevel->currentIndex();
    return d;
}

QStringList FormCANUDSSecureAccess::getSubServiceStrList() const
{
    return subServiceTexts(ui->comboBoxSubService);
}

QString FormCANUDSSecureAccess::getSubServiceText() const
{
    return ui->comboBoxSubService->currentText();
}

QString FormCANUDSSecureAccess::getUnlockDllFile() const
{
    return ui->lineEditUnlockDllFile->text();
}

QString FormCANUDSSecureAccess::getExSeed()
{
    m_exSeed = ui->lineEditExSeed->text();
    m_securityLevel = ui->comboBoxSecurityLevel->currentIndex();
    return m_exSeed;
}

int FormCANUDSSecureAccess::getSecurityLevel() const
{
    return m_securityLevel;
}

void FormCANUDSSecureAccess::setSecurityLevel(int level)
{
    m_securityLevel = level;
    ui->comboBoxSecurityLevel->setCurrentIndex(level >= 0 && level < ui->comboBoxSecurityLevel->count() ? level : -1);
}

QString FormCANUDSSecureAccess::getDescribe() const
{
    return ui->lineEditDescribe->text();
}

QString FormCANUDSSecureAccess::getFileLabel() const
{
    UDS_BOOT_PARA step;
    step.ServiceID = UdsStep::Security;
    step.GenerateKeyFile = ui->lineEditUnlockDllFile->text();
    return UdsStepText::parameterText(step, true);
}

bool FormCANUDSSecureAccess::getGenerateKeyExFunc(const QString &path)
{
    if (SeedKey::hasExport(path, "GenerateKeyEx") || SeedKey::hasExport(path, "ZEVKey"))
        return true;
    qCDebug(logWindow).noquote() << "resolve GenerateKeyEx error " << path;
    return false;
}

bool FormCANUDSSecureAccess::getGenerateKeyExOptFunc(const QString &path)
{
    if (SeedKey::hasExport(path, "GenerateKeyExOpt"))
        return true;
    qCDebug(logWindow).noquote() << "resolve GenerateKeyExOpt error";
    return false;
}

void FormCANUDSSecureAccess::on_toolButtonOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(),
                        QStringLiteral("Seed-to-key library (*.so *.dll);;All Files (*)"));
    const QString path = dialog.getOpenFileName();
    if (path.isEmpty())
        return;
    // Choosing the library is the user's consent to load it: it is loaded
    // here to look at its exports.
    SeedKey::approve(path);
    if (getGenerateKeyExFunc(path) || getGenerateKeyExOptFunc(path)) {
        ui->lineEditUnlockDllFile->setText(path);
        return;
    }
    Prompter::warning(this, tr("警告"),
                      tr("获取库加密函数失败！要求函数原型为：") + QLatin1Char('\n')
                          + tr("int GenerateKeyEx(const unsigned char* ipSeedArray,unsigned int iSeedArraySize,"
                               "const unsigned int iSecurityLevel,const char* ipVariant,unsigned char* iopKeyArray, "
                               "unsigned int iMaxKeyArraySize,unsigned int& oActualKeyArraySize);"));
}
