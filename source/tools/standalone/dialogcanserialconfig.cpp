#include "dialogcanserialconfig.h"

#include "baudratedialog.h"
#include "fitcontents.h"
#include "hexfield.h"
#include "logfile.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

using namespace Standalone;

namespace {

const char *const kDefaultData = "11 22 33 44 55 66 77 88";

using StandaloneForm::hexBytes;
using StandaloneForm::textItem;

// The data of the "自定义" rate entry; the others carry their rate in bit/s.
constexpr uint kCustomRate = 0;

} // namespace

DialogCANSerialConfig::Variant DialogCANSerialConfig::variantOf(const DEV_STATE &dev)
{
    if (dev.CANFDSupport)
        return {CanTiming::canfdNominal40MHz(), 40000000u, {1, 255, 2, 255, 1, 128, 1, 128}};
    if (dev.ModelName.contains(QLatin1String("KQV04")))
        return {CanTiming::classic42MHz(), 42000000u, {1, 1024, 1, 16, 1, 8, 1, 4}};
    return {CanTiming::classic100MHz(), 100000000u, {1, 1024, 1, 16, 1, 8, 1, 4}};
}

DialogCANSerialConfig::DialogCANSerialConfig(QList<DEV_STATE> devices, QWidget *parent)
    : QDialog(parent), devices(std::move(devices))
{
    buildForm();
    fillDeviceList();
    initWriteSchTable();
    initReadSchTable();
    baudRateInit();
    for (QTableWidget *t : {tableWidgetWriteSch, tableWidgetReadSch})
        StandaloneForm::keepColumnsFitted(t, 4);
}

QString DialogCANSerialConfig::customText() const
{
    return tr("自定义");
}

