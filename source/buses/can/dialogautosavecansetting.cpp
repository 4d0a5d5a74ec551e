#include "dialogautosavecansetting.h"

namespace {

DialogAutoSaveSetting::Options canOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{DialogAutoSaveCANSetting::tr("定时保存"), DialogAutoSaveCANSetting::tr("定量保存"),
                              DialogAutoSaveCANSetting::tr("定时抽样保存")};
    o.fileTypes = QStringList{QStringLiteral(".cdat"), QStringLiteral(".csv"), QStringLiteral(".asc"),
                              QStringLiteral(".txt"), QStringLiteral(".blf")};
    o.objectName = QStringLiteral("DialogAutoSaveCANSetting");
    o.size = QSize(600, 173);
    return o;
}

} // namespace

DialogAutoSaveCANSetting::DialogAutoSaveCANSetting(QWidget *parent) : DialogAutoSaveSetting(canOptions(), parent) {}
