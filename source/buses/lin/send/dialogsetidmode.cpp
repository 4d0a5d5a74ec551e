/*
 * Shows the responses of a LIN slave channel in an editable list and moves them between that list
 * and the adapter. selectDevChannel puts the chosen channel into CurrentDevState and
 * CurrentChannel, which the adapter calls work with, so it has to run before them. On a read, the
 * adapter's records go into LINIDTable and then through setRow into the model. On a write, rows()
 * turns the model's text fields into plain rows, LinSlaveIdMode::build checks and converts them,
 * the streams are handed over and the records follow. commitDevState then puts the changed record
 * back into DevStateList and announces it.
 */
#include "dialogsetidmode.h"
#include "logfile.h"
#include "ui_dialogsetidmode.h"

#include "channelboxrefill.h"
#include "fitcontents.h"
#include "linsendcore.h"
#include "linviewentry.h"
#include "podlink.h"
#include "prompter.h"
#include "sendlistmodel.h"
#include "sendlisttable.h"

#include <QDebug>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cstring>

namespace {

// Put into a row's data cell when the row is switched to slave write; its eight bytes also serve
// as the sample text for the width of the data column.
const QString kSlaveDefaultData = QStringLiteral("00 11 22 33 44 55 66 77");

// The fields of a row: tick, type (0 slave write, 1 slave read), checksum
// model, ID, length index (0: one byte), data, response mode (1: once).
enum Field { FSelect, FType, FCheck, FId, FLength, FData, FMode };

} // namespace

DialogSetIDMode::DialogSetIDMode(QList<DEV_STATE> list, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogSetIDMode)
    , DevStateList(std::move(list))
{
    // setupUi also connects the on_ slots to the widgets by object name, so renaming a widget or
    // such a slot breaks the link without a compile error.
    ui->setupUi(this);
    setWindowTitle(tr("设置从机响应数据"));
    // The model has to exist before the channel box is filled: a new entry there can run the box's
    // handler, which writes into the rows.
    initTable(LinSlaveIdMode::kIds);
    updateDevChannelList(DevStateList);
    // Wide enough for the responses' columns side by side, within the screen.
    FitContents::widenForColumns(this, table());
}

DialogSetIDMode::~DialogSetIDMode()
{
    // The model's callback asks this dialog, which is going.
    m_model->setEditable({});
}

void DialogSetIDMode::initTable(int rows)
{
    using Kind = SendListModel::Kind;
    const auto column = [](const QString &title, Kind kind, int field, const QStringList &entries = {}) {
        SendListModel::Column c = SendListModel::column(title, kind, field);
        c.entries = entries;
        return c;
    };
    // A choice field holds the index of its entry, so a length of 1 is stored as 0 and a length of
    // 8 as 7.
    QStringList lengths;
    for (int n = 1; n <= 8; ++n)
        lengths << QString::number(n);
    // The order has to follow the Column enum, because the edit rule and the width settings below
    // address the columns by its values.
    const QVector<SendListModel::Column> columns{
        column(tr("选择"), Kind::Select, FSelect),
        column(tr("数据类型"), Kind::Index, FType, {tr("从机写"), tr("从机读")}),
        column(tr("校验模式"), Kind::Index, FCheck, {tr("标准校验"), tr("增强校验")}),
        column(tr("帧ID(Hex)"), Kind::Text, FId),
        column(tr("单帧长度"), Kind::Index, FLength, lengths),
        column(tr("数据(Hex)"), Kind::Text, FData),
        column(tr("响应模式"), Kind::Index, FMode, {tr("循环响应"), tr("单次响应")})};
    m_model = new SendListModel(this);
    m_model->setColumns(columns);
    // The ID is the row's; what a slave write sends only for a write.
    m_model->setEditable([this](int row, int c) {
        if (c == ColId)
            return false;
        if (c == ColCheck || c == ColLength || c == ColData || c == ColMode)
            return m_model->field(row, FType) == QLatin1String("0");
        return true;
    });
    QList<QStringList> fields;
    // Start values: ticked, slave read, standard checksum, the row number as a two-digit hex ID
    // (row 10 gives 0A, row 63 gives 3F), length index 7 for eight bytes, no data, cyclic
    // response.
    for (int r = 0; r < rows; ++r)
        fields << QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                              QStringLiteral("%1").arg(r, 2, 16, QLatin1Char('0')).toUpper(), QStringLiteral("7"),
                              QString(), QStringLiteral("0")};
    m_model->setRows(fields);
    QTableView *t = ui->tableWidgetSlaveIDList;
    t->setModel(m_model);
    SendListTable::setUpView(t, m_model, {});
    t->verticalHeader()->setDefaultSectionSize(20);
    FitContents::fitColumnTexts(t, ColData, {kSlaveDefaultData});
    // The choices keep their words whole, the stretched last column too.
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns.at(c).entries.isEmpty())
            FitContents::fitColumnTexts(t, c, columns.at(c).entries);
    }
    connect(m_model, &SendListModel::cellEdited, this, [this](int row, int c) {
        if (c == ColType)
            listMsgTypeChanged(row);
    });
}