void DialogCANSerialConfig::buildForm()
{
    setWindowTitle(tr("CAN串口控制配置"));
    resize(908, 574);
    serial = StandaloneForm::makeSerialGroup(this);

    auto *nbt = new QGroupBox(tr("CAN参数配置"), this);
    nbt->setObjectName(QStringLiteral("groupBoxNBT"));
    auto *grid = new QGridLayout(nbt);
    const auto combo = [nbt](const char *name, const QStringList &items, int current) {
        auto *c = new QComboBox(nbt);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        c->setCurrentIndex(current);
        return c;
    };
    const auto spin = [nbt](const char *name) {
        auto *s = new QSpinBox(nbt);
        s->setObjectName(QLatin1String(name));
        return s;
    };
    comboBoxCANChannel = combo("comboBoxCANChannel", {}, -1);
    comboBoxMode = combo("comboBoxMode", {tr("正常模式"), tr("自发自收")}, 0);
    comboBoxEnReg = combo("comboBoxEnReg", {tr("禁止"), tr("使能")}, 1);
    comboBoxBaudNBT = combo("comboBoxBaudNBT", {}, -1);
    spinBoxBaudNBTBRP = spin("spinBoxBaudNBTBRP");
    spinBoxBaudNBTSEG1 = spin("spinBoxBaudNBTSEG1");
    spinBoxBaudNBTSEG2 = spin("spinBoxBaudNBTSEG2");
    spinBoxBaudNBTSJW = spin("spinBoxBaudNBTSJW");
    labelNBTSamplePoint = new QLabel(QStringLiteral("0%"), nbt);
    labelNBTSamplePoint->setObjectName(QStringLiteral("labelNBTSamplePoint"));
    labelNBTSamplePoint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelNBTReal = new QLabel(QStringLiteral("0"), nbt);
    labelNBTReal->setObjectName(QStringLiteral("labelNBTReal"));
    labelNBTReal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *calc = new QPushButton(tr("波特率计算器"), nbt);
    calc->setObjectName(QStringLiteral("pushButtonBaudrateCalculator"));
    const QList<QPair<QString, QWidget *>> rows{
        {tr("通道选择："), comboBoxCANChannel}, {tr("工作模式："), comboBoxMode},
        {tr("终端电阻："), comboBoxEnReg},      {tr("波特率："), comboBoxBaudNBT},
        {tr("BRP："), spinBoxBaudNBTBRP},      {tr("SEG1："), spinBoxBaudNBTSEG1},
        {tr("SEG2："), spinBoxBaudNBTSEG2},    {tr("SJW："), spinBoxBaudNBTSJW},
        {tr("采样点："), labelNBTSamplePoint}, {tr("波特率："), labelNBTReal},
    };
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows[i].first, nbt), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->addWidget(calc, rows.size(), 0, 1, 2);

    const auto tableGroup = [this](const char *group, const QString &title, const char *table, const char *all,
                                   const char *none, QTableWidget **out) {
        auto *box = new QGroupBox(title, this);
        box->setObjectName(QLatin1String(group));
        auto *v = new QVBoxLayout(box);
        auto *t = new QTableWidget(box);
        t->setObjectName(QLatin1String(table));
        v->addWidget(t);
        auto *h = new QHBoxLayout;
        auto *a = new QPushButton(tr("全选"), box);
        a->setObjectName(QLatin1String(all));
        auto *n = new QPushButton(tr("反选"), box);
        n->setObjectName(QLatin1String(none));
        // It clears every row (it does not invert): its tip says so.
        n->setToolTip(tr("取消所有行的勾选"));
        h->addStretch();
        h->addWidget(a);
        h->addWidget(n);
        v->addLayout(h);
        StandaloneForm::connectSelectButtons(t, a, n);
        *out = t;
        return box;
    };
    QGroupBox *send = tableGroup("groupBox_2", tr("CAN发送调度表"), "tableWidgetWriteSch",
                                 "pushButtonWriteSchSelectAll", "pushButtonWriteSchUnSelectAll", &tableWidgetWriteSch);
    // The data bytes show whole at any window width.
    FitContents::fitColumnToItems(tableWidgetWriteSch, 4);
    QGroupBox *recv = tableGroup("groupBox_3", tr("CAN接收调度表"), "tableWidgetReadSch",
                                 "pushButtonReadSchSelectAll", "pushButtonReadSchUnSelectAll", &tableWidgetReadSch);

    auto *read = new QPushButton(tr("读出"), this);
    read->setObjectName(QStringLiteral("pushButtonRead"));
    auto *write = new QPushButton(tr("写入"), this);
    write->setObjectName(QStringLiteral("pushButtonWrite"));
    auto *erase = new QPushButton(tr("擦除数据"), this);
    erase->setObjectName(QStringLiteral("pushButtonErase"));

    auto *left = new QVBoxLayout;
    left->addWidget(serial.box);
    left->addWidget(nbt);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(send, 3);
    right->addWidget(recv, 2);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(read);
    bottom->addWidget(write);
    bottom->addWidget(erase);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    connect(read, &QPushButton::clicked, this, &DialogCANSerialConfig::on_pushButtonRead_clicked);
    connect(write, &QPushButton::clicked, this, &DialogCANSerialConfig::on_pushButtonWrite_clicked);
    connect(erase, &QPushButton::clicked, this, &DialogCANSerialConfig::on_pushButtonErase_clicked);
    connect(calc, &QPushButton::clicked, this, &DialogCANSerialConfig::on_pushButtonBaudrateCalculator_clicked);
    connect(serial.device, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCANSerialConfig::on_comboBoxDevHandle_currentIndexChanged);
    connect(comboBoxBaudNBT, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCANSerialConfig::on_comboBoxBaudNBT_currentIndexChanged);
}

void DialogCANSerialConfig::fillDeviceList()
{
    StandaloneForm::fillDevices(serial, devices);
}

