/*
 * Builds a dialog that edits a LIN adapter's stand-alone settings and moves them between its
 * widgets and the adapter's parameter store. A write gathers the form into records and a list of
 * problems, stops if that list holds anything, then opens a session and hands over encoded blocks.
 * A read opens a session, fetches a block, decodes it and shows it. The mode box ties the parts
 * together: it decides the columns of the schedule table, the message types of its rows and the
 * key the schedule is kept under.
 */
#include "dialogserialconfig.h"

#include "fitcontents.h"
#include "logfile.h"
#include "prompter.h"

#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Standalone;

namespace {

using StandaloneForm::hexBytes;
using StandaloneForm::textItem;

} // namespace

// The order matters. buildForm connects the device box before fillDeviceList fills it, so
// selecting the first device lists its channels. The table is then built for mode 0 by hand,
// because the mode box got its index before it was connected. Column fitting comes last, when
// there are columns and a first row to measure.
DialogSerialConfig::DialogSerialConfig(QList<DEV_STATE> devices, QWidget *parent)
    : QDialog(parent), devices(std::move(devices))
{
    buildForm();
    fillDeviceList();
    initLINSchTable(0);
    // Column 4 holds the data bytes in both modes; the period column of master mode comes after
    // it, so the index survives a mode change.
    StandaloneForm::keepColumnsFitted(tableWidgetSlaveIDList, 4);
}