QTableView *DialogSetIDMode::table() const
{
    return ui->tableWidgetSlaveIDList;
}

// Switching to slave write fills in the default bytes and switching to slave read empties the
// cell, so data typed before the switch is lost either way.
void DialogSetIDMode::listMsgTypeChanged(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const bool write = m_model->field(row, FType) == QLatin1String("0"); // "从机写", "从机读"
    m_model->setField(row, FData, write ? kSlaveDefaultData : QString());
}

QList<LinSlaveIdMode::Row> DialogSetIDMode::rows() const
{
    QList<LinSlaveIdMode::Row> out;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        LinSlaveIdMode::Row row;
        row.checked = m_model->checked(r);
        row.slaveWrite = m_model->field(r, FType) == QLatin1String("0");
        row.checkType = m_model->field(r, FCheck).toInt();
        // From index to byte count: field 7 becomes 8 bytes. setRow does the reverse.
        row.length = m_model->field(r, FLength).toInt() + 1;
        row.data = m_model->field(r, FData);
        row.once = m_model->field(r, FMode) == QLatin1String("1");
        out << row;
    }
    return out;
}

void DialogSetIDMode::setRow(int id, const LinSlaveIdMode::Row &row)
{
    if (id < 0 || id >= m_model->rowCount())
        return;
    m_model->setChecked(id, row.checked);
    m_model->setField(id, FType, row.slaveWrite ? QStringLiteral("0") : QStringLiteral("1"));
    // The lowest bit picks one of the two checksum entries, so the index always fits the list.
    m_model->setField(id, FCheck, QString::number(row.checkType & 1));
    m_model->setField(id, FMode, row.once ? QStringLiteral("1") : QStringLiteral("0"));
    m_model->setField(id, FData, row.slaveWrite ? row.data : QString());
    // Clamped to the eight entries: a length of 12 is stored as index 7 (8 bytes), a length of 0
    // as index 0 (1 byte).
    m_model->setField(id, FLength, QString::number(std::clamp(row.length, 1, 8) - 1));
}

void DialogSetIDMode::setIDModeToTable(const LIN_EX_MSG *records, int count)
{
    // Each record shows in the row of its ID: an adapter may leave out the
    // IDs it holds nothing for.
    for (int k = 0; k < count; ++k) {
        // The top two bits of a PID are parity, so PID C1 belongs to ID 01. The mask also keeps
        // the index within 0 to 63, the rows that initTable made.
        const int id = records[k].PID & 0x3F;
        setRow(id, LinSlaveIdMode::rowOf(records[k], rows().at(id)));
    }
}

void DialogSetIDMode::updateDevChannelList(const QList<DEV_STATE> &list)
{
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        for (int ch = 0; ch < std::min<int>(dev.LINChannelNum, LIN_PORT_CHANNELS); ++ch) {
            // Offered are started channels that run as slave and in LIN mode; a master has no
            // response table to set here.
            if (dev.LINChStarted[ch] && dev.LINConfig[ch].MasterMode == 0 && dev.LINChBusType[ch] == BUS_LIN)
                entries << linChannelEntryText(dev.ModelName, dev.DevHandle, ch, false);
        }
    }
    // Only another channel (or none) reaches the box's handler, which reads
    // that channel's table from the adapter; the same one keeps the rows as
    // the user edited them.
    ChannelBoxRefill::refill(ui->comboBoxDevAndChannel, entries);
}

