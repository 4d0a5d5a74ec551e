#ifndef GBT27930TABLES_H
#define GBT27930TABLES_H

// The GB/T 27930 parameters the charging view shows: one row per parameter
// (message PGN, parameter SPN, description) in five stage tabs, the
// message abbreviations of the PGNs and the battery type texts.
//
// Tab 0 handshake (17 rows), 1 parameter configuration (14), 2 charging (30
// fixed rows, then 256 cell voltages of BMV, 128 temperatures of BMT and 16
// reserved fields of BSP: 430 rows), 3 charge end (8), 4 errors (16). The
// PGNs are those of GB/T 27930 with the destination byte cleared (CHM is
// 9728). Descriptions are Chinese source texts, shown translated.

#include <QHash>
#include <QList>
#include <QString>

#include <stdint.h>

struct GBT27930_SPN_ITEM {
    uint32_t PGN = 0;
    uint32_t SPN = 0;
    QString Description;          // the Chinese description
    const char *source = nullptr; // its source text in "FormGBT27930"
    int number = 0;               // the %1 of a numbered description
};

namespace Gbt27930 {

constexpr int kTabCount = 5;
enum Tab { Handshake = 0, ParaConfig = 1, Charging = 2, ChargeEnd = 3, Error = 4 };

// The five row lists, in tab order. Built once; every view sees the same.
const QList<GBT27930_SPN_ITEM> *spnRowLists();

// The row's description in the interface language.
QString descriptionText(const GBT27930_SPN_ITEM &item);

// Index of the first row of list with that PGN and SPN; -1 when none.
int findSpnRow(const QList<GBT27930_SPN_ITEM> &list, uint32_t pgn, uint32_t spn);

// Message abbreviation of a PGN ("CHM" for 9728); empty for another PGN.
QString pgnName(uint32_t pgn);
// "PGN%1 (%2)": the PGN in decimal and its abbreviation.
QString pgnCellText(uint32_t pgn);

// Text of a battery type code (SPN 2566), translated in the context
// "FormGBT27930": 1..8 the chemistries, 9..254 "未知电池类型", 255 "其他电池";
// empty for 0.
QString batteryTypeText(uint8_t code);

} // namespace Gbt27930

#endif // GBT27930TABLES_H
