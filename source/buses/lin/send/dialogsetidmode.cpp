#include "dialogsetidmode.h"
#include "ui_dialogsetidmode.h"

#include "channelboxrefill.h"
#include "linsendcore.h"
#include "linviewentry.h"
#include "podlink.h"
#include "prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>

#include <algorithm>
#include <cstring>

namespace {

const QString kComboStyle = QStringLiteral("QComboBox{border-width:0;border-style:outset}");

} // namespace

DialogSetIDMode::DialogSetIDMode(QList<DEV_STATE> list, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogSetIDMode)
    , DevStateList(std::move(list))
{
    ui->setupUi(this);
    setWindowTitle(tr("设置从机响应数据"));
    initTable(LinSlaveIdMode::kIds);
    updateDevChannelList(DevStateList);
}

DialogSetIDMode::~DialogSetIDMode() = default;

void DialogSetIDMode::initTable(int rows)
{
    QTableWidget *t = ui->tableWidgetSlaveIDList;
    t->clear();
    t->setColumnCount(ColumnCount);
    t->setHorizontalHeaderLabels({tr("选择"), tr("数据类型"), tr("校验模式"), tr("帧ID(Hex)"), tr("单帧长度"),
                                  tr("数据(Hex)"), tr("响应模式")});
    t->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        t->setRowHeight(r, 20);
        auto *cell = new QWidget(t);
        auto *box = new QCheckBox(cell);
        box->setChecked(true);
        auto *lay = new QHBoxLayout(cell);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        lay->addWidget(box);
        t->setCellWidget(r, ColSelect, cell);

        auto *type = new QComboBox(t);
        type->setStyleSheet(kComboStyle);
        type->addItems({tr("从机写"), tr("从机读")});
        type->setCurrentIndex(1);
        t->setCellWidget(r, ColType, type);
        connect(type, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, r] { listMsgTypeChanged(r); });

        auto *check = new QComboBox(t);
        check->setStyleSheet(kComboStyle);
        check->addItems({tr("标准校验"), tr("增强校验")});
        check->setEnabled(false);
        t->setCellWidget(r, ColCheck, check);

        auto *id = new QTableWidgetItem(QStringLiteral("%1").arg(r, 2, 16, QLatin1Char('0')).toUpper());
        id->setFlags(id->flags() & ~Qt::ItemIsEditable);
        t->setItem(r, ColId, id);

        auto *length = new QComboBox(t);
        length->setStyleSheet(kComboStyle);
        for (int n = 1; n <= 8; ++n)
            length->addItem(QString::number(n));
        length->setCurrentIndex(7);
        length->setEnabled(false);
        t->setCellWidget(r, ColLength, length);

        auto *data = new QTableWidgetItem(QString());
        data->setFlags(data->flags() & ~Qt::ItemIsEditable);
        t->setItem(r, ColData, data);

        auto *mode = new QComboBox(t);
        mode->setStyleSheet(kComboStyle);
        mode->addItems({tr("循环响应"), tr("单次响应")});
        mode->setEnabled(false);
        t->setCellWidget(r, ColMode, mode);
    }
}

QCheckBox *DialogSetIDMode::selectBox(int id) const
{
    QWidget *cell = ui->tableWidgetSlaveIDList->cellWidget(id, ColSelect);
    return cell ? cell->findChild<QCheckBox *>() : nullptr;
}

QComboBox *DialogSetIDMode::cellCombo(int id, int column) const
{
    return qobject_cast<QComboBox *>(ui->tableWidgetSlaveIDList->cellWidget(id, column));
}

void DialogSetIDMode::listMsgTypeChanged(int row)
{
    qDebug() << "row = " << row;
    QTableWidget *t = ui->tableWidgetSlaveIDList;
    const bool write = cellCombo(row, ColType)->currentIndex() == 0; // "从机写", "从机读"
    cellCombo(row, ColCheck)->setEnabled(write);
    cellCombo(row, ColLength)->setEnabled(write);
    cellCombo(row, ColMode)->setEnabled(write);
    QTableWidgetItem *data = t->item(row, ColData);
    data->setText(write ? QStringLiteral("00 11 22 33 44 55 66 77") : QString());
    data->setFlags(write ? data->flags() | Qt::ItemIsEditable : data->flags() & ~Qt::ItemIsEditable);
}

