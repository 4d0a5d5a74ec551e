#include "dialoglinmsgsoftfilter.h"
#include "logfile.h"
#include "ui_dialoglinmsgsoftfilter.h"

#include "filtertext.h"
#include "prompter.h"

#include <QDebug>

namespace {
const uint MaxLINId = 0x3F;
const int MaxDataBytes = 8;

QVector<uint> toValues(const QByteArray &bytes)
{
    QVector<uint> v;
    for (char c : bytes)
        v.append(uchar(c));
    return v;
}

QByteArray toBytes(const QVector<uint> &values)
{
    QByteArray b;
    for (uint v : values)
        b.append(char(v));
    return b;
}
} // namespace

DialogLINMsgSoftFilter::DialogLINMsgSoftFilter(LIN_FILTER_SETTING setting, QWidget *parent)
    : QDialog(parent)
    , FilterSetting(std::move(setting))
    , ui(new Ui::DialogLINMsgSoftFilter)
{
    ui->setupUi(this);
    setWindowTitle(tr("数据过滤"));
    ui->comboBoxFilterType->setCurrentIndex(qMin<int>(FilterSetting.FilterType, 1));
    ui->lineEditData->setText(FilterText::hexListText(toValues(FilterSetting.DataPattern.left(MaxDataBytes)), 2));
    if (FilterSetting.IDType != 0) {
        ui->spinBoxMinID->setValue(FilterSetting.MinID);
        ui->spinBoxMaxID->setValue(qMax(FilterSetting.MinID, FilterSetting.MaxID));
        showIDRows(false);
    } else {
        ui->lineEditIDList->setText(FilterText::hexListText(toValues(FilterSetting.IDList), 0));
        showIDRows(true);
    }
    ui->comboBoxDLC->setCurrentIndex(FilterSetting.DLC > 8 ? 9 : FilterSetting.DLC);
    ui->comboBoxType->addItems({tr("错误帧"), tr("主机写"), tr("主机读"), tr("从机写"), tr("从机读"), tr("同步间隔"),
                                tr("不比对")});
    ui->comboBoxType->setCurrentIndex(FilterSetting.FrameType > 5 ? 6 : FilterSetting.FrameType);
    ui->comboBoxIDType->setCurrentIndex(FilterSetting.IDType != 0 ? 1 : 0);
}

DialogLINMsgSoftFilter::~DialogLINMsgSoftFilter()
{
    delete ui;
}

void DialogLINMsgSoftFilter::showIDRows(bool listMode)
{
    FilterText::showIdRows(ui, listMode);
}

void DialogLINMsgSoftFilter::on_comboBoxIDType_currentIndexChanged(int index)
{
    showIDRows(index == 0);
}

void DialogLINMsgSoftFilter::on_spinBoxMinID_valueChanged(int arg1)
{
    ui->spinBoxMaxID->setMinimum(arg1);
}

void DialogLINMsgSoftFilter::on_spinBoxMaxID_valueChanged(int arg1)
{
    ui->spinBoxMinID->setMaximum(arg1);
}

void DialogLINMsgSoftFilter::on_buttonBox_accepted()
{
    // Both text fields first: a refused entry leaves the record as it was
    // and the dialog open.
    const quint8 idType = quint8(ui->comboBoxIDType->currentIndex());
    QVector<uint> ids;
    QString bad;
    if (idType == 0 && !FilterText::parseHexList(ui->lineEditIDList->text(), MaxLINId, -1, ids, bad)) {
        qCWarning(logWindow) << "LIN soft filter: refused ID list part" << bad;
        Prompter::warning(this, tr("警告"), tr("ID列表中的“%1”不是有效的16进制帧ID(0~3F)，请重新填写").arg(bad));
        ui->lineEditIDList->setFocus();
        return;
    }
    QVector<uint> data;
    if (!FilterText::parseHexList(ui->lineEditData->text(), 0xFF, MaxDataBytes, data, bad)) {
        qCWarning(logWindow) << "LIN soft filter: refused data pattern" << ui->lineEditData->text();
        Prompter::warning(this, tr("警告"), tr("数据值“%1”无效，请填写最多8个16进制字节(00~FF)，用空格隔开").arg(bad));
        ui->lineEditData->setFocus();
        return;
    }

    FilterSetting.FilterType = ui->comboBoxFilterType->currentIndex() == 1 ? 1 : 0;
    FilterSetting.IDType = idType;
    if (idType != 0) {
        FilterSetting.MinID = quint8(ui->spinBoxMinID->value());
        FilterSetting.MaxID = quint8(ui->spinBoxMaxID->value());
        FilterSetting.IDList.clear();
        for (int id = FilterSetting.MinID; id <= FilterSetting.MaxID; ++id)
            FilterSetting.IDList.append(char(id));
    } else {
        FilterSetting.IDList = toBytes(ids);
    }
    const int dlc = ui->comboBoxDLC->currentIndex();
    FilterSetting.DLC = dlc >= 0 && dlc <= 8 ? quint8(dlc) : 255;
    const int type = ui->comboBoxType->currentIndex();
    FilterSetting.FrameType = type >= 0 && type < 6 ? quint8(type) : 255;
    FilterSetting.DataPattern = toBytes(data);
    accept();
}

void DialogLINMsgSoftFilter::on_buttonBox_rejected()
{
    // The form's rejected() -> reject() connection closes the dialog.
}