// Boxes get their starting entries before anything is connected, so building the form runs none of
// the slots. Nothing here calls connectSlotsByName: the on_ names connect nothing by themselves,
// and a new button needs its own connect.
void DialogSerialConfig::buildForm()
{
    setWindowTitle(tr("LIN串口控制配置"));
    resize(771, 443);
    serial = StandaloneForm::makeSerialGroup(this);
    auto *readSerial = new QPushButton(tr("读出"), serial.box);
    readSerial->setObjectName(QStringLiteral("pushButtonReadSerialConfig"));
    auto *writeSerial = new QPushButton(tr("写入"), serial.box);
    writeSerial->setObjectName(QStringLiteral("pushButtonWriteSerialConfig"));
    auto *sh = new QHBoxLayout;
    sh->addWidget(readSerial);
    sh->addWidget(writeSerial);
    serial.form->addRow(sh);

    auto *lin = new QGroupBox(tr("LIN参数配置"), this);
    lin->setObjectName(QStringLiteral("groupBox_4"));
    auto *lf = new QFormLayout(lin);
    const auto combo = [lin](const char *name, const QStringList &items, int current) {
        auto *c = new QComboBox(lin);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        c->setCurrentIndex(current);
        return c;
    };
    // Entry i stands for i + 10 bits: the default index 3 is 13 bit and the last, 16, is 26 bit.
    // linFromForm, linToForm and scheduleBlock use the same offset of 10 and must change with it.
    QStringList breaks;
    for (int b = 10; b <= 26; ++b)
        breaks << QStringLiteral("%1 bit").arg(b);
    comboBoxLINChannel = combo("comboBoxLINChannel", {}, -1);
    comboBoxLINBaudRate = combo("comboBoxLINBaudRate",
                                {QStringLiteral("20000"), QStringLiteral("19200"), QStringLiteral("10000"),
                                 QStringLiteral("9600")},
                                1);
    comboBoxLINMode = combo("comboBoxLINMode", {tr("从机"), tr("主机")}, 0);
    comboBoxBreakBits = combo("comboBoxBreakBits", breaks, 3);
    // The index itself is stored as the vbat value: 0 is 0V, 1 is 12V, 2 is 5V. Sorting the
    // entries by voltage would change what is written.
    comboBoxEN12VOut = combo("comboBoxEN12VOut", {QStringLiteral("0V"), QStringLiteral("12V"), QStringLiteral("5V")}, 1);
    lf->addRow(tr("通道选择："), comboBoxLINChannel);
    lf->addRow(tr("波特率值："), comboBoxLINBaudRate);
    lf->addRow(tr("主从模式："), comboBoxLINMode);
    lf->addRow(tr("同步间隔："), comboBoxBreakBits);
    lf->addRow(tr("VBAT输出："), comboBoxEN12VOut);
    auto *readLin = new QPushButton(tr("读出"), lin);
    readLin->setObjectName(QStringLiteral("pushButtonReadLINConfig"));
    auto *writeLin = new QPushButton(tr("写入"), lin);
    writeLin->setObjectName(QStringLiteral("pushButtonWriteLINConfig"));
    auto *lh = new QHBoxLayout;
    lh->addWidget(readLin);
    lh->addWidget(writeLin);
    lf->addRow(lh);

    auto *sch = new QGroupBox(tr("LIN调度表"), this);
    sch->setObjectName(QStringLiteral("groupBox_2"));
    auto *sv = new QVBoxLayout(sch);
    tableWidgetSlaveIDList = new QTableWidget(sch);
    tableWidgetSlaveIDList->setObjectName(QStringLiteral("tableWidgetSlaveIDList"));
    sv->addWidget(tableWidgetSlaveIDList);
    auto *bh = new QHBoxLayout;
    const auto button = [sch, bh](const char *name, const QString &text) {
        auto *b = new QPushButton(text, sch);
        b->setObjectName(QLatin1String(name));
        bh->addWidget(b);
        return b;
    };
    QPushButton *all = button("pushButtonSelectAll", tr("全选"));
    QPushButton *none = button("pushButtonUnSelectAll", tr("反选"));
    // It clears every row (it does not invert): its tip says so.
    none->setToolTip(tr("取消所有行的勾选"));
    bh->addStretch();
    QPushButton *read = button("pushButtonRead", tr("读出"));
    QPushButton *write = button("pushButtonWrite", tr("写入"));
    QPushButton *erase = button("pushButtonErase", tr("擦除数据"));
    sv->addLayout(bh);

    auto *left = new QVBoxLayout;
    left->addWidget(serial.box);
    left->addWidget(lin);
    left->addStretch();
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addWidget(sch, 1);

    connect(readSerial, &QPushButton::clicked, this, &DialogSerialConfig::on_pushButtonReadSerialConfig_clicked);
    connect(writeSerial, &QPushButton::clicked, this, &DialogSerialConfig::on_pushButtonWriteSerialConfig_clicked);
    connect(readLin, &QPushButton::clicked, this, &DialogSerialConfig::on_pushButtonReadLINConfig_clicked);
    connect(writeLin, &QPushButton::clicked, this, &DialogSerialConfig::on_pushButtonWriteLINConfig_clicked);
    StandaloneForm::connectSelectButtons(tableWidgetSlaveIDList, all, none);
    connect(read, &QPushButton::clicked, this, &DialogSerialConfig::on_pushButtonRead_clicked);
    connect(write, &QPushButton::clicked, this, &DialogSerialConfig::on_pushButtonWrite_clicked);
    connect(erase, &QPushButton::clicked, this, &DialogSerialConfig::on_pushButtonErase_clicked);
    connect(serial.device, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogSerialConfig::on_comboBoxDevHandle_currentIndexChanged);
    connect(comboBoxLINMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogSerialConfig::on_comboBoxLINMode_currentIndexChanged);
}

void DialogSerialConfig::fillDeviceList()
{
    StandaloneForm::fillDevices(serial, devices);
}

// Runs also while fillDevices fills the box, as the first entry added becomes current. A device
// with LINChannelNum 2 gives LIN1 and LIN2, with LIN1 selected.
void DialogSerialConfig::on_comboBoxDevHandle_currentIndexChanged()
{
    // A box left without a device keeps the channels it lists.
    if (const DEV_STATE *d = StandaloneForm::chosenDevice(serial, devices)) {
        comboBoxLINChannel->clear();
        for (int c = 1; c <= d->LINChannelNum; ++c)
            comboBoxLINChannel->addItem(QStringLiteral("LIN%1").arg(c));
    }
}

