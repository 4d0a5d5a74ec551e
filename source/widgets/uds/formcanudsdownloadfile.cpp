#include "formcanudsdownloadfile.h"
#include "logfile.h"
#include "ui_formcanudsdownloadfile.h"

#include "canudssetting.h"
#include "dialogcrcsetting.h"
#include "dialoggetstartaddr.h"
#include "filedialogex.h"
#include "imagefile.h"
#include "prompter.h"
#include "stepformhelpers.h"
#include "udssteptext.h"
#include "itemvalues.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>

FormCANUDSDownloadFile::FormCANUDSDownloadFile(const QString &service, const QStringList &subServices,
                                               int subServiceIndex, QWidget *parent)
    : QWidget(parent), ui(new Ui::FormCANUDSDownloadFile)
{
    setUpForm();
    fillCrcModels(QStringLiteral("CRC32"));
    m_serviceId = UdsStepText::serviceId(service);
    ui->spinBoxServiceID->setValue(m_serviceId);
    ui->lineEditDescribe->setText(UdsStepText::serviceName(service));
    ui->comboBoxSubService->clear();
    ui->comboBoxSubService->addItems(subServices);
    ui->comboBoxSubService->setCurrentIndex(subServiceIndex);
    ui->comboBoxSubService->setEditable(true);
    on_comboBoxSubService_currentTextChanged(ui->comboBoxSubService->currentText());
    ui->lineEditExitTranPara->hide();
    on_comboBoxErase_currentTextChanged();
    ui->lineEditEraseCheckResp->clear();
    ui->lineEditCRCCheckResp->setText(QStringLiteral("71"));
}

FormCANUDSDownloadFile::FormCANUDSDownloadFile(const UDS_BOOT_PARA &step, QWidget *parent)
    : QWidget(parent), ui(new Ui::FormCANUDSDownloadFile)
{
    const UDSTxFilePara &t = step.TxFilePara;
    setUpForm();
    fillCrcModels(t.Crc.name);
    m_crc = t.Crc;
    m_serviceId = step.ServiceID;
    ui->spinBoxServiceID->setValue(m_serviceId);
    ui->lineEditDescribe->setText(step.UDSData.Name);
    ui->comboBoxSubService->clear();
    if (step.SubServiceList.contains(step.SubService))
        ui->comboBoxSubService->addItems(step.SubServiceList);
    else
        ui->comboBoxSubService->addItem(step.SubService);
    ui->comboBoxSubService->setCurrentText(step.SubService);
    ui->comboBoxSubService->setCurrentIndex(ui->comboBoxSubService->findText(step.SubService));
    ui->comboBoxSubService->setEditable(true);
    on_comboBoxSubService_currentTextChanged(ui->comboBoxSubService->currentText());

    ui->comboBoxNoResp->setCurrentIndex(step.UDSData.SuppressResp ? 1 : 0);
    ui->comboBoxAddrType->setCurrentIndex(step.UDSData.AddrType ? 1 : 0);
    ui->comboBoxErase->setCurrentIndex(t.EraseMode < 4 ? t.EraseMode : 0);
    on_comboBoxErase_currentTextChanged();
    ui->spinBoxBlockDelay->setValue(t.BlockDelay);
    ui->comboBoxAddrBytes->setCurrentIndex(int(t.AddrSize) - 1);
    ui->comboBoxDataLenBytes->setCurrentIndex(int(t.LenSize) - 1);
    const int memIndex = ui->comboBoxMemType->findText(QString::number(t.MemType));
    if (memIndex >= 0)
        ui->comboBoxMemType->setCurrentIndex(memIndex);

    ui->checkBoxCRCCheckType1->setChecked(t.CRCCheckEnable[0]);
    ui->spinBoxCRCSIDCheckType1->setValue(t.CRCParaType1.isEmpty() ? 0 : uchar(t.CRCParaType1.at(0)));
    if (t.CRCParaType1.size() < 2) {
        ui->comboBoxExitTranPara->setCurrentIndex(0);
        ui->lineEditExitTranPara->hide();
    } else {
        ui->lineEditExitTranPara->setText(UdsStepText::byteListText(t.CRCParaType1.mid(1)));
        ui->comboBoxExitTranPara->setCurrentIndex(1);
        ui->lineEditExitTranPara->show();
    }
    ui->checkBoxCRCCheckType2->setChecked(t.CRCCheckEnable[1]);
    if (!t.CRCParaType2.isEmpty()) {
        ui->spinBoxCRCSIDCheckType2->setValue(uchar(t.CRCParaType2.at(0)));
        ui->lineEditCRCCheckTpye2Para->setText(UdsStepText::byteListText(t.CRCParaType2.mid(1)));
    }
    ui->checkBoxCRCCheckType3->setChecked(t.CRCCheckEnable[2]);
    if (!t.CRCParaType3.isEmpty()) {
        ui->spinBoxCRCSIDCheckType3->setValue(uchar(t.CRCParaType3.at(0)));
        ui->lineEditCRCCheckTpye3Para->setText(UdsStepText::byteListText(t.CRCParaType3.mid(1)));
    }
    if (QFileInfo(t.AppFileName).isFile())
        ui->lineEditFileName->setText(t.AppFileName);
    ui->lineEditCRCCheckResp->setText(UdsStepText::byteListText(t.CRCResp));

    m_para = t;
    ShowFileInfo(m_para);
    for (int i = 0; i < m_blockBoxes.size() && i < UdsStep::MaxBlocks; ++i)
        m_blockBoxes[i]->setChecked(t.BlockEnable[size_t(i)]);

    if (t.EraseMode != 0) {
        if (!t.ErasePara.isEmpty()) {
            ui->spinBoxEraseSID->setValue(uchar(t.ErasePara.at(0)));
            ui->lineEditErasePara->setText(UdsStepText::byteListText(t.ErasePara.mid(1)));
        }
        ui->lineEditEraseCheckResp->setText(UdsStepText::byteListText(t.EraseResp));
    } else {
        ui->labelEraseType->setText(tr("无"));
        ui->lineEditEraseCheckResp->clear();
    }
    ui->spinBoxEraseTimeoutMs->setValue(t.EraseTimeoutMs);
}

