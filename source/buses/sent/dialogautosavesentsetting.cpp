#include "dialogautosavesentsetting.h"

namespace {

DialogAutoSaveSetting::Options sentOptions()
{
    DialogAutoSaveSetting::Options o;
    o.saveModes = QStringList{DialogAutoSaveSENTSetting::tr("定时保存"), DialogAutoSaveSENTSetting::tr("定量保存")};
    o.intervalMin = 10;
    o.intervalMax = 100000;
    o.intervalValue = 10;
    o.fileTypes = QStringList{QStringLiteral(".csv"), QStringLiteral(".txt")};
    o.objectName = QStringLiteral("DialogAutoSaveLINSetting");
    o.size = QSize(583, 160);
    return o;
}

} // namespace

DialogAutoSaveSENTSetting::DialogAutoSaveSENTSetting(QWidget *parent) : DialogAutoSaveSetting(sentOptions(), parent) {}
