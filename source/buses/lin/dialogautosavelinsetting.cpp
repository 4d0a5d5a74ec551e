#include "dialogautosavelinsetting.h"

namespace {

DialogAutoSaveSetting::Options linOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{DialogAutoSaveLINSetting::tr("定时保存"), DialogAutoSaveLINSetting::tr("定量保存")};
    o.intervalLabel = DialogAutoSaveLINSetting::tr("定时保存时间：");
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".ldat"), QStringLiteral(".csv"), QStringLiteral(".asc"),
                              QStringLiteral(".txt"), QStringLiteral(".blf")};
    o.objectName = QStringLiteral("DialogAutoSaveLINSetting");
    o.size = QSize(583, 160);
    return o;
}

} // namespace

DialogAutoSaveLINSetting::DialogAutoSaveLINSetting(QWidget *parent) : DialogAutoSaveSetting(linOptions(), parent) {}