FormCANUDSDownloadFile::~FormCANUDSDownloadFile()
{
    delete ui;
}

void FormCANUDSDownloadFile::setUpForm()
{
    ui->setupUi(this);
    for (QComboBox *box : {ui->comboBoxMemType, ui->comboBoxAddrBytes, ui->comboBoxDataLenBytes})
        ItemValues::keepNumbers(box);
    m_subService = 0;
    m_para.StartAddr = 0xFFFFFFFFu;
    ui->spinBoxServiceID->setReadOnly(true);
}

void FormCANUDSDownloadFile::fillCrcModels(const QString &name)
{
    m_filling = true;
    m_crcModels.clear();
    QStringList names;
    for (const CrcModel &m : crcModelTable()) {
        m_crcModels.append(m);
        names << m.name;
        if (m.name == name)
            m_crc = m;
    }
    ui->comboBoxCRCType->clear();
    ui->comboBoxCRCType->addItems(names);
    if (!names.contains(name))
        ui->comboBoxCRCType->addItem(name);
    ui->comboBoxCRCType->setCurrentText(name);
    m_filling = false;
}

QString FormCANUDSDownloadFile::positiveResponse(int sid)
{
    return QStringLiteral("%1").arg(sid + 0x40, 2, 16, QLatin1Char('0'));
}

void FormCANUDSDownloadFile::on_comboBoxSubService_currentTextChanged(const QString &text)
{
    m_subService = UdsStepText::subServiceByte(text);
}

void FormCANUDSDownloadFile::on_toolButtonOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(),
                        QStringLiteral("All Support Files(*.hex *.s19 *.bin);;Hex Files (*.hex);;"
                                       "Motorola format for EEPROM programming (*.s19);;Binary Files(*.bin);;"
                                       "All Files (*.*)"));
    const QString name = dialog.getOpenFileName();
    if (name.isEmpty())
        return;
    m_para.AppFileName = name;
    m_para.StartAddr = 0xFFFFFFFFu;
    ShowFileInfo(m_para);
}

void FormCANUDSDownloadFile::relist()
{
    if (m_filling)
        return;
    m_para.AppFileName = ui->lineEditFileName->text();
    ShowFileInfo(m_para);
}

void FormCANUDSDownloadFile::on_comboBoxCRCType_currentIndexChanged(int)
{
    relist();
}

void FormCANUDSDownloadFile::on_comboBoxMemType_currentIndexChanged(int)
{
    relist();
}

void FormCANUDSDownloadFile::clearBlockBoxes()
{
    for (QCheckBox *box : m_blockBoxes) {
        ui->verticalLayoutFileBlock->removeWidget(box);
        delete box;
    }
    m_blockBoxes.clear();
}