void DialogSetIDMode::selectDevChannel()
{
    quint8 channel = 0;
    if (!selectLINEntry(DevStateList, ui->comboBoxDevAndChannel, &CurrentDevState, &channel))
        return;
    // Taken over after a successful selection, so CurrentChannel keeps its last value when the box
    // names no channel.
    CurrentChannel = channel;
}

void DialogSetIDMode::on_comboBoxDevAndChannel_currentTextChanged()
{
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel))
        return;
    selectDevChannel();
    if (CurrentDevState.VirtualDevice || LinSend::isVirtualHandle(CurrentDevState.DevHandle)
        || CurrentChannel >= LIN_PORT_CHANNELS)
        return;
    LIN_EX_MSG table[LinSlaveIdMode::kIds];
    std::memset(table, 0, sizeof table);
    const int n = LIN_EX_SlaveReadIDMode(CurrentDevState.DevHandle, CurrentChannel, table);
    // With nothing read, the rows and the device record stay as they were.
    if (n <= 0)
        return;
    const int count = std::min(n, int(LinSlaveIdMode::kIds));
    // IDs the adapter did not report keep their earlier entry in the record.
    for (int k = 0; k < count; ++k)
        CurrentDevState.LINIDTable[CurrentChannel][table[k].PID & 0x3F] = table[k];
    setIDModeToTable(table, count);
    commitDevState();
}

// Writes the working copy back over the list entry with the same handle and sends out the whole
// list. Without such an entry nothing is announced.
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

// Checks the rows before anything else, so a refusal leaves both adapter and record untouched.
// Otherwise it updates CurrentDevState without announcing it, hands over the streams and copies
// the records out; the caller's array needs room for kIds of them. A return of 0 tells the caller
// to stop.
int DialogSetIDMode::getIDModeFromTable(LIN_EX_MSG *records)
{
    const LinSlaveIdMode::Build b = LinSlaveIdMode::build(rows());
    if (!b.dataRefusal.isEmpty()) {
        // Nothing is sent or kept: the table stays for the user to mend.
        qCWarning(logSend).noquote() << "slave responses refused:" << b.dataRefusal;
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
        qCDebug(logAdapter) << "LIN_EX_SetSlaveRespData for ID" << s.id << "returned" << ret << ","
                            << s.bytes.size() << "data bytes";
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
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动设备或将对应通道配置为从机模式！"));
        return;
    }
    // Selected again so that the write uses the device record currently in DevStateList.
    selectDevChannel();
    if (CurrentDevState.VirtualDevice || LinSend::isVirtualHandle(CurrentDevState.DevHandle)
        || CurrentChannel >= LIN_PORT_CHANNELS)
        return;
    LIN_EX_MSG records[LinSlaveIdMode::kIds];
    std::memset(records, 0, sizeof records);
    const int n = getIDModeFromTable(records);
    if (n <= 0)
        return;
    // Any result but 0 counts as failure, and then the changed record is not put into DevStateList
    // or announced.
    if (LIN_EX_SlaveSetIDMode(CurrentDevState.DevHandle, CurrentChannel, records, uint32_t(n)) != 0) {
        Prompter::warning(this, tr("警告"), tr("设置从机ID模式失败！"));
        return;
    }
    commitDevState();
    Prompter::information(this, tr("提示"), tr("设置从机ID模式成功！"));
}

void DialogSetIDMode::on_pushButtonSelectAll_clicked()
{
    m_model->checkAll();
}

void DialogSetIDMode::on_pushButtonUnSelectAll_clicked()
{
    m_model->invertChecks();
}

void DialogSetIDMode::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChannelList(DevStateList);
    // A refill that keeps the channel does not run the box's handler, so the new device record has
    // to be fetched here.
    selectDevChannel();
}
