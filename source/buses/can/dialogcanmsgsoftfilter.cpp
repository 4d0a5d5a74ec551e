#include "dialogcanmsgsoftfilter.h"
#include "logfile.h"
#include "ui_dialogcanmsgsoftfilter.h"

#include "filtertext.h"
#include "prompter.h"

#include <QDebug>

namespace {
const uint MaxCANId = 0x1FFFFFFF;
const int MaxDataBytes = 8;
} // namespace

const QVector<quint8> &DialogCANMsgSoftFilter::dlcTable()
{
    static const QVector<quint8> table{0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64, 255};
    return table;
}

bool DialogCANMsgSoftFilter::parseIDList(const QString &text, QVector<uint> &ids, QString &error)
{
    return FilterText::parseHexList(text, MaxCANId, -1, ids, error);
}

bool DialogCANMsgSoftFilter::parseDataList(const QString &text, QVector<uchar> &bytes, QString &error)
{
    QVector<uint> values;
    if (!FilterText::parseHexList(text, 0xFF, MaxDataBytes, values, error))
        return false;
    bytes.clear();
    for (uint v : qAsConst(values))
        bytes.append(uchar(v));
    return true;
}

DialogCANMsgSoftFilter::DialogCANMsgSoftFilter(CAN_FILTER_SETTING setting, QWidget *parent)
    : QDialog(parent), ui(new Ui::DialogCANMsgSoftFilter)
{
    ui->setupUi(this);
    setWindowTitle(tr("数据过滤"));
    filterSetting = setting;

    ui->comboBoxFilterType->setCurrentIndex(qMin<int>(filterSetting.FilterType, 1));

    ui->lineEditIDList->setText(FilterText::hexListText(filterSetting.IDList, 0));
    ui->lineEditDataList->setText(
        FilterText::hexListText(QVector<uint>(filterSetting.DataList.begin(), filterSetting.DataList.end()).mid(0, 64), 2));

    ui->comboBoxIDType->setCurrentIndex(filterSetting.IDType != 0 ? 1 : 0);
    const int minId = int(qMin<uint>(filterSetting.MinID, MaxCANId));
    const int maxId = int(qMin<uint>(filterSetting.MaxID, MaxCANId));
    ui->spinBoxMinID->setValue(minId);
    ui->spinBoxMaxID->setValue(qMax(minId, maxId));
    showIDRows(filterSetting.IDType == 0);

    const int last = ui->comboBoxDLC->count() - 1;
    int dlcIndex = last;
    if (filterSetting.DLC <= 64) {
        const int found = ui->comboBoxDLC->findText(QString::number(filterSetting.DLC));
        if (found >= 0)
            dlcIndex = found;
    }
    ui->comboBoxDLC->setCurrentIndex(dlcIndex);

    auto select = [](QComboBox *box, int value) { box->setCurrentIndex(qMin(value, box->count() - 1)); };
    select(ui->comboBoxDir, filterSetting.Dir);
    select(ui->comboBoxCANType, filterSetting.CANType);
    select(ui->comboBoxType, filterSetting.FrameType);
    select(ui->comboBoxFormat, filterSetting.Format);
}

DialogCANMsgSoftFilter::~DialogCANMsgSoftFilter()
{
    delete ui;
}

void DialogCANMsgSoftFilter::showIDRows(bool listMode)
{
    FilterText::showIdRows(ui, listMode);
}

void DialogCANMsgSoftFilter::on_comboBoxIDType_currentIndexChanged(int index)
{
    showIDRows(index == 0);
}

void DialogCANMsgSoftFilter::on_spinBoxMinID_valueChanged(int arg1)
{
    ui->spinBoxMaxID->setMinimum(arg1);
}

void DialogCANMsgSoftFilter::on_spinBoxMaxID_valueChanged(int arg1)
{
    ui->spinBoxMinID->setMaximum(arg1);
}

void DialogCANMsgSoftFilter::on_buttonBox_accepted()
{
    // Read the two text fields first: a refused entry leaves the record as
    // it was and the dialog open.
    const quint8 idType = quint8(ui->comboBoxIDType->currentIndex());
    QVector<uint> ids;
    QString bad;
    if (idType == 0 && !parseIDList(ui->lineEditIDList->text(), ids, bad)) {
        qCWarning(logWindow) << "soft filter: refused ID list part" << bad;
        Prompter::warning(this, tr("警告"),
                          tr("ID列表中的“%1”不是有效的16进制帧ID(0~1FFFFFFF)，请重新填写").arg(bad));
        ui->lineEditIDList->setFocus();
        return;
    }
    QVector<uchar> data;
    if (!parseDataList(ui->lineEditDataList->text(), data, bad)) {
        qCWarning(logWindow) << "soft filter: refused data pattern" << ui->lineEditDataList->text();
        Prompter::warning(this, tr("警告"),
                          tr("数据值“%1”无效，请填写最多8个16进制字节(00~FF)，用空格隔开").arg(bad));
        ui->lineEditDataList->setFocus();
        return;
    }

    filterSetting.FilterType = ui->comboBoxFilterType->currentIndex() == 1 ? 1 : 0;
    filterSetting.IDType = idType;
    if (idType != 0) {
        // The predicate tests the bounds; the range is not expanded into the
        // list (it can span 2^29 identifiers).
        filterSetting.IDList.clear();
        filterSetting.MinID = quint32(ui->spinBoxMinID->value());
        filterSetting.MaxID = quint32(ui->spinBoxMaxID->value());
    } else {
        filterSetting.IDList = ids;
    }
    const int dlcIndex = ui->comboBoxDLC->currentIndex();
    filterSetting.DLC = dlcIndex >= 0 && dlcIndex < dlcTable().size() ? dlcTable().at(dlcIndex) : 255;
    filterSetting.Dir = quint8(ui->comboBoxDir->currentIndex());
    filterSetting.CANType = quint8(ui->comboBoxCANType->currentIndex());
    filterSetting.FrameType = quint8(ui->comboBoxType->currentIndex());
    filterSetting.Format = quint8(ui->comboBoxFormat->currentIndex());
    filterSetting.DataList = data;
    accept();
}

void DialogCANMsgSoftFilter::on_buttonBox_rejected()
{
    // The form's rejected() -> reject() connection closes the dialog.
}