void DialogCANSerialConfig::on_comboBoxDevHandle_currentIndexChanged()
{
    comboBoxCANChannel->clear();
    if (const DEV_STATE *d = StandaloneForm::chosenDevice(serial, devices)) {
        for (int c = 1; c <= d->CANChannelNum; ++c)
            comboBoxCANChannel->addItem(QStringLiteral("CAN%1").arg(c));
        currentDev = *d;
    }
}

void DialogCANSerialConfig::baudRateInit()
{
    const Variant v = variantOf(currentDev);
    {
        const QSignalBlocker block(comboBoxBaudNBT);
        comboBoxBaudNBT->clear();
        // Each entry carries its rate, "自定义" none (kCustomRate).
        for (const CanTiming::TimingRow &row : v.table)
            comboBoxBaudNBT->addItem(CanTiming::listText(row.rate), uint(row.rate));
        comboBoxBaudNBT->addItem(customText(), kCustomRate);
        comboBoxBaudNBT->setCurrentIndex(0);
    }
    spinBoxBaudNBTBRP->setRange(v.ranges.brpMin, v.ranges.brpMax);
    spinBoxBaudNBTSEG1->setRange(v.ranges.seg1Min, v.ranges.seg1Max);
    spinBoxBaudNBTSEG2->setRange(v.ranges.seg2Min, v.ranges.seg2Max);
    spinBoxBaudNBTSJW->setRange(v.ranges.sjwMin, v.ranges.sjwMax);
    // The first entry's timing stands in the boxes whatever gets selected.
    showBaudPara(0);

    const int channel = std::max(0, comboBoxCANChannel->currentIndex());
    const int index = entryOfRate(currentDev.NBT[std::min(channel, CAN_PORT_CHANNELS - 1)]);
    {
        const QSignalBlocker block(comboBoxBaudNBT);
        comboBoxBaudNBT->setCurrentIndex(index >= 0 ? index : comboBoxBaudNBT->count() - 1);
    }
    showBaudPara(comboBoxBaudNBT->currentIndex());
    for (QSpinBox *s : {spinBoxBaudNBTBRP, spinBoxBaudNBTSEG1, spinBoxBaudNBTSEG2, spinBoxBaudNBTSJW})
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogCANSerialConfig::showBaud);
}

void DialogCANSerialConfig::setTiming(int brp, int seg1, int seg2, int sjw)
{
    // Set together, without a change signal in between: each intermediate
    // combination would otherwise be taken for a user's edit.
    const QSignalBlocker b1(spinBoxBaudNBTBRP), b2(spinBoxBaudNBTSEG1), b3(spinBoxBaudNBTSEG2),
        b4(spinBoxBaudNBTSJW);
    spinBoxBaudNBTBRP->setValue(brp);
    spinBoxBaudNBTSEG1->setValue(seg1);
    spinBoxBaudNBTSEG2->setValue(seg2);
    spinBoxBaudNBTSJW->setValue(sjw);
}

void DialogCANSerialConfig::updateRateLabels()
{
    const uint32_t rate = CanTiming::bitRate(variantOf(currentDev).clock, uint32_t(spinBoxBaudNBTBRP->value()),
                                             uint32_t(spinBoxBaudNBTSEG1->value()),
                                             uint32_t(spinBoxBaudNBTSEG2->value()));
    labelNBTReal->setText(CanTiming::listText(rate));
    labelNBTSamplePoint->setText(
        CanTiming::samplePointText(uint32_t(spinBoxBaudNBTSEG1->value()), uint32_t(spinBoxBaudNBTSEG2->value())));
}

bool DialogCANSerialConfig::customEntry(int index) const
{
    return index < 0 || comboBoxBaudNBT->itemData(index).toUInt() == kCustomRate;
}

int DialogCANSerialConfig::entryOfRate(uint32_t rate) const
{
    // A rate stands for the entry it is listed as ("666 Kbps" for 666,666 bit/s).
    const QString listed = CanTiming::listText(rate);
    for (int i = 0; i < comboBoxBaudNBT->count(); ++i)
        if (!customEntry(i) && CanTiming::listText(comboBoxBaudNBT->itemData(i).toUInt()) == listed)
            return i;
    return -1;
}