// A mode change discards what was typed in the table. linToForm sets this box too, so reading
// settings of the other mode also rebuilds the table.
void DialogSerialConfig::on_comboBoxLINMode_currentIndexChanged(int index)
{
    initLINSchTable(index);
}

// Rebuilds the table with 64 rows, one for each 6-bit LIN identifier. Slave rows start checked, as
// reads without data; master rows start unchecked, as writes with sample data and a period of 10
// ms.
void DialogSerialConfig::initLINSchTable(int mode)
{
    QTableWidget *t = tableWidgetSlaveIDList;
    const bool masterMode = mode != 0;
    t->clear();
    t->setRowCount(0);
    QStringList headers{tr("选择"), tr("帧类型"), tr("校验模式"), tr("帧ID(Hex)"), tr("数据(Hex)")};
    if (masterMode)
        headers << tr("帧周期(ms)");
    t->setColumnCount(headers.size());
    t->setHorizontalHeaderLabels(headers);
    t->setRowCount(64);
    for (int i = 0; i < 64; ++i) {
        t->setRowHeight(i, 25);
        StandaloneForm::setCheckCell(t, i, !masterMode);
        QComboBox *type = masterMode ? StandaloneForm::rowCombo({tr("主机写"), tr("主机读")}, 0)
                                     : StandaloneForm::rowCombo({tr("从机写"), tr("从机读")}, 1);
        QComboBox *check = StandaloneForm::rowCombo({tr("标准校验"), tr("增强校验")}, 1);
        check->setEnabled(masterMode);
        t->setCellWidget(i, 1, type);
        t->setCellWidget(i, 2, check);
        t->setItem(i, 3, textItem(QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toUpper()));
        t->setItem(i, 4, masterMode ? textItem(QStringLiteral("11 22 33 44 55 66 77 88")) : textItem(QString(), false));
        if (masterMode)
            t->setItem(i, 5, textItem(QStringLiteral("10")));
        // Connected after the starting index is set, so filling the table does not run the slot.
        // The captured row stays right because this dialog rebuilds its rows rather than moving
        // them.
        connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, i] { listMsgTypeChanged(i); });
    }
}

// Brings a row in line with its type; index 0 is the write entry in both modes. A write gets
// sample data and editable cells, a read an empty, locked data cell. Since the data is
// overwritten, code that sets both must set the type first.
void DialogSerialConfig::listMsgTypeChanged(int row)
{
    auto *type = qobject_cast<QComboBox *>(tableWidgetSlaveIDList->cellWidget(row, 1));
    auto *check = qobject_cast<QComboBox *>(tableWidgetSlaveIDList->cellWidget(row, 2));
    QTableWidgetItem *data = tableWidgetSlaveIDList->item(row, 4);
    if (!type || !check || !data)
        return;
    const bool write = type->currentIndex() == 0;
    check->setEnabled(write);
    data->setText(write ? QStringLiteral("00 11 22 33 44 55 66 77") : QString());
    data->setFlags(write ? data->flags() | Qt::ItemIsEditable : data->flags() & ~Qt::ItemIsEditable);
}

// Picks between the two sets of store keys: index 0, LIN1, uses the first, and another index,
// including the -1 of an empty box, the second.
bool DialogSerialConfig::firstChannel() const
{
    return comboBoxLINChannel->currentIndex() == 0;
}

// Uses the same test as initLINSchTable, so this answer and the table's columns agree;
// scheduleBlock relies on that when it reads the period in column 5.
bool DialogSerialConfig::master() const
{
    return comboBoxLINMode->currentIndex() != 0;
}

// Reports a failure itself, so callers just return on false. With no device chosen, the handle
// passed on is 0.
bool DialogSerialConfig::begin(ParamStore::Session *store)
{
    ParamStore::Message msg;
    if (store->begin(StandaloneForm::chosenHandle(serial), &msg))
        return true;
    StandaloneForm::show(this, msg);
    return false;
}

