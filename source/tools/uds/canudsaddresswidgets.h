#ifndef CANUDSADDRESSWIDGETS_H
#define CANUDSADDRESSWIDGETS_H

// The addressing widgets that the flash executor and its settings dialog
// both show: the three identifiers, the frame kind (CAN, CAN FD, CAN FD with
// bit-rate switch), the single-frame length ("8" .. "64", adaptive last) and
// the extended-identifier box, and how a CAN_UDSSetting maps onto them.

#include "canudssetting.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

struct CanUdsAddressWidgets
{
    QSpinBox *phy = nullptr;
    QSpinBox *func = nullptr;
    QSpinBox *resp = nullptr;
    QComboBox *canType = nullptr;
    QComboBox *dataLen = nullptr;
    QCheckBox *extId = nullptr;

    // Record to widgets: identifier range by bit 0 of ReqMsgType, the
    // extended box, the frame kind (bits 1 and 2), the identifiers, the frame
    // length (first entry and disabled for CAN; adaptive for bit 7, else
    // ReqMaxDLC when it is an entry).
    void show(const CAN_UDSSetting &setting) const;
    // Widgets to record: the identifiers, ReqMsgType (kind 0/2/6, +1 for
    // extended, bit 7 for adaptive) and ReqMaxDLC (8 when adaptive).
    void collect(CAN_UDSSetting *setting) const;
    // Another frame kind chosen (its index: 0 CAN, 1 CAN FD, 2 CAN FD with
    // bit-rate switch): CAN forces the length "8" and disables it; any
    // other kind enables it.
    void canTypeChanged(int kind) const;
    // Extended identifiers on or off: the identifier maximum becomes
    // 0x1FFFFFFF or 0x7FF (a larger value is cut to it).
    void extIdClicked(bool checked) const;
};

#endif // CANUDSADDRESSWIDGETS_H
