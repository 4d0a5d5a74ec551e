#include "dialogudssetting.h"
#include "logfile.h"
#include "ui_dialogudssetting.h"

#include "hexfield.h"
#include "prompter.h"
#include "seedkey.h"
#include "seedkeyprompt.h"

#include <QDebug>
#include <QPushButton>

namespace {

constexpr int kCanFdBrsItem = 2;
// The data of the "自适应" length entry; the others carry their byte count.
constexpr int kAdaptiveLength = 0;

} // namespace

DialogUDSSetting::DialogUDSSetting(const CAN_UDSSetting &setting, QWidget *parent)
    : QDialog(parent)
    , UDSAddrSetting(setting)
    , ui(new Ui::DialogUDSSetting)
{
    ui->setupUi(this);
    const CAN_UDSSetting &s = UDSAddrSetting;

    // 1. Single-frame length.
    for (int bytes : {8, 12, 16, 20, 24, 32, 48, 64})
        ui->comboBoxDataLen->addItem(QString::number(bytes), bytes);
    ui->comboBoxDataLen->addItem(tr("自适应"), kAdaptiveLength);
    const int lenItem = ui->comboBoxDataLen->findData((s.ReqMsgType & 0x80) ? kAdaptiveLength : int(s.ReqMaxDLC));
    if (lenItem >= 0)
        ui->comboBoxDataLen->setCurrentIndex(lenItem);
    // 2. Identifier length, and the identifier boxes' maxima before their values.
    const bool ext = s.ReqMsgType & 0x01;
    ui->comboBoxMsgType->setCurrentIndex(ext ? 1 : 0);
    setIdentifierMaximum(ext ? 0x1FFFFFFFu : 0x7FFu);
    // 3. Frame format: bits 1-2; 2 and 3 both mean CAN FD with bit-rate switch.
    const int kind = (s.ReqMsgType >> 1) & 0x03;
    ui->comboBoxCANType->setCurrentIndex(kind >= 2 ? kCanFdBrsItem : kind);
    // 4. Classic CAN always sends 8-byte frames.
    if (ui->comboBoxCANType->currentIndex() == 0) {
        ui->comboBoxDataLen->setCurrentIndex(ui->comboBoxDataLen->findData(8));
        ui->comboBoxDataLen->setEnabled(false);
    }
    // 5. Addressing.
    ui->comboBoxAddrFormats->setCurrentIndex(s.AddrFormats ? 1 : 0);
    ui->spinBoxTagAddr->setValue(s.AddrExt);
    ui->spinBoxTagAddr->setEnabled(s.AddrFormats != 0);
    // 6. Key library, options, time-out.
    ui->lineEditSecureUnlockDll->setText(s.DllFileSetting);
    ui->lineEditSeedEx->setText(s.SeedEx);
    ui->spinBoxResTimeout->setValue(int(qMin<uint32_t>(s.TimeOutMs, uint32_t(ui->spinBoxResTimeout->maximum()))));
    // 7. Tester present.
    ui->comboBoxTesterPresentAddrType->setCurrentIndex(s.TesterPresentAddrType ? 1 : 0);
    ui->spinBoxTesterPresentTimeMs->setValue(s.TesterPresentTimeMs);
    ui->checkBoxTesterPresentNoResp->setChecked(s.TesterPresentNoResp);
    ui->checkBoxTesterPresentState->setChecked(s.TesterPresentEnabled);
    ui->lineEditTesterPresentPDU->setText(bytesToHex(s.TesterPresentPara));
    // 8. ISO-TP.
    ui->spinBoxUDSStMin->setValue(s.UDSSTmin);
    ui->spinBoxUDSBlockSize->setValue(s.UDSBlockSize);
    ui->spinBoxUDSFillByte->setValue(s.UDSFillByte);
    ui->spinBoxUDSN_Bs->setValue(int(qMin<uint32_t>(s.UDSN_Bs, 100000)));
    ui->spinBoxUDSN_Cr->setValue(int(qMin<uint32_t>(s.UDSN_Cr, 100000)));
    ui->spinBoxUDSN_As->setValue(int(qMin<uint32_t>(s.UDSN_As, 100000)));
    ui->spinBoxUDSN_Ar->setValue(int(qMin<uint32_t>(s.UDSN_Ar, 100000)));
    // 9. Identifiers last, so that a 29-bit value is not cut to 11 bits.
    ui->spinBoxFunctionAddress->setValue(int(qMin<uint32_t>(s.FuncAddr, 0x1FFFFFFFu)));
    ui->spinBoxPhysicalAddress->setValue(int(qMin<uint32_t>(s.PhyAddr, 0x1FFFFFFFu)));
    ui->spinBoxResponseAddress->setValue(int(qMin<uint32_t>(s.RespAddr, 0x1FFFFFFFu)));
}