void DialogCANSerialConfig::showBaudPara(int index)
{
    const bool custom = customEntry(index);
    if (!custom) {
        const uint32_t rate = comboBoxBaudNBT->itemData(index).toUInt();
        const CanTiming::TimingRow *row = CanTiming::findRow(variantOf(currentDev).table, rate);
        if (row)
            setTiming(row->brp, row->seg1, row->seg2, row->sjw);
    }
    spinBoxBaudNBTBRP->setEnabled(custom);
    spinBoxBaudNBTSEG1->setEnabled(custom);
    spinBoxBaudNBTSEG2->setEnabled(custom);
    updateRateLabels();
}

void DialogCANSerialConfig::on_comboBoxBaudNBT_currentIndexChanged(int index)
{
    if (!applying)
        showBaudPara(index);
}

void DialogCANSerialConfig::showBaud(int)
{
    // Only a user's edit of a spin box gets here.
    updateRateLabels();
    if (customEntry(comboBoxBaudNBT->currentIndex()))
        return;
    const int index = entryOfRate(CanTiming::bitRate(variantOf(currentDev).clock, uint32_t(spinBoxBaudNBTBRP->value()),
                                                     uint32_t(spinBoxBaudNBTSEG1->value()),
                                                     uint32_t(spinBoxBaudNBTSEG2->value())));
    if (index >= 0 && index != comboBoxBaudNBT->currentIndex())
        comboBoxBaudNBT->setCurrentIndex(index);
}

void DialogCANSerialConfig::selectEntryForTiming()
{
    int index = comboBoxBaudNBT->count() - 1;
    const Variant v = variantOf(currentDev);
    for (int i = 0; i < v.table.count; ++i) {
        const CanTiming::TimingRow &row = v.table.rows[i];
        if (row.brp == spinBoxBaudNBTBRP->value() && row.seg1 == spinBoxBaudNBTSEG1->value()
            && row.seg2 == spinBoxBaudNBTSEG2->value()) {
            index = i;
            break;
        }
    }
    {
        const QSignalBlocker block(comboBoxBaudNBT);
        comboBoxBaudNBT->setCurrentIndex(index);
    }
    const bool custom = customEntry(comboBoxBaudNBT->currentIndex());
    spinBoxBaudNBTBRP->setEnabled(custom);
    spinBoxBaudNBTSEG1->setEnabled(custom);
    spinBoxBaudNBTSEG2->setEnabled(custom);
    updateRateLabels();
}

void DialogCANSerialConfig::on_pushButtonBaudrateCalculator_clicked()
{
    BaudrateDialog calc(currentDev, false, nullptr);
    calc.BRPMin = 1;
    if (currentDev.CANFDSupport) {
        calc.BRPMax = 255;
        calc.BS1Min = 2;
        calc.BS1Max = 255;
        calc.BS2Min = 1;
        calc.BS2Max = 128;
    } else {
        calc.BRPMax = 1024;
        calc.BS1Min = 1;
        calc.BS1Max = 16;
        calc.BS2Min = 1;
        calc.BS2Max = 8;
    }
    if (calc.exec() != QDialog::Accepted)
        return;
    setTiming(calc.BRP, calc.BS1, calc.BS2, 1);
    selectEntryForTiming();
}

namespace {

uint32_t maxId(bool extended)
{
    return extended ? 0x1FFFFFFFu : 0x7FFu;
}

// A frame-type change keeps the identifier's low 11 or 29 bits; an
// identifier that does not read stays as typed, for the write to refuse.
void maskId(QTableWidget *table, int row)
{
    auto *type = qobject_cast<QComboBox *>(table->cellWidget(row, 1));
    QTableWidgetItem *id = table->item(row, 3);
    if (!type || !id)
        return;
    const HexField::Number n = HexField::parseNumber(id->text(), 16);
    if (n.ok())
        id->setText(QString::number(n.value & maxId(type->currentIndex() == 1), 16).toUpper());
}

} // namespace