// Returns a record even when the rate is refused, so the caller must check `problems` before using
// it. A box without a selection has index -1 and is stored as its first entry: break index -1
// becomes 0 and gives 10 bits, while index 3 gives 13.
LinSettings DialogSerialConfig::linFromForm(QStringList *problems) const
{
    LinSettings s;
    const CellValue rate = readDecimal(comboBoxLINBaudRate->currentText(), 1, 0xFFFFFFFFu);
    if (!rate.ok())
        problems->append(tr("LIN波特率：%1").arg(rate.problem));
    s.baudRate = rate.value;
    s.master = uint8_t(master() ? 1 : 0);
    s.vbat = uint8_t(std::max(0, comboBoxEN12VOut->currentIndex()));
    s.breakBits = uint8_t(std::max(0, comboBoxBreakBits->currentIndex()) + 10);
    return s;
}

SerialRecord DialogSerialConfig::serialFromForm(QStringList *problems) const
{
    SerialRecord r;
    QString problem;
    if (!StandaloneForm::serialFromForm(serial, &r, &problem))
        problems->append(problem);
    return r;
}

// The reverse of linFromForm: 13 break bits select index 3, and a length without an entry, such as
// 9, clears the selection. Setting a different mode rebuilds the table, so a schedule has to be
// shown after this call.
void DialogSerialConfig::linToForm(const LinSettings &s)
{
    const auto pick = [](QComboBox *c, int index) { c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1); };
    pick(comboBoxLINMode, s.master);
    pick(comboBoxEN12VOut, s.vbat);
    const int rate = comboBoxLINBaudRate->findText(QString::number(s.baudRate));
    if (rate >= 0)
        comboBoxLINBaudRate->setCurrentIndex(rate);
    pick(comboBoxBreakBits, int(s.breakBits) - 10);
}

// Takes the rows from top to bottom, so table order is entry order. A row with a bad cell adds no
// entry, but its problem makes the caller drop the whole block. With nothing checked the block is
// empty.
QByteArray DialogSerialConfig::scheduleBlock(QStringList *problems, bool *capped)
{
    QTableWidget *t = tableWidgetSlaveIDList;
    const bool masterMode = master();
    const uint8_t breakBits = uint8_t(std::max(0, comboBoxBreakBits->currentIndex()) + 10);
    QByteArray block;
    int count = 0;
    *capped = false;
    for (int r = 0; r < t->rowCount(); ++r) {
        if (!StandaloneForm::isChecked(t, r))
            continue;
        // Tested before the row is counted: the first 32 checked rows pass, the 33rd sets the flag
        // and ends the loop. Rows after that are not read, so a mistake in them is not reported.
        if (masterMode && count == kLinMasterMax) {
            *capped = true;
            break;
        }
        ++count;
        const auto *type = qobject_cast<QComboBox *>(t->cellWidget(r, 1));
        const auto *check = qobject_cast<QComboBox *>(t->cellWidget(r, 2));
        const bool write = type->currentIndex() == 0;
        // The numbers run on across the modes: 1 master write, 2 master read, 3 slave write, 4
        // slave read. scheduleToTable tests for 1 and 3.
        const uint8_t msgType = masterMode ? (write ? 1 : 2) : (write ? 3 : 4);
        // The identifier is the frame's 6-bit identifier, 00 to 3F.
        const CellValue id = readId(t->item(r, 3)->text(), 0x3F);
        const DataValue data = readData(t->item(r, 4)->text());
        const CellValue period = masterMode ? readPeriod(t->item(r, 5)->text()) : CellValue();
        bool ok = StandaloneForm::note(problems, t, r, 3, id.problem);
        // note stands left of && so that it runs even when an earlier cell failed; the other way
        // round, a row would list just its first bad cell.
        ok = StandaloneForm::note(problems, t, r, 4, data.problem) && ok;
        if (masterMode)
            ok = StandaloneForm::note(problems, t, r, 5, period.problem) && ok;
        if (!ok)
            continue;
        const LinEntry e = makeLinEntry(uint8_t(id.value), data.bytes, uint8_t(std::max(0, check->currentIndex())),
                                        msgType, period.value, breakBits);
        block += encodeLinEntry(e);
    }
    return block;
}