void FormCANUDSDownloadFile::ShowFileInfo(UDSTxFilePara &para)
{
    const ImageFile::Format format = ImageFile::formatOfPath(para.AppFileName);
    if (format == ImageFile::Format::Unknown)
        return;
    ui->lineEditFileName->setText(para.AppFileName);
    clearBlockBoxes();
    const int memType = ui->comboBoxMemType->currentData().toInt();
    const QFileInfo info(para.AppFileName);
    ImageFile::Result r;
    if (!info.isFile() || info.size() < 6) {
        r.error = ImageFile::Error::Unreadable;
    } else {
        uint32_t start = para.StartAddr;
        if (format == ImageFile::Format::Bin && start == 0xFFFFFFFFu) {
            DialogGetStartAddr ask(this);
            start = ask.exec() == QDialog::Accepted ? ask.startAddr : 0;
            para.StartAddr = start;
        }
        r = ImageFile::readImage(para.AppFileName, memType, start);
        if (format == ImageFile::Format::Hex)
            qCDebug(logWindow).noquote() << "Download file" << para.AppFileName << "read:" << info.size() << "bytes in" << r.blocks.size() << "blocks";
    }
    if (!r.ok()) {
        Prompter::warning(this, tr("警告"), tr("解析固件程序文件失败！") + QLatin1Char('\n') + ImageFile::errorText(r));
        return;
    }
    para.MemType = uint8_t(memType);
    for (int i = 0; i < r.blocks.size() && i < UdsStep::MaxBlocks; ++i) {
        const ImageFile::Block &b = r.blocks[i];
        auto *box = new QCheckBox(tr("%1.地址[0x%2],长度[%3]")
                                      .arg(i + 1)
                                      .arg(b.start, 8, 16, QLatin1Char('0'))
                                      .arg(b.data.size()));
        box->setChecked(para.BlockEnable[size_t(i)]);
        ui->verticalLayoutFileBlock->addWidget(box);
        m_blockBoxes.append(box);
    }
}

UDSTxFilePara FormCANUDSDownloadFile::getUDSTxFilePara()
{
    UDSTxFilePara &t = m_para;
    t.AppFileName = ui->lineEditFileName->text();
    t.BlockDelay = ui->spinBoxBlockDelay->value();
    t.AddrSize = uint8_t(ui->comboBoxAddrBytes->currentData().toInt());
    t.LenSize = uint8_t(ui->comboBoxDataLenBytes->currentData().toInt());
    t.EraseMode = uint8_t(std::max(ui->comboBoxErase->currentIndex(), 0));
    t.BlockEnable.fill(0);
    for (int i = 0; i < m_blockBoxes.size() && i < UdsStep::MaxBlocks; ++i) {
        t.BlockEnable[size_t(i)] = m_blockBoxes[i]->isChecked() ? 1 : 0;
    }
    t.Crc = m_crc;
    t.CRCCheckEnable = {uint8_t(ui->checkBoxCRCCheckType1->isChecked()), uint8_t(ui->checkBoxCRCCheckType2->isChecked()),
                        uint8_t(ui->checkBoxCRCCheckType3->isChecked())};
    t.CRCParaType1 = QByteArray(1, char(ui->spinBoxCRCSIDCheckType1->value()));
    if (ui->comboBoxExitTranPara->currentIndex() == 1)
        t.CRCParaType1 += hexTextToBytes(ui->lineEditExitTranPara->text());
    t.CRCParaType2 = QByteArray(1, char(ui->spinBoxCRCSIDCheckType2->value()))
                     + hexTextToBytes(ui->lineEditCRCCheckTpye2Para->text());
    t.CRCParaType3 = QByteArray(1, char(ui->spinBoxCRCSIDCheckType3->value()))
                     + hexTextToBytes(ui->lineEditCRCCheckTpye3Para->text());
    if (t.EraseMode == 0)
        t.ErasePara.clear();
    else
        t.ErasePara = QByteArray(1, char(ui->spinBoxEraseSID->value())) + hexTextToBytes(ui->lineEditErasePara->text());
    t.EraseResp = hexTextToBytes(ui->lineEditEraseCheckResp->text());
    t.CRCResp = hexTextToBytes(ui->lineEditCRCCheckResp->text());
    t.EraseTimeoutMs = ui->spinBoxEraseTimeoutMs->value();
    return t;
}

QByteArray FormCANUDSDownloadFile::getPDU()
{
    m_pdu.clear();
    m_pdu.append(char(0x34));
    m_pdu.append(char(m_subService));
    return m_pdu;
}

