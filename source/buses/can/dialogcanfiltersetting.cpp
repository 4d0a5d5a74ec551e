/*
 * Sets the receive filters of one CAN channel in two separate ways: ticked table rows are written
 * to the adapter as rules, and with no row ticked the typed ID list is stored in the channel's
 * record and sent out through DevStateChanged. The frame type, count and high bits boxes act on
 * each other in that order and end in updateIdRange, which shows the identifiers a new row would
 * cover. SelectedDev and SelectedChannel follow the channel box. ShownIds and ShownReject remember
 * what was last put in the form, so that on_DevStateChanged can tell a stored change from typing.
 */
#include "dialogcanfiltersetting.h"
#include "logfile.h"
#include "ui_dialogcanfiltersetting.h"

#include "channelboxrefill.h"
#include "fitcontents.h"
#include "prompter.h"
#include "toolchannelentries.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>

using CanFilterRules::Rule;

DialogCANFilterSetting::DialogCANFilterSetting(QList<DEV_STATE> list, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogCANFilterSetting)
    , DevStateList(std::move(list))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    for (QSpinBox *box : {ui->spinBoxIDHighBits, ui->spinBoxIDMin, ui->spinBoxIDMax}) {
        box->setRange(0, 0x1FFFFFFF);
        QFont f = box->font();
        f.setCapitalization(QFont::AllUppercase);
        box->setFont(f);
    }
    // The opening row covers every extended identifier.
    on_comboBoxFrameType_currentIndexChanged(ui->comboBoxFrameType->currentIndex());
    // The last entry is the largest count; making it current also runs the count handler, which
    // works out the range.
    ui->comboBoxIDNum->setCurrentIndex(ui->comboBoxIDNum->count() - 1);
    // The first channel becomes current through the box's handler.
    updateDevChannelList(DevStateList);

    ui->tableWidget->setColumnCount(6);
    ui->tableWidget->setHorizontalHeaderLabels({tr("选择"), tr("接收帧类型"), tr("接收帧ID高位"), tr("接收帧ID个数"),
                                                tr("接收帧ID最小值"), tr("接收帧ID最大值")});
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget->horizontalHeader()->setStretchLastSection(true);
    // Columns as wide as their titles and identifiers, in either language.
    FitContents::fitHeaderTitles(ui->tableWidget->horizontalHeader());
    for (int c = 2; c <= 5; ++c)
        FitContents::fitColumnTexts(ui->tableWidget, c, {QStringLiteral("0x1FFFFFFF")});
}

DialogCANFilterSetting::~DialogCANFilterSetting()
{
    delete ui;
}

bool DialogCANFilterSetting::extendedSelected() const
{
    return ui->comboBoxFrameType->currentIndex() == 1;
}

void DialogCANFilterSetting::on_comboBoxFrameType_currentIndexChanged(int)
{
    const bool extended = extendedSelected();
    ui->comboBoxIDNum->clear(); // the first item added becomes current and runs the count slot
    ui->comboBoxIDNum->addItems(CanFilterRules::countItems(extended));
    ui->spinBoxIDHighBits->setRange(0, extended ? 0x1FFFFFFF : 0x7FF);
    on_comboBoxIDNum_currentIndexChanged(ui->comboBoxIDNum->currentIndex());
}

void DialogCANFilterSetting::on_comboBoxIDNum_currentIndexChanged(int k)
{
    // Clearing the count box in the frame type handler reports -1 here, when there is no entry to
    // take a range from.
    if (k < 0)
        return;
    const bool extended = extendedSelected();
    ui->spinBoxIDHighBits->setRange(0, int(CanFilterRules::maxHigh(extended, k)));
    // Narrowing the range above reaches this through valueChanged only if the value had to be
    // clamped; the call covers a value that already fitted.
    updateIdRange();
    ui->labelIDHighBit->setText(tr("ID高%1位值(Hex)：").arg(CanFilterRules::highBits(extended, k)));
}

void DialogCANFilterSetting::on_spinBoxIDHighBits_valueChanged(int)
{
    updateIdRange();
}

// The range runs one way: updateIdRange sets the two ID boxes, and nothing is worked back from
// them to the high bits.
void DialogCANFilterSetting::on_spinBoxIDMin_valueChanged(int) {}
void DialogCANFilterSetting::on_spinBoxIDMax_valueChanged(int) {}