void DialogCANSerialConfig::listMsgTypeChanged(int row)
{
    maskId(tableWidgetWriteSch, row);
}

void DialogCANSerialConfig::listMsgTypeChangedRead(int row)
{
    maskId(tableWidgetReadSch, row);
}

void DialogCANSerialConfig::listMsgFormatChanged(int row)
{
    auto *format = qobject_cast<QComboBox *>(tableWidgetWriteSch->cellWidget(row, 2));
    QTableWidgetItem *data = tableWidgetWriteSch->item(row, 4);
    if (!format || !data)
        return;
    const bool remote = format->currentIndex() == 1;
    data->setText(remote ? QString() : QString::fromLatin1(kDefaultData));
    data->setFlags(remote ? data->flags() & ~Qt::ItemIsEditable : data->flags() | Qt::ItemIsEditable);
}

void DialogCANSerialConfig::initWriteSchTable()
{
    QTableWidget *t = tableWidgetWriteSch;
    t->clear();
    t->setRowCount(0);
    const QStringList headers{tr("选择"), tr("帧类型"), tr("帧格式"), tr("帧ID(Hex)"), tr("数据(Hex)"), tr("帧周期(ms)")};
    t->setColumnCount(headers.size());
    t->setHorizontalHeaderLabels(headers);
    t->setRowCount(kCanScheduleMax);
    for (int r = 0; r < kCanScheduleMax; ++r) {
        t->setRowHeight(r, 25);
        StandaloneForm::setCheckCell(t, r, r == 0);
        QComboBox *type = StandaloneForm::rowCombo({tr("标准帧"), tr("扩展帧")}, 0);
        QComboBox *format = StandaloneForm::rowCombo({tr("数据帧"), tr("远程帧")}, 0);
        t->setCellWidget(r, 1, type);
        t->setCellWidget(r, 2, format);
        t->setItem(r, 3, textItem(QString::number(r, 16).toUpper()));
        t->setItem(r, 4, textItem(QString::fromLatin1(kDefaultData)));
        t->setItem(r, 5, textItem(QStringLiteral("10")));
        connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, r] { listMsgTypeChanged(r); });
        connect(format, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, r] { listMsgFormatChanged(r); });
    }
}

void DialogCANSerialConfig::initReadSchTable()
{
    QTableWidget *t = tableWidgetReadSch;
    t->clear();
    t->setRowCount(0);
    const QStringList headers{tr("选择"), tr("帧类型"), tr("帧格式"), tr("帧ID(Hex)"), tr("数据(Hex)")};
    t->setColumnCount(headers.size());
    t->setHorizontalHeaderLabels(headers);
    t->setRowCount(kCanScheduleMax);
    for (int r = 0; r < kCanScheduleMax; ++r) {
        t->setRowHeight(r, 25);
        StandaloneForm::setCheckCell(t, r, true);
        QComboBox *type = StandaloneForm::rowCombo({tr("标准帧"), tr("扩展帧")}, 0);
        t->setCellWidget(r, 1, type);
        t->setCellWidget(r, 2, StandaloneForm::rowCombo({tr("数据帧"), tr("远程帧")}, 0));
        t->setItem(r, 3, textItem(QString::number(r, 16).toUpper()));
        t->setItem(r, 4, textItem(QString(), false));
        connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, r] { listMsgTypeChangedRead(r); });
    }
}

bool DialogCANSerialConfig::firstChannel() const
{
    return comboBoxCANChannel->currentIndex() == 0; // "CAN1"
}