DialogUDSSetting::~DialogUDSSetting()
{
    delete ui;
}

void DialogUDSSetting::setIdentifierMaximum(uint32_t maximum)
{
    for (QSpinBox *box : {ui->spinBoxFunctionAddress, ui->spinBoxPhysicalAddress, ui->spinBoxResponseAddress})
        box->setMaximum(int(maximum));
}

void DialogUDSSetting::on_comboBoxCANType_currentIndexChanged(int index)
{
    if (index == 0) { // classic CAN
        ui->comboBoxDataLen->setCurrentIndex(ui->comboBoxDataLen->findData(8));
        ui->comboBoxDataLen->setEnabled(false);
    } else {
        ui->comboBoxDataLen->setEnabled(true);
    }
}

void DialogUDSSetting::on_comboBoxMsgType_currentIndexChanged(int index)
{
    setIdentifierMaximum(index != 0 ? 0x1FFFFFFFu : 0x7FFu);
}

void DialogUDSSetting::on_comboBoxAddrFormats_currentIndexChanged(int index)
{
    ui->spinBoxTagAddr->setEnabled(index != 0);
}

void DialogUDSSetting::on_buttonBox_accepted()
{
    // A tester-present PDU that is no hex bytes is refused, with the part
    // and its place, before it is kept.
    const QString refusal = HexField::refusal(ui->lineEditTesterPresentPDU->text());
    if (!refusal.isEmpty()) {
        qCWarning(logWindow).noquote() << "CAN UDS settings refused:" << refusal;
        Prompter::warning(this, tr("警告"), refusal);
        return;
    }
    CAN_UDSSetting &s = UDSAddrSetting;
    const int i = ui->comboBoxCANType->currentIndex();
    const int e = ui->comboBoxMsgType->currentIndex() != 0 ? 1 : 0;
    uint8_t flags = uint8_t(i == kCanFdBrsItem ? 6 + e : 2 * i + e);
    const int length = ui->comboBoxDataLen->currentData().toInt();
    if (length == kAdaptiveLength) {
        s.ReqMaxDLC = 8;
        flags |= 0x80;
    } else {
        s.ReqMaxDLC = uint8_t(length);
    }
    s.ResMaxDLC = 8;
    s.ReqMsgType = flags;
    s.ResMsgType = flags;
    s.SeedEx = ui->lineEditSeedEx->text();
    s.DllFileSetting = ui->lineEditSecureUnlockDll->text();
    s.TimeOutMs = uint32_t(ui->spinBoxResTimeout->value());
    s.FuncAddr = uint32_t(ui->spinBoxFunctionAddress->value());
    s.PhyAddr = uint32_t(ui->spinBoxPhysicalAddress->value());
    s.RespAddr = uint32_t(ui->spinBoxResponseAddress->value());
    s.AddrFormats = uint8_t(ui->comboBoxAddrFormats->currentIndex());
    s.AddrExt = uint8_t(ui->spinBoxTagAddr->value());
    s.TesterPresentEnabled = ui->checkBoxTesterPresentState->isChecked();
    s.TesterPresentAddrType = uint8_t(ui->comboBoxTesterPresentAddrType->currentIndex());
    s.TesterPresentNoResp = ui->checkBoxTesterPresentNoResp->isChecked();
    s.TesterPresentTimeMs = ui->spinBoxTesterPresentTimeMs->value();
    s.TesterPresentPara = hexTextToBytes(ui->lineEditTesterPresentPDU->text());
    s.UDSSTmin = uint8_t(ui->spinBoxUDSStMin->value());
    s.UDSBlockSize = uint8_t(ui->spinBoxUDSBlockSize->value());
    s.UDSFillByte = uint8_t(ui->spinBoxUDSFillByte->value());
    s.UDSN_Bs = uint32_t(ui->spinBoxUDSN_Bs->value());
    s.UDSN_Cr = uint32_t(ui->spinBoxUDSN_Cr->value());
    s.UDSN_As = uint32_t(ui->spinBoxUDSN_As->value());
    s.UDSN_Ar = uint32_t(ui->spinBoxUDSN_Ar->value());
    accept();
}

void DialogUDSSetting::on_buttonBox_rejected()
{
    reject();
}

bool DialogUDSSetting::getGenerateKeyExFunc(const QString &path)
{
    return SeedKey::hasExport(path, "GenerateKeyEx") || SeedKey::hasExport(path, "ZEVKey");
}

bool DialogUDSSetting::getGenerateKeyExOptFunc(const QString &path)
{
    return SeedKey::hasExport(path, "GenerateKeyExOpt");
}

void DialogUDSSetting::on_toolButtonOpenFile_clicked()
{
    const QString path = SeedKeyPrompt::chooseLibrary(this);
    if (!path.isEmpty())
        ui->lineEditSecureUnlockDll->setText(path);
}