void DialogCANFilterSetting::updateIdRange()
{
    // Entry k of the count box is 2^k identifiers (CanFilterRules::countItems).
    const int k = ui->comboBoxIDNum->currentIndex();
    // Entry 3 gives 1u << 3 = 8 identifiers. With no entry n is 0, and the rule gets a count of 1
    // instead.
    const uint32_t n = k >= 0 ? 1u << k : 0;
    Rule r;
    r.extended = extendedSelected();
    r.high = uint32_t(ui->spinBoxIDHighBits->value());
    r.count = n ? n : 1;
    ui->spinBoxIDMin->setValue(int(CanFilterRules::lowestId(r)));
    ui->spinBoxIDMax->setValue(int(CanFilterRules::highestId(r)));
}

// True means the same channel is still selected and the box's handler has not run, so the caller
// has to refresh the record itself.
bool DialogCANFilterSetting::updateDevChannelList(const QList<DEV_STATE> &list)
{
    return ChannelBoxRefill::refill(ui->comboBoxDevAndChannel, toolChannelEntries(list)) ==
           ChannelBoxRefill::Outcome::Kept;
}

bool DialogCANFilterSetting::hasChannel() const
{
    return ChannelBoxRefill::selected(ui->comboBoxDevAndChannel).isChannel();
}

void DialogCANFilterSetting::selectDevChannel()
{
    ToolChannel tc;
    // The index is checked here because it goes straight into the per-channel arrays of DEV_STATE.
    // Without a usable channel the selection falls back to a default record and channel 0, and the
    // editor keeps its text.
    if (!selectedToolChannel(ui->comboBoxDevAndChannel, &tc) || tc.canIndex < 0 || tc.canIndex >= CAN_PORT_CHANNELS) {
        SelectedDev = DEV_STATE();
        SelectedChannel = 0;
        return;
    }
    if (const DEV_STATE *dev = findDevice(DevStateList, tc.handle))
        SelectedDev = *dev;
    SelectedChannel = tc.canIndex;
    showStoredList();
}

void DialogCANFilterSetting::showStoredList()
{
    ShownIds = SelectedDev.CANFilterIDList[SelectedChannel];
    ShownReject = SelectedDev.CANFilterReject[SelectedChannel];
    ui->plainTextEditID->setPlainText(CanFilterRules::formatIdList(ShownIds));
    // Entry 0 of the box means reject, so the index runs opposite to the stored flag;
    // on_pushButtonSetFilter_clicked maps it back the same way.
    ui->comboBoxFilterRules->setCurrentIndex(ShownReject ? 0 : 1);
}

void DialogCANFilterSetting::on_DevStateChanged(QList<DEV_STATE> list)
{
    // Replaced before the refill, because a changed selection runs selectDevChannel, which looks
    // the device up in this list.
    DevStateList = std::move(list);
    if (!updateDevChannelList(DevStateList) || !hasChannel())
        return; // another channel (or none) was selected through the box's handler
    // The same channel: its record as it is now. The list being typed stays
    // unless the stored one changed meanwhile (set from elsewhere).
    if (const DEV_STATE *dev = findDevice(DevStateList, SelectedDev.DevHandle))
        SelectedDev = *dev;
    // With 100 stored and 200 being typed after it, an update that still holds 100 leaves the
    // text; one that holds 300 replaces it.
    if (SelectedDev.CANFilterIDList[SelectedChannel] != ShownIds ||
        SelectedDev.CANFilterReject[SelectedChannel] != ShownReject)
        showStoredList();
}

void DialogCANFilterSetting::on_comboBoxDevAndChannel_currentIndexChanged(int)
{
    selectDevChannel();
}

bool DialogCANFilterSetting::rowChecked(int row) const
{
    const QTableWidgetItem *item = ui->tableWidget->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

int DialogCANFilterSetting::checkedRowCount() const
{
    int n = 0;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        n += rowChecked(row) ? 1 : 0;
    return n;
}

// Relies on cells 1 to 3 of a row carrying their values under Qt::UserRole, as
// on_pushButtonAddToList_clicked creates them; rows without a tick are passed over.
QList<Rule> DialogCANFilterSetting::checkedRules() const
{
    QList<Rule> rules;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        if (!rowChecked(row))
            continue;
        // The rule as added, kept with the row's cells (their texts are for
        // reading only).
        Rule r;
        r.extended = ui->tableWidget->item(row, 1)->data(Qt::UserRole).toBool();
        r.high = ui->tableWidget->item(row, 2)->data(Qt::UserRole).toUInt();
        r.count = ui->tableWidget->item(row, 3)->data(Qt::UserRole).toUInt();
        rules << r;
    }
    return rules;
}