// Expects `block` to hold at least n entries of kEntrySize bytes. Entry r goes to row r, whatever
// its identifier; entries past the last row are not shown, and rows from n on keep their defaults.
// They are unchecked first because a new slave table starts with its rows checked.
void DialogSerialConfig::scheduleToTable(const QByteArray &block, int n)
{
    QTableWidget *t = tableWidgetSlaveIDList;
    const bool masterMode = master();
    initLINSchTable(comboBoxLINMode->currentIndex());
    StandaloneForm::setAllChecked(t, false);
    for (int r = 0; r < n && r < t->rowCount(); ++r) {
        const LinEntry e = decodeLinEntry(block.constData() + r * kEntrySize);
        StandaloneForm::setChecked(t, r, true);
        auto *check = qobject_cast<QComboBox *>(t->cellWidget(r, 2));
        check->setCurrentIndex(e.checkType < 2 ? e.checkType : -1);
        // The mask drops the two parity bits of a protected identifier: 0xC1 is shown as 01.
        t->item(r, 3)->setText(QStringLiteral("%1").arg(e.pid & 0x3F, 2, 16, QLatin1Char('0')).toUpper());
        auto *type = qobject_cast<QComboBox *>(t->cellWidget(r, 1));
        const bool write = masterMode ? e.msgType == 1 : e.msgType == 3;
        type->setCurrentIndex(write ? 0 : 1);
        // Has to follow the type: a change of that box runs listMsgTypeChanged, which replaces the
        // text of this cell.
        t->item(r, 4)->setText(write ? hexBytes(e.data, e.dataLen) : QString());
        if (masterMode)
            t->item(r, 5)->setText(QString::number(e.timestamp));
    }
}

void DialogSerialConfig::on_pushButtonWriteSerialConfig_clicked()
{
    QStringList problems;
    const SerialRecord serialRecord = serialFromForm(&problems);
    if (StandaloneForm::refuse(this, problems))
        return;
    ParamStore::Session store;
    if (!begin(&store))
        return;
    ParamStore::Message msg;
    if (!store.write({{KeySerial, encodeSerial(serialRecord),
                       QT_TRANSLATE_NOOP("ParamStore", "保存参数失败！")}},
                     &msg)) {
        StandaloneForm::show(this, msg);
        return;
    }
    StandaloneForm::show(this, ParamStore::information(QT_TRANSLATE_NOOP("ParamStore", "写入串口参数成功！")));
}