void DialogCANSerialConfig::on_pushButtonWrite_clicked()
{
    // Every typed cell is read before the adapter is called: one that does
    // not read refuses the whole write.
    QStringList problems;
    SerialRecord serialRecord;
    QString serialProblem;
    if (!StandaloneForm::serialFromForm(serial, &serialRecord, &serialProblem))
        problems << serialProblem;
    const bool first = firstChannel();
    CanChannelRecord ch;
    ch.brp = uint32_t(spinBoxBaudNBTBRP->value());
    ch.sjw = uint8_t(spinBoxBaudNBTSJW->value());
    ch.seg1 = uint8_t(spinBoxBaudNBTSEG1->value());
    ch.seg2 = uint8_t(spinBoxBaudNBTSEG2->value());
    ch.mode = uint8_t(std::max(0, comboBoxMode->currentIndex()));
    ch.resistor = uint8_t(std::max(0, comboBoxEnReg->currentIndex()));

    QByteArray send, recv;
    QTableWidget *ts = tableWidgetWriteSch;
    for (int r = 0; r < ts->rowCount(); ++r) {
        if (!StandaloneForm::isChecked(ts, r))
            continue;
        CanEntry e;
        e.remote = uint8_t(qobject_cast<QComboBox *>(ts->cellWidget(r, 2))->currentIndex() == 1);
        e.extended = uint8_t(qobject_cast<QComboBox *>(ts->cellWidget(r, 1))->currentIndex() == 1);
        const CellValue id = readId(ts->item(r, 3)->text(), maxId(e.extended));
        const CellValue period = readPeriod(ts->item(r, 5)->text());
        const DataValue data = readData(ts->item(r, 4)->text());
        bool ok = StandaloneForm::note(&problems, ts, r, 3, id.problem);
        ok = StandaloneForm::note(&problems, ts, r, 4, data.problem) && ok;
        ok = StandaloneForm::note(&problems, ts, r, 5, period.problem) && ok;
        if (!ok)
            continue;
        e.id = id.value;
        e.period = int32_t(period.value);
        e.dataLen = uint8_t(data.bytes.size());
        std::memcpy(e.data, data.bytes.constData(), size_t(data.bytes.size()));
        send += encodeCanSendEntry(e);
    }
    QTableWidget *tRecv = tableWidgetReadSch;
    for (int r = 0; r < tRecv->rowCount(); ++r) {
        if (!StandaloneForm::isChecked(tRecv, r))
            continue;
        CanEntry e;
        e.remote = uint8_t(qobject_cast<QComboBox *>(tRecv->cellWidget(r, 2))->currentIndex() == 1);
        e.extended = uint8_t(qobject_cast<QComboBox *>(tRecv->cellWidget(r, 1))->currentIndex() == 1);
        const CellValue id = readId(tRecv->item(r, 3)->text(), maxId(e.extended));
        if (!StandaloneForm::note(&problems, tRecv, r, 3, id.problem))
            continue;
        e.id = id.value;
        recv += encodeCanRecvEntry(e);
    }
    if (StandaloneForm::refuse(this, problems))
        return;

    ParamStore::Session store;
    ParamStore::Message msg;
    if (!store.begin(StandaloneForm::chosenHandle(serial), &msg)) {
        StandaloneForm::show(this, msg);
        return;
    }
    const char *fail = QT_TRANSLATE_NOOP("ParamStore", "保存参数失败！");
    const QList<ParamStore::Block> blocks{
        {KeySerial, encodeSerial(serialRecord), fail},
        {first ? KeyCanChannel1 : KeyCanChannel2, encodeCanChannel(ch), fail},
        {first ? KeyCanSend1 : KeyCanSend2, send, fail},
        {first ? KeyCanRecv1 : KeyCanRecv2, recv, fail},
    };
    if (!store.write(blocks, &msg)) {
        StandaloneForm::show(this, msg);
        return;
    }
    StandaloneForm::show(this, ParamStore::information(QT_TRANSLATE_NOOP("ParamStore", "参数保存成功，重启设备后生效！")));
}