QString FormCANUDSDownloadFile::hexRefusal() const
{
    QList<QLineEdit *> fields;
    if (ui->comboBoxExitTranPara->currentIndex() == 1)
        fields << ui->lineEditExitTranPara;
    fields << ui->lineEditCRCCheckTpye2Para << ui->lineEditCRCCheckTpye3Para;
    if (std::max(ui->comboBoxErase->currentIndex(), 0) != 0)
        fields << ui->lineEditErasePara;
    fields << ui->lineEditEraseCheckResp << ui->lineEditCRCCheckResp;
    // A sub-function that does not read is refused, never sent as 0.
    QString problem;
    if (ui->comboBoxSubService->isEnabled())
        UdsStepText::subServiceByte(ui->comboBoxSubService->currentText(), &problem);
    return problem.isEmpty() ? hexFieldsRefusal(fields) : problem;
}

UDS_DATA FormCANUDSDownloadFile::getUDSData()
{
    const UDS_DATA d = stepRequest(getPDU(), QByteArray(), ui->comboBoxAddrType, false,
                                   ui->lineEditDescribe->text());
    return d;
}

QStringList FormCANUDSDownloadFile::getSubServiceStrList() const
{
    return subServiceTexts(ui->comboBoxSubService);
}

QString FormCANUDSDownloadFile::getSubServiceText() const
{
    return ui->comboBoxSubService->currentText();
}

QString FormCANUDSDownloadFile::getDescribe() const
{
    return ui->lineEditDescribe->text();
}

QString FormCANUDSDownloadFile::getFileLabel() const
{
    UDS_BOOT_PARA step;
    step.ServiceID = UdsStep::Download;
    step.TxFilePara.AppFileName = ui->lineEditFileName->text();
    return UdsStepText::parameterText(step, true);
}

void FormCANUDSDownloadFile::on_comboBoxErase_currentTextChanged()
{
    const int mode = ui->comboBoxErase->currentIndex();
    const bool show = mode > 0;
    for (int i = 0; i < ui->horizontalLayoutErasePara->count(); ++i) {
        if (QWidget *w = ui->horizontalLayoutErasePara->itemAt(i)->widget())
            w->setVisible(show);
    }
    // What follows the request's bytes, on its own row under them.
    ui->labelEraseType->setVisible(show);
    static const char *const labels[] = {QT_TR_NOOP("无"), QT_TR_NOOP("+块地址+块长度"),
                                         QT_TR_NOOP("+文件地址+总长度"), ""};
    ui->labelEraseType->setText(mode >= 0 && mode < 3 ? tr(labels[mode]) : QString());
    if (show)
        ui->lineEditEraseCheckResp->setText(positiveResponse(ui->spinBoxEraseSID->value()));
    else
        ui->lineEditEraseCheckResp->clear();
}

void FormCANUDSDownloadFile::on_checkBoxCRCCheckType1_clicked(bool checked)
{
    if (checked)
        ui->lineEditCRCCheckResp->setText(positiveResponse(ui->spinBoxCRCSIDCheckType1->value()));
}

void FormCANUDSDownloadFile::on_checkBoxCRCCheckType2_clicked(bool checked)
{
    if (!checked)
        return;
    ui->checkBoxCRCCheckType3->setChecked(false);
    ui->lineEditCRCCheckResp->setText(positiveResponse(ui->spinBoxCRCSIDCheckType2->value()));
}

void FormCANUDSDownloadFile::on_checkBoxCRCCheckType3_clicked(bool checked)
{
    if (!checked)
        return;
    ui->checkBoxCRCCheckType2->setChecked(false);
    ui->lineEditCRCCheckResp->setText(positiveResponse(ui->spinBoxCRCSIDCheckType3->value()));
}

void FormCANUDSDownloadFile::on_comboBoxExitTranPara_currentIndexChanged(int index)
{
    ui->lineEditExitTranPara->setVisible(index != 0);
}

void FormCANUDSDownloadFile::on_comboBoxCRCType_currentTextChanged(const QString &name)
{
    for (const CrcModel &m : m_crcModels) {
        if (m.name == name) {
            m_crc = m;
            return;
        }
    }
}

void FormCANUDSDownloadFile::on_toolButton_clicked()
{
    DialogCRCSetting dialog(m_crc, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_crc = dialog.CRCModel;
    if (ui->comboBoxCRCType->findText(m_crc.name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        ui->comboBoxCRCType->addItem(m_crc.name);
        m_crcModels.append(m_crc);
    }
    ui->comboBoxCRCType->setCurrentText(m_crc.name);
}
