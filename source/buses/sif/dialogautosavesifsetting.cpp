/*
 * Sets up the shared auto-save dialog for SIF, with a save interval or amount from 1 to 100000
 * that starts at 10.
 */
#include "dialogautosavesifsetting.h"

namespace {

// The class's tr() is named explicitly because a free function has none of its own.
DialogAutoSaveSetting::Options sifOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{DialogAutoSaveSifSetting::tr("定时保存"), DialogAutoSaveSifSetting::tr("定量保存")};
    o.intervalMin = 1;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt")};
    o.objectName = QStringLiteral("DialogAutoSaveSifSetting");
    o.size = QSize(583, 160);
    return o;
}

} // namespace

DialogAutoSaveSifSetting::DialogAutoSaveSifSetting(QWidget *parent) : DialogAutoSaveSetting(sifOptions(), parent) {}