void DialogCANFilterSetting::on_pushButtonAddToList_clicked()
{
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动CAN总线！"));
        return;
    }
    // The limit is held against ticked rows, so unticked ones can stay in the table without using
    // up a place.
    const int limit = SelectedDev.CANFDSupport ? CanFilterRules::kFdSlots : CanFilterRules::kClassicSlots;
    if (checkedRowCount() >= limit) {
        Prompter::warning(this, tr("警告"), tr("已达当前设备支持的过滤器数上限！请先删除部分过滤器配置后再重试！"));
        return;
    }
    QTableWidget *t = ui->tableWidget;
    const int row = t->rowCount();
    t->insertRow(row);
    t->setRowHeight(row, 25);
    // The tick is the cell's own check box: no widget in the row.
    auto *select = new QTableWidgetItem;
    select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    select->setCheckState(Qt::Checked);
    t->setItem(row, 0, select);
    // Only the digits are put in upper case: 510 becomes 0x1FE.
    auto hex = [](int v) { return QStringLiteral("0x") + QString::number(uint32_t(v), 16).toUpper(); };
    const int k = ui->comboBoxIDNum->currentIndex();
    const uint32_t count = k >= 0 ? 1u << k : 0;
    const auto ruleCell = [](const QString &text, const QVariant &value) {
        auto *item = new QTableWidgetItem(text);
        item->setData(Qt::UserRole, value);
        return item;
    };
    t->setItem(row, 1, ruleCell(ui->comboBoxFrameType->currentText(), extendedSelected()));
    t->setItem(row, 2, ruleCell(hex(ui->spinBoxIDHighBits->value()), uint(ui->spinBoxIDHighBits->value())));
    // The same fallback to 1 as in updateIdRange, so the stored rule matches the range shown in
    // the row.
    t->setItem(row, 3, ruleCell(ui->comboBoxIDNum->currentText(), uint(count ? count : 1)));
    t->setItem(row, 4, new QTableWidgetItem(hex(ui->spinBoxIDMin->value())));
    t->setItem(row, 5, new QTableWidgetItem(hex(ui->spinBoxIDMax->value())));
}

void DialogCANFilterSetting::on_pushButtonSetFilter_clicked()
{
    if (!hasChannel()) {
        Prompter::warning(this, tr("警告"), tr("请先启动CAN总线！"));
        return;
    }
    // Ticked rows take precedence: the typed list is then neither parsed nor stored.
    if (checkedRowCount() == 0) {
        QList<uint32_t> ids;
        QString bad;
        if (!CanFilterRules::parseIdList(ui->plainTextEditID->toPlainText(), &ids, &bad)) {
            qCWarning(logWindow) << "Filter ID refused:" << bad;
            Prompter::warning(this, tr("警告"), tr("ID格式错误：%1，ID须为十六进制数！").arg(bad));
            return;
        }
        SelectedDev.CANFilterIDList[SelectedChannel] = ids;
        SelectedDev.CANFilterReject[SelectedChannel] = ui->comboBoxFilterRules->currentIndex() == 0 ? 1 : 0;
        // The list as stored, in its written form.
        showStoredList();
        // The signal carries the whole list, so the changed record is copied into it first.
        // ShownIds already holds the new list, so the same data coming back through
        // on_DevStateChanged does not reset the editor.
        for (DEV_STATE &dev : DevStateList)
            if (dev.DevHandle == SelectedDev.DevHandle)
                dev = SelectedDev;
        emit DevStateChanged(DevStateList);
        Prompter::information(this, tr("提示"), tr("设置过滤器成功，立即生效！"));
        return;
    }
    const CanFilterRules::WriteReport report = CanFilterRules::writeHardwareFilters(
        SelectedDev.DevHandle, uint8_t(SelectedChannel), SelectedDev.CANFDSupport != 0, checkedRules());
    if (report.recordFailed)
        Prompter::warning(this, tr("警告"), tr("配置过滤器失败！"));
    if (report.switchOffFailed)
        Prompter::warning(this, tr("警告"), tr("配置过滤器失败！"));
    // The two failures above are tested separately and can both be reported; the success message
    // depends on ok() alone.
    if (report.ok())
        Prompter::information(this, tr("提示"), tr("设置过滤器成功，立即生效！"));
}
