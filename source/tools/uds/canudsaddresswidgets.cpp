#include "canudsaddresswidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {

const int kAdaptiveIndex = 8; // the last entry of the length box

} // namespace

void CanUdsAddressWidgets::extIdClicked(bool checked) const
{
    const int maximum = checked ? 0x1FFFFFFF : 0x7FF;
    for (QSpinBox *box : {phy, func, resp})
        box->setMaximum(maximum);
}

void CanUdsAddressWidgets::canTypeChanged(int kind) const
{
    if (kind == 0) {
        dataLen->setCurrentIndex(0);
        dataLen->setEnabled(false);
    } else {
        dataLen->setEnabled(true);
    }
}

void CanUdsAddressWidgets::show(const CAN_UDSSetting &s) const
{
    const bool ext = s.ReqMsgType & 0x01;
    extIdClicked(ext);
    extId->setChecked(ext);
    const bool fd = s.ReqMsgType & 0x02;
    const bool brs = s.ReqMsgType & 0x04;
    canType->setCurrentIndex(fd && brs ? 2 : fd ? 1 : 0);
    phy->setValue(int(s.PhyAddr));
    func->setValue(int(s.FuncAddr));
    resp->setValue(int(s.RespAddr));
    if (canType->currentIndex() == 0) {
        dataLen->setCurrentIndex(0);
        dataLen->setEnabled(false);
    }
    if (s.ReqMsgType & 0x80) {
        dataLen->setCurrentIndex(kAdaptiveIndex);
    } else {
        const int at = dataLen->findText(QString::number(s.ReqMaxDLC));
        if (at >= 0 && at != kAdaptiveIndex)
            dataLen->setCurrentIndex(at);
    }
}

void CanUdsAddressWidgets::collect(CAN_UDSSetting *s) const
{
    s->FuncAddr = uint32_t(func->value());
    s->PhyAddr = uint32_t(phy->value());
    s->RespAddr = uint32_t(resp->value());
    const int kind = canType->currentIndex();
    s->ReqMsgType = uint8_t(kind == 2 ? 6 : kind == 1 ? 2 : 0);
    if (extId->isChecked())
        s->ReqMsgType |= 0x01;
    if (dataLen->currentIndex() == kAdaptiveIndex) {
        s->ReqMaxDLC = 8;
        s->ReqMsgType |= 0x80;
    } else {
        s->ReqMaxDLC = uint8_t(dataLen->currentData().toInt());
    }
}