QList<LinSlaveIdMode::Row> DialogSetIDMode::rows() const
{
    QList<LinSlaveIdMode::Row> out;
    const QTableWidget *t = ui->tableWidgetSlaveIDList;
    for (int r = 0; r < t->rowCount(); ++r) {
        LinSlaveIdMode::Row row;
        row.checked = selectBox(r)->isChecked();
        row.slaveWrite = cellCombo(r, ColType)->currentIndex() == 0;
        row.checkType = cellCombo(r, ColCheck)->currentIndex();
        row.length = cellCombo(r, ColLength)->currentIndex() + 1;
        row.data = t->item(r, ColData)->text();
        row.once = cellCombo(r, ColMode)->currentIndex() == 1;
        out << row;
    }
    return out;
}

void DialogSetIDMode::setRow(int id, const LinSlaveIdMode::Row &row)
{
    selectBox(id)->setChecked(row.checked);
    // The type first: its change resets the data text.
    cellCombo(id, ColType)->setCurrentIndex(row.slaveWrite ? 0 : 1);
    cellCombo(id, ColCheck)->setCurrentIndex(row.checkType & 1);
    cellCombo(id, ColMode)->setCurrentIndex(row.once ? 1 : 0);
    ui->tableWidgetSlaveIDList->item(id, ColData)->setText(row.slaveWrite ? row.data : QString());
    cellCombo(id, ColLength)->setCurrentIndex(std::clamp(row.length, 1, 8) - 1);
}

void DialogSetIDMode::setIDModeToTable(const LIN_EX_MSG *records, int count)
{
    // Each record shows in the row of its ID: an adapter may leave out the
    // IDs it holds nothing for.
    for (int k = 0; k < count; ++k) {
        const int id = records[k].PID & 0x3F;
        setRow(id, LinSlaveIdMode::rowOf(records[k], rows().at(id)));
    }
}

void DialogSetIDMode::updateDevChannelList(const QList<DEV_STATE> &list)
{
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        for (int ch = 0; ch < std::min<int>(dev.LINChannelNum, LIN_PORT_CHANNELS); ++ch) {
            if (dev.LINChStarted[ch] && dev.LINConfig[ch].MasterMode == 0 && dev.LINChBusType[ch] == BUS_LIN)
                entries << linChannelEntryText(dev.ModelName, dev.DevHandle, ch, false);
        }
    }
    // Only another channel (or none) reaches the box's handler, which reads
    // that channel's table from the adapter; the same one keeps the rows as
    // the user edited them.
    ChannelBoxRefill::refill(ui->comboBoxDevAndChannel, entries);
}

void DialogSetIDMode::selectDevChannel(const QString &text)
{
    if (text.size() <= 8)
        return;
    quint8 channel = 0;
    if (!selectLINEntry(DevStateList, text, &CurrentDevState, &channel))
        return;
    CurrentChannel = channel;
}

void DialogSetIDMode::on_comboBoxDevAndChannel_currentTextChanged(const QString &text)
{
    if (text.size() <= 8)
        return;
    selectDevChannel(text);
    if (CurrentDevState.VirtualDevice || LinSend::isVirtualHandle(CurrentDevState.DevHandle)
        || CurrentChannel >= LIN_PORT_CHANNELS)
        return;
    LIN_EX_MSG table[LinSlaveIdMode::kIds];
    std::memset(table, 0, sizeof table);
    const int n = LIN_EX_SlaveReadIDMode(CurrentDevState.DevHandle, CurrentChannel, table);
    if (n <= 0)
        return;
    const int count = std::min(n, int(LinSlaveIdMode::kIds));
    for (int k = 0; k < count; ++k)
        CurrentDevState.LINIDTable[CurrentChannel][table[k].PID & 0x3F] = table[k];
    setIDModeToTable(table, count);
    commitDevState();
}

void DialogSetIDMode::commitDevState()
{
    for (DEV_STATE &dev : DevStateList) {
        if (dev.DevHandle == CurrentDevState.DevHandle) {
            dev = CurrentDevState;
            emit DevStateChanged(DevStateList);
            return;
        }
    }
}