void DialogCANSerialConfig::on_pushButtonRead_clicked()
{
    ParamStore::Session store;
    ParamStore::Message msg;
    if (!store.begin(StandaloneForm::chosenHandle(serial), &msg)) {
        StandaloneForm::show(this, msg);
        return;
    }
    const bool first = firstChannel();
    QByteArray block;
    SerialRecord sr;
    if (!store.readFixed(KeySerial, kSerialRecordSize, &block) || !decodeSerial(block, &sr)) {
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    StandaloneForm::serialToForm(serial, sr);

    CanChannelRecord ch;
    if (!store.readFixed(first ? KeyCanChannel1 : KeyCanChannel2, kCanChannelRecordSize, &block)
        || !decodeCanChannel(block, &ch)) {
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    setTiming(int(std::min<uint32_t>(ch.brp, 0x7FFFFFFF)), ch.seg1, ch.seg2, ch.sjw);
    selectEntryForTiming();
    comboBoxMode->setCurrentIndex(ch.mode < comboBoxMode->count() ? ch.mode : -1);
    comboBoxEnReg->setCurrentIndex(ch.resistor < comboBoxEnReg->count() ? ch.resistor : -1);

    const int n = store.readSchedule(first ? KeyCanSend1 : KeyCanSend2, kCanScheduleMax, &block);
    if (n < 0) {
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    initWriteSchTable();
    StandaloneForm::fitColumns(tableWidgetWriteSch, 4);
    StandaloneForm::setAllChecked(tableWidgetWriteSch, false);
    for (int r = 0; r < n; ++r) {
        const CanEntry e = decodeCanEntry(block.constData() + r * kEntrySize);
        StandaloneForm::setChecked(tableWidgetWriteSch, r, true);
        qobject_cast<QComboBox *>(tableWidgetWriteSch->cellWidget(r, 1))->setCurrentIndex(e.extended ? 1 : 0);
        qobject_cast<QComboBox *>(tableWidgetWriteSch->cellWidget(r, 2))->setCurrentIndex(e.remote ? 1 : 0);
        tableWidgetWriteSch->item(r, 3)->setText(QString::number(e.id & 0x1FFFFFFF, 16).toUpper());
        tableWidgetWriteSch->item(r, 4)->setText(hexBytes(e.data, e.dataLen));
        tableWidgetWriteSch->item(r, 5)->setText(QString::number(e.period));
    }

    const int m = store.readSchedule(first ? KeyCanRecv1 : KeyCanRecv2, kCanScheduleMax, &block);
    if (m < 0) {
        StandaloneForm::show(this, ParamStore::Session::readFailed());
        return;
    }
    initReadSchTable();
    StandaloneForm::fitColumns(tableWidgetReadSch, 4);
    StandaloneForm::setAllChecked(tableWidgetReadSch, false);
    for (int r = 0; r < m; ++r) {
        const CanEntry e = decodeCanEntry(block.constData() + r * kEntrySize);
        StandaloneForm::setChecked(tableWidgetReadSch, r, true);
        qobject_cast<QComboBox *>(tableWidgetReadSch->cellWidget(r, 1))->setCurrentIndex(e.extended ? 1 : 0);
        qobject_cast<QComboBox *>(tableWidgetReadSch->cellWidget(r, 2))->setCurrentIndex(e.remote ? 1 : 0);
        tableWidgetReadSch->item(r, 3)->setText(QString::number(e.id & 0x1FFFFFFF, 16).toUpper());
    }
}

void DialogCANSerialConfig::on_pushButtonErase_clicked()
{
    ParamStore::Session store;
    ParamStore::Message msg;
    if (!store.begin(StandaloneForm::chosenHandle(serial), &msg)) {
        StandaloneForm::show(this, msg);
        return;
    }
    StandaloneForm::show(this, ParamStore::Session::eraseResult(store.erase({KeyCanChannel1, KeyCanChannel2})));
}