void DialogSerialConfig::on_pushButtonReadSerialConfig_clicked()
{
    ParamStore::Session store;
    if (!begin(&store))
        return;
    QByteArray block;
    SerialRecord r;
    if (!store.readFixed(KeySerial, kSerialRecordSize, &block) || !decodeSerial(block, &r)) {
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    StandaloneForm::serialToForm(serial, r);
}

// Writes the serial record along with the LIN settings, so a bad serial rate refuses this write
// too. The schedule is not part of it.
void DialogSerialConfig::on_pushButtonWriteLINConfig_clicked()
{
    QStringList problems;
    const SerialRecord serialRecord = serialFromForm(&problems);
    const LinSettings settings = linFromForm(&problems);
    if (StandaloneForm::refuse(this, problems))
        return;
    ParamStore::Session store;
    if (!begin(&store))
        return;
    ParamStore::Message msg;
    if (!store.write({{KeySerial, encodeSerial(serialRecord),
                       QT_TRANSLATE_NOOP("ParamStore", "写入串口参数失败！")},
                      {firstChannel() ? KeyLinSettings1 : KeyLinSettings2, encodeLinSettings(settings),
                       QT_TRANSLATE_NOOP("ParamStore", "保存参数失败！")}},
                     &msg)) {
        StandaloneForm::show(this, msg);
        return;
    }
    StandaloneForm::show(this, ParamStore::information(QT_TRANSLATE_NOOP("ParamStore", "写入LIN总线参数成功！")));
}

void DialogSerialConfig::on_pushButtonReadLINConfig_clicked()
{
    ParamStore::Session store;
    if (!begin(&store))
        return;
    QByteArray block;
    LinSettings s;
    if (!store.readFixed(firstChannel() ? KeyLinSettings1 : KeyLinSettings2, kLinSettingsSize, &block)
        || !decodeLinSettings(block, &s)) {
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    linToForm(s);
}

void DialogSerialConfig::on_pushButtonWrite_clicked()
{
    // Every typed cell is read before the adapter is called: one that does
    // not read refuses the whole write.
    QStringList problems;
    const SerialRecord serialRecord = serialFromForm(&problems);
    const LinSettings settings = linFromForm(&problems);
    bool capped = false;
    const QByteArray sched = scheduleBlock(&problems, &capped);
    if (StandaloneForm::refuse(this, problems))
        return;
    // The cap warns but does not refuse: the write goes on with the first 32 checked rows.
    if (capped) {
        const QString text = tr("主机模式调度表最大只支持32帧！");
        Prompter::warning(this, QCoreApplication::translate("ParamStore", "警告"), text);
    }
    ParamStore::Session store;
    if (!begin(&store))
        return;
    const bool first = firstChannel();
    // Channel and mode give four schedule keys: LIN2 as master uses KeyLinMaster2. The write names
    // one of them, not the other three.
    const uint32_t schedKey = master() ? (first ? KeyLinMaster1 : KeyLinMaster2) : (first ? KeyLinSlave1 : KeyLinSlave2);
    ParamStore::Message msg;
    if (!store.write({{KeySerial, encodeSerial(serialRecord),
                       QT_TRANSLATE_NOOP("ParamStore", "写入串口参数失败！")},
                      {first ? KeyLinSettings1 : KeyLinSettings2, encodeLinSettings(settings),
                       QT_TRANSLATE_NOOP("ParamStore", "写入LIN总线参数失败！")},
                      {schedKey, sched, QT_TRANSLATE_NOOP("ParamStore", "写入参数失败！")}},
                     &msg)) {
        StandaloneForm::show(this, msg);
        return;
    }
    StandaloneForm::show(this, ParamStore::information(QT_TRANSLATE_NOOP("ParamStore", "写入参数成功，重启设备后生效！")));
}

// Reads in three steps and shows each at once, so a failure in a later step leaves the earlier
// parts of the form already updated.
void DialogSerialConfig::on_pushButtonRead_clicked()
{
    ParamStore::Session store;
    if (!begin(&store))
        return;
    const bool first = firstChannel();
    QByteArray block;
    SerialRecord r;
    if (!store.readFixed(KeySerial, kSerialRecordSize, &block) || !decodeSerial(block, &r)) {
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    StandaloneForm::serialToForm(serial, r);
    LinSettings s;
    if (!store.readFixed(first ? KeyLinSettings1 : KeyLinSettings2, kLinSettingsSize, &block)
        || !decodeLinSettings(block, &s)) {
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    linToForm(s);
    // Must follow linToForm: the mode just read from the adapter, not the one shown before, picks
    // the key and the entry limit.
    const bool masterMode = master();
    const uint32_t key = masterMode ? (first ? KeyLinMaster1 : KeyLinMaster2) : (first ? KeyLinSlave1 : KeyLinSlave2);
    const int n = store.readSchedule(key, masterMode ? kLinMasterMax : kLinSlaveMax, &block);
    // A negative count means failure, and the table goes back to its defaults so that old rows do
    // not pass for the adapter's. A count of 0 is valid and leaves the rows unchecked.
    if (n < 0) {
        initLINSchTable(comboBoxLINMode->currentIndex());
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    scheduleToTable(block, n);
}

// Names the settings keys of both channels, whichever one is selected, and leaves the form as it
// is.
void DialogSerialConfig::on_pushButtonErase_clicked()
{
    ParamStore::Session store;
    if (!begin(&store))
        return;
    StandaloneForm::show(this, ParamStore::Session::eraseResult(store.erase({KeyLinSettings1, KeyLinSettings2})));
}