int DialogSetIDMode::getIDModeFromTable(LIN_EX_MSG *records)
{
    const LinSlaveIdMode::Build b = LinSlaveIdMode::build(rows());
    if (!b.dataRefusal.isEmpty()) {
        // Nothing is sent or kept: the table stays for the user to mend.
        qWarning().noquote() << "slave responses refused:" << b.dataRefusal;
        Prompter::warning(this, tr("警告"), b.dataRefusal);
        return 0;
    }
    for (int id = 0; id < LinSlaveIdMode::kIds; ++id)
        if (b.valid.at(id))
            CurrentDevState.LINIDTable[CurrentChannel][id] = b.table.at(id);
    for (const LinSlaveIdMode::Stream &s : b.streams) {
        const int ret = LIN_EX_SetSlaveRespData(CurrentDevState.DevHandle, CurrentChannel, s.id, s.frameLength,
                                                reinterpret_cast<const uint8_t *>(s.bytes.constData()),
                                                uint8_t(s.bytes.size()), s.checkType, s.times);
        qDebug() << "LIN_EX_SetSlaveRespData ret=" << ret << " data_len=" << s.bytes.size();
    }
    if (!b.refused.isEmpty()) {
        QStringList ids;
        for (int id : b.refused)
            ids << QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')).toUpper();
        Prompter::warning(this, tr("警告"),
                          tr("响应数据最多255字节，以下ID的数据太长，没有设置：%1").arg(ids.join(QLatin1String(", "))));
    }
    std::copy(b.records.begin(), b.records.end(), records);
    return b.records.size();
}

void DialogSetIDMode::on_pushButtonSetAllIDMode_clicked()
{
    const QString text = ui->comboBoxDevAndChannel->currentText();
    if (text.size() <= 8) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为从机模式！"));
        return;
    }
    selectDevChannel(text);
    if (CurrentDevState.VirtualDevice || LinSend::isVirtualHandle(CurrentDevState.DevHandle)
        || CurrentChannel >= LIN_PORT_CHANNELS)
        return;
    LIN_EX_MSG records[LinSlaveIdMode::kIds];
    std::memset(records, 0, sizeof records);
    const int n = getIDModeFromTable(records);
    if (n <= 0)
        return;
    if (LIN_EX_SlaveSetIDMode(CurrentDevState.DevHandle, CurrentChannel, records, uint32_t(n)) != 0) {
        Prompter::warning(this, tr("警告"), tr("设置从机ID模式失败！"));
        return;
    }
    commitDevState();
    Prompter::information(this, tr("提示"), tr("设置从机ID模式成功！"));
}

void DialogSetIDMode::on_pushButtonSelectAll_clicked()
{
    for (int r = 0; r < ui->tableWidgetSlaveIDList->rowCount(); ++r)
        selectBox(r)->setChecked(true);
}

void DialogSetIDMode::on_pushButtonUnSelectAll_clicked()
{
    for (int r = 0; r < ui->tableWidgetSlaveIDList->rowCount(); ++r)
        selectBox(r)->setChecked(!selectBox(r)->isChecked());
}

void DialogSetIDMode::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChannelList(DevStateList);
    selectDevChannel(ui->comboBoxDevAndChannel->currentText());
}

void DialogSetIDMode::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = ui->tableWidgetSlaveIDList->width();
    if (w < 470)
        return;
    QTableWidget *t = ui->tableWidgetSlaveIDList;
    // Shares of the width, never narrower than the title or the boxes in
    // the column (every row has the same ones).
    const auto share = [t](int column, int width) {
        int needs = t->horizontalHeader()->sectionSizeHint(column) + 4;
        if (t->rowCount() > 0) {
            if (const QWidget *cell = t->cellWidget(0, column))
                needs = std::max(needs, cell->sizeHint().width() + 1); // and the grid line
        }
        t->setColumnWidth(column, std::max(width, needs));
    };
    share(0, w * 20 / 470);
    for (int c = 1; c <= 4; ++c)
        share(c, w * 50 / 470);
    share(5, w * 130 / 470);
    share(6, w * 70 / 470);
}
