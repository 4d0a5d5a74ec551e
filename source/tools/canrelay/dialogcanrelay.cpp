#include "dialogcanrelay.h"

#include "devicelimitsprompt.h"
#include "adapterback.h"
#include "deviceservice.h"
#include "hexfield.h"

#include "fitcontents.h"
#include "logfile.h"
#include "udslistmodel.h"
#include "udslisttable.h"
#include "adapterwork.h"
#include "userflashprompt.h"
#include "dialogcanrelaytype.h"
#include "bridgeimagepart.h"
#include "bridgewindowlayout.h"
#include "flowlayout.h"
#include "offlinestore.h"
#include "onlineconversionpart.h"
#include "podlink.h"
#include "prompter.h"
#include "threadcanrelay.h"
#include "toolchannelentries.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <cstring>

namespace {

enum Col { Sel, Id1, Bus1, Ide1, Rtr1, Data1, Conv, DType, Period, Id2, Bus2, Ide2, Rtr2, Data2, ColCount };
// The fields of a rule in the table's model: column c shows field c (ticks
// and choices as "1"/indexes, IDs in decimal); one more tells whether the
// rule was made for a CAN FD adapter and so offers the CAN FD bus types.
enum { FOffersFd = ColCount, FieldCount };

int fieldNumber(const QStringList &row, int field)
{
    bool ok = false;
    const int v = row.value(field).toInt(&ok);
    return ok ? v : 0;
}

DialogCanRelay::Chooser &chooserHook()
{
    static DialogCanRelay::Chooser hook;
    return hook;
}

} // namespace

void DialogCanRelay::setChooser(Chooser chooser)
{
    chooserHook() = std::move(chooser);
}

DialogCanRelay::DialogCanRelay(QList<DEV_STATE> DevStateList, QWidget *parent)
    : WorkDialog(parent)
{
    m_image = new BridgeImagePart(this,
                                  {QStringLiteral("CAN Relay List File (*.crf)"), OfflineStore::relay(),
                                   BridgeImage::kRelayReadBytes, QStringLiteral("the relay image")},
                                  [this](bool warn) { return listDataToRaw(warn); },
                                  [this](const QByteArray &bytes) { rawToListData(bytes); }, [this] { return m_dev; });
    m_image->setReadCheck([this] { return deviceChosen(); }, tr("请先启动两个CAN通道！"));
    buildForm();
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_devices = DevStateList;
    setChannelEntries(m_devBox, relayEntries(DevStateList));
    getCurrentDev();
    restoreAdapterRelay();
    // A replugged adapter lost the relay it ran.
    connect(AdapterBack::notifier(), &AdapterBack::Notifier::channelsBack, this, &DialogCanRelay::resumeAfterReplug);
}

void DialogCanRelay::resumeAfterReplug(int handle)
{
    // The software relay's thread reconnects and goes on by itself.
    if (!m_running || m_runDev.DevHandle != handle || (m_relayType == 0x88 && m_tranType == 1))
        return;
    const int r = setAdapterRelay(m_runDev, m_relayType);
    if (r == 0) {
        qCDebug(logWindow) << "the adapter" << Qt::hex << handle << "relays again after the replug";
        return;
    }
    qCWarning(logAdapter) << "the adapter" << Qt::hex << handle << "did not relay again after the replug:" << Qt::dec << r;
    showStopped();
    Prompter::warning(this, tr("警告"), tr("适配器重新连接后，中继未能重新启动（返回值%1），中继已停止。").arg(r));
}

DialogCanRelay::~DialogCanRelay()
{
    // The rule detail follows the table no longer: the table goes after
    // this window's own members.
    m_rows->disconnect(this);
    m_table->selectionModel()->disconnect(this);
    m_online->stopThread("the software relay");
}

void DialogCanRelay::buildForm()
{
    setObjectName(QStringLiteral("DialogCanRelay"));
    setWindowTitle(tr("CAN中继"));
    resize(1268, 634);
    auto *v = new QVBoxLayout(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    {
        using Kind = SendListModel::Kind;
        using M = SendListModel;
        const auto choice = [](const QString &title, int field, const QStringList &entries) {
            SendListModel::Column c = SendListModel::column(title, Kind::Index, field);
            c.entries = entries;
            return c;
        };
        // The CAN FD bus types are offered by the rules made for a CAN FD adapter.
        const QStringList fdTypes{QStringLiteral("CAN"), QStringLiteral("CANFD"), tr("CANFD加速")};
        const auto busType = [choice, fdTypes](const QString &title, int field) {
            return choice(title, field, fdTypes); // the widest for the column's width
        };
        QVector<SendListModel::Column> columns{
            M::column(tr("选择"), Kind::Select, Sel),
            M::column(QStringLiteral("CAN1_ID"), Kind::Hex, Id1, 0x1FFFFFFF),
            busType(tr("CAN1_总线类型"), Bus1),
            choice(tr("CAN1_帧类型"), Ide1, {tr("标准帧"), tr("扩展帧")}),
            choice(tr("CAN1_帧格式"), Rtr1, {tr("数据帧"), tr("远程帧")}),
            M::column(tr("CAN1_数据"), Kind::Text, Data1),
            choice(tr("转换通道"), Conv,
                   {QStringLiteral("CAN1->CAN2"), QStringLiteral("CAN2->CAN1"), QStringLiteral("CAN1<->CAN2")}),
            choice(tr("数据类型"), DType, {tr("原始转发"), tr("特定数据"), tr("屏蔽该帧")}),
            M::column(tr("转换周期"), Kind::Text, Period),
            M::column(QStringLiteral("CAN2_ID"), Kind::Hex, Id2, 0x1FFFFFFF),
            busType(tr("CAN2_总线类型"), Bus2),
            choice(tr("CAN2_帧类型"), Ide2, {tr("标准帧"), tr("扩展帧")}),
            choice(tr("CAN2_帧格式"), Rtr2, {tr("数据帧"), tr("远程帧")}),
            M::column(tr("CAN2_数据"), Kind::Text, Data2)};
        // Many columns side by side: the titles take two lines ("CAN1 frame"
        // over "type").
        for (SendListModel::Column &c : columns)
            c.title = FitContents::twoLineTitle(c.title);
        m_rows = UdsListTable::setUpView(m_table, columns);
        // The model answers for its rows alone (it may be asked while the
        // window goes).
        UdsListModel *model = m_rows;
        for (int c : {int(Bus1), int(Bus2)})
            columns[c].entriesOf = [model, fdTypes](int row) {
                return model->field(row, FOffersFd) == QLatin1String("1") ? fdTypes : QStringList(fdTypes.first());
            };
        m_rows->setColumns(columns);
        m_table->horizontalHeader()->setStretchLastSection(false);
        // A choice shows as its text until it is edited (the editor takes
        // the room it needs over the next cells).
        BridgeWindowLayout::fitRuleColumns(m_table, columns, {Data1, Data2});
        for (int c : {int(Id1), int(Id2)})
            FitContents::fitColumnTexts(m_table, c, {QStringLiteral("1FFFFFFF")});
    }
    v->addWidget(m_table);
    // Seldom changed from their defaults, the bus types and frame formats
    // are edited for the current rule below the table: the columns that
    // are looked at, IDs and data above all, stay side by side.
    {
        auto *detail = new QHBoxLayout;
        m_ruleLabel = new QLabel(this);
        m_ruleLabel->setObjectName(QStringLiteral("labelRuleDetail"));
        detail->addWidget(m_ruleLabel);
        const struct
        {
            int field;
            const char *name;
            QString title;
        } boxes[] = {{Bus1, "comboBoxCAN1BusType", tr("CAN1_总线类型")},
                     {Rtr1, "comboBoxCAN1FrameFormat", tr("CAN1_帧格式")},
                     {Bus2, "comboBoxCAN2BusType", tr("CAN2_总线类型")},
                     {Rtr2, "comboBoxCAN2FrameFormat", tr("CAN2_帧格式")}};
        for (const auto &b : boxes) {
            m_table->setColumnHidden(b.field, true);
            auto *box = new QComboBox(this);
            box->setObjectName(QLatin1String(b.name));
            // Every entry the box can offer, for its width.
            box->addItems(m_rows->columns().at(b.field).entries);
            detail->addSpacing(12);
            detail->addWidget(new QLabel(b.title, this));
            detail->addWidget(box);
            const int field = b.field;
            connect(box, QOverload<int>::of(&QComboBox::activated), this,
                    [this, field](int index) { setRuleDetail(field, index); });
            m_detail << qMakePair(field, box);
        }
        detail->addStretch(1);
        v->addLayout(detail);
        connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &DialogCanRelay::showRuleDetail);
        connect(m_rows, &QAbstractItemModel::dataChanged, this, &DialogCanRelay::showRuleDetail);
        connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &DialogCanRelay::showRuleDetail);
        connect(m_rows, &QAbstractItemModel::modelReset, this, [this] { makeCurrent(0); });
        showRuleDetail();
    }
    auto *row = new QHBoxLayout;
    auto *l8 = new QLabel(tr("CAN设备通道："), this);
    l8->setObjectName(QStringLiteral("label_8"));
    m_devBox = new QComboBox(this);
    m_devBox->setObjectName(QStringLiteral("comboBoxCANDevAndChannel"));
    m_devBox->setMinimumWidth(200);
    row->addWidget(l8);
    row->addWidget(m_devBox);
    row->addStretch(1);
    m_filter = new QCheckBox(tr("过滤不在列表中的消息"), this);
    m_filter->setObjectName(QStringLiteral("checkBoxFilterOutMsg"));
    row->addWidget(m_filter);
    const BridgeWindowLayout::Buttons buttons = BridgeWindowLayout::addButtons(
        this, row,
        {{tr("开始转换"), tr("开始转换")},
         {tr("写入设备"), tr("将转换规则数据写入设备")},
         {tr("从设备读出"), tr("从设备读出转换规则数据")},
         {tr("新增一行"), tr("新增一行规则文件")},
         {tr("清空列表"), tr("清空列表")},
         {tr("打开文件"), tr("打开列表文件")},
         {tr("保存文件"), tr("保存列表文件")}});
    m_convert = buttons.convert;
    v->addLayout(row);
    // The channel box and the buttons wrap onto a second line when the
    // window is narrower than they are.
    FlowLayout::wrap(row);
    m_online = new OnlineConversionPart(this, m_convert, tr("开始转换"), tr("停止转换"));
    // A relay keeps the device it runs on.
    lockWhileRunning({m_devBox});

    connect(m_convert, &QPushButton::clicked, this, &DialogCanRelay::on_pushButtonConvertOnline_clicked);
    connect(buttons.write, &QPushButton::clicked, this, &DialogCanRelay::on_pushButtonWrite_clicked);
    connect(buttons.read, &QPushButton::clicked, this, &DialogCanRelay::on_pushButtonReadFromChip_clicked);
    connect(buttons.add, &QPushButton::clicked, this, &DialogCanRelay::on_pushButtonAddNew_clicked);
    connect(buttons.clear, &QPushButton::clicked, this, &DialogCanRelay::on_pushButtonClear_clicked);
    connect(buttons.open, &QPushButton::clicked, this, &DialogCanRelay::on_pushButtonOpenFile_clicked);
    connect(buttons.save, &QPushButton::clicked, this, &DialogCanRelay::on_pushButtonSaveFile_clicked);
    connect(m_filter, &QCheckBox::clicked, this, &DialogCanRelay::on_checkBoxFilterOutMsg_clicked);
    connect(m_devBox, &QComboBox::currentTextChanged, this, &DialogCanRelay::getCurrentDev);
}

void DialogCanRelay::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    m_devices = DevStateList;
    const ChannelEntries entries = relayEntries(DevStateList);
    // A relay whose device no longer has both channels running ends as a
    // stop would end it, before the box names another device.
    if (m_running && !ChannelBoxRefill::keeps(m_devBox, entries))
        stopRelay(findDevice(m_devices, m_runDev.DevHandle) == nullptr);
    if (setChannelEntries(m_devBox, entries) == ChannelBoxRefill::Outcome::Kept)
        getCurrentDev(); // the same device, its record as it now stands
    if (m_running) {
        // The running relay keeps its device: it gets that device's new state.
        if (const DEV_STATE *d = findDevice(m_devices, m_runDev.DevHandle))
            m_runDev = *d;
        if (ThreadCANRelay *thread = relayThread())
            thread->setDevState(m_runDev);
    }
}

ChannelEntries DialogCanRelay::relayEntries(const QList<DEV_STATE> &list)
{
    ChannelEntries entries;
    for (const DEV_STATE &d : list)
        if (d.CANChannelNum > 1 && d.CANChStarted[0] && d.CANChStarted[1] && d.CANBusType[0] == 1 &&
            d.CANBusType[1] == 1) {
            // The entry stands for the device's CAN pair: its item names the
            // device and its CAN channels.
            ChannelIdentity id;
            id.handle = quint32(d.DevHandle);
            id.bus = QStringLiteral("CAN");
            id.channel = ChannelIdentity::kAllChannels;
            entries.append({d.ModelName + QStringLiteral("-[%1][CAN1&CAN2]")
                                              .arg(uint32_t(d.DevHandle), 8, 16, QLatin1Char('0'))
                                              .toUpper(),
                            id});
        }
    return entries;
}

void DialogCanRelay::getCurrentDev()
{
    ToolChannel tc;
    if (!selectedToolChannel(m_devBox, &tc))
        return;
    if (const DEV_STATE *d = findDevice(m_devices, tc.handle))
        m_dev = *d;
}

bool DialogCanRelay::deviceChosen() const
{
    return ChannelBoxRefill::channelChosen(m_devBox);
}

void DialogCanRelay::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}

void DialogCanRelay::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

QStringList DialogCanRelay::ruleFields(const CAN_RELAY_DATA *r) const
{
    // A rule shows as it is stored, also on an adapter without CAN FD: its
    // CAN FD bus type and all its data bytes (the record holds 64). A relay
    // of such a rule names it instead of running it changed (deviceLimits).
    bool fd = canFd();
    QStringList f;
    f.reserve(FieldCount);
    f << QStringLiteral("1");
    const auto side = [&](const CAN_RELAY_MSG *s) {
        int type = 0;
        if (s)
            type = (s->Flags & 4) ? ((s->Flags & 1) ? 2 : 1) : 0;
        fd = fd || type > 0;
        f << QString::number(s ? int(s->ID & 0x1FFFFFFFu) : 0) << QString::number(type)
          << QString::number(s ? int(s->ID >> 31) : 0) << QString::number(s ? int((s->ID >> 30) & 1) : 0)
          << (s ? BridgeImage::textOfBytes(s->Data, std::min<int>(s->DataLen, 64), false) : QString());
    };
    side(r ? &r->CAN1 : nullptr);
    f << QString::number(r ? std::min<int>(r->ConvertType, 2) : 0) << QString::number(r ? std::min<int>(r->DataType, 2) : 0)
      << (r ? QString::number(r->PeriodMs) : QStringLiteral("0"));
    side(r ? &r->CAN2 : nullptr);
    f << (fd ? QStringLiteral("1") : QStringLiteral("0"));
    return f;
}

void DialogCanRelay::addRow(const CAN_RELAY_DATA *r)
{
    m_rows->appendRow(ruleFields(r));
    makeCurrent(m_rows->rowCount() - 1);
}

void DialogCanRelay::makeCurrent(int row)
{
    if (row >= 0 && row < m_rows->rowCount())
        m_table->setCurrentIndex(m_rows->index(row, Id1));
    showRuleDetail();
}

void DialogCanRelay::showRuleDetail()
{
    const int row = m_table->currentIndex().row();
    const bool any = row >= 0 && row < m_rows->rowCount();
    m_ruleLabel->setText(tr("第%1条规则：").arg(any ? QString::number(row + 1) : QStringLiteral("-")));
    for (const auto &d : qAsConst(m_detail)) {
        QComboBox *box = d.second;
        const QStringList entries = any ? m_rows->entries(row, d.first) : QStringList();
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        const QSignalBlocker quiet(box);
        if (any && shown != entries) {
            box->clear();
            box->addItems(entries);
        }
        // A CAN FD type on an adapter without shows no entry (-1).
        box->setCurrentIndex(any ? fieldNumber(m_rows->row(row), d.first) : -1);
        box->setEnabled(any);
    }
}

void DialogCanRelay::setRuleDetail(int field, int index)
{
    const int row = m_table->currentIndex().row();
    if (row >= 0 && row < m_rows->rowCount() && index >= 0)
        m_rows->setField(row, field, QString::number(index));
}

void DialogCanRelay::on_pushButtonAddNew_clicked()
{
    if (!deviceChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先同时启动2通道CAN之后再操作！"));
        return;
    }
    if (m_rows->rowCount() >= BridgeImage::kMaxRules) {
        Prompter::warning(this, tr("警告"), tr("最多只能添加64行！"));
        return;
    }
    addRow(nullptr);
}

QList<CAN_RELAY_DATA> DialogCanRelay::getCANRelayDataFromTable() const
{
    // The rules as they stand (deviceLimits has refused what the adapter
    // cannot relay so): nothing is cut or masked into a classic frame.
    QList<CAN_RELAY_DATA> out;
    auto side = [&](const QStringList &row, int idCol, CAN_RELAY_MSG *s) {
        const auto number = [&row](int field) { return fieldNumber(row, field); };
        s->ID = (uint32_t(number(idCol)) & 0x1FFFFFFFu) | (uint32_t(number(idCol + 2) == 1) << 31)
                | (uint32_t(number(idCol + 3) == 1) << 30);
        const int bus = row.value(FOffersFd) == QLatin1String("1") ? number(idCol + 1) : 0;
        s->Flags = bus == 1 ? 4 : bus == 2 ? 5 : 0;
        const QByteArray data = BridgeImage::bytesFromText(row.value(idCol + 4), 64);
        std::memcpy(s->Data, data.constData(), size_t(data.size()));
        s->DataLen = uint8_t(data.size());
    };
    for (const QStringList &row : m_rows->rows()) {
        if (row.value(Sel) != QLatin1String("1"))
            continue;
        CAN_RELAY_DATA r = {};
        side(row, Id1, &r.CAN1);
        side(row, Id2, &r.CAN2);
        r.ConvertType = uint8_t(fieldNumber(row, Conv));
        r.DataType = uint8_t(fieldNumber(row, DType));
        bool ok = false;
        const uint period = row.value(Period).trimmed().toUInt(&ok, 10);
        r.PeriodMs = ok ? period : 0;
        qCDebug(logWindow) << "Relay rule read: data type" << r.DataType << "conversion" << r.ConvertType
                           << "period" << r.PeriodMs << "ms";
        out << r;
    }
    return out;
}

QString DialogCanRelay::dataRefusal() const
{
    // A data cell that is no hex bytes, or holds more than a frame's 64, is
    // refused with its row and column before a rule is taken.
    const QList<QStringList> rows = m_rows->rows();
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).value(Sel) != QLatin1String("1"))
            continue;
        QString problem;
        BridgeImage::bytesFromText(rows.at(r).value(Data1), 64, &problem);
        if (!problem.isEmpty())
            return HexField::cellRefusal(r, tr("CAN1_数据"), problem);
        BridgeImage::bytesFromText(rows.at(r).value(Data2), 64, &problem);
        if (!problem.isEmpty())
            return HexField::cellRefusal(r, tr("CAN2_数据"), problem);
    }
    return QString();
}

DeviceLimits::Report DialogCanRelay::deviceLimits() const
{
    // Each side of a ticked rule is a frame the adapter receives or sends:
    // a CAN FD bus type, or more than 8 data bytes, on an adapter without
    // CAN FD is named by its row and column.
    DeviceLimits::Report lacks;
    const QList<QStringList> rows = m_rows->rows();
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        if (row.value(Sel) != QLatin1String("1"))
            continue;
        const struct
        {
            int bus, data;
            QString busTitle, dataTitle;
        } sides[] = {{Bus1, Data1, tr("CAN1_总线类型"), tr("CAN1_数据")}, {Bus2, Data2, tr("CAN2_总线类型"), tr("CAN2_数据")}};
        for (const auto &side : sides) {
            const bool fdType = row.value(FOffersFd) == QLatin1String("1") && fieldNumber(row, side.bus) > 0;
            const int length = BridgeImage::bytesFromText(row.value(side.data), 64).size();
            const QString lack = DeviceLimits::canFrame(canFd(), fdType, length);
            if (!lack.isEmpty())
                lacks.addCell(r, fdType ? side.busTitle : side.dataTitle, lack);
        }
    }
    return lacks;
}

bool DialogCanRelay::refusedData(bool warn)
{
    const QString refusal = dataRefusal();
    if (refusal.isEmpty()) {
        const DeviceLimits::Report lacks = deviceLimits();
        if (lacks.isEmpty())
            return false;
        if (warn)
            return DeviceLimitsPrompt::refused(this, lacks);
        qCWarning(logWindow).noquote() << "CAN relay rules refused, beyond the device:"
                                       << lacks.text().replace(QLatin1Char('\n'), QLatin1String("; "));
        return true;
    }
    qCWarning(logWindow).noquote() << "CAN relay rules refused:" << refusal;
    if (warn)
        Prompter::warning(this, tr("警告"), refusal);
    return true;
}

QByteArray DialogCanRelay::listDataToRaw(bool warn)
{
    if (refusedData(warn))
        return {};
    const QList<CAN_RELAY_DATA> rules = getCANRelayDataFromTable();
    if (BridgeImage::kRelayBodyStart + rules.size() * int(sizeof(CAN_RELAY_DATA)) > BridgeImage::kMaxImageBytes) {
        if (warn)
            Prompter::warning(this, tr("警告"), tr("写入数据太多，请减小写入数据量！"));
        return {};
    }
    if (!deviceChosen()) {
        if (warn)
            Prompter::warning(this, tr("警告"), tr("请先启动两个CAN通道！"));
        return {};
    }
    for (int ch = 0; ch < 2; ++ch) {
        m_head.CANConfig[ch] = BridgeImage::canEntryOf(m_dev, ch);
        m_head.CANConfig[ch].Enable = 1;
    }
    m_head.FilterOut = m_filter->isChecked() ? 1 : 0;
    const QByteArray img = BridgeImage::buildRelay(m_head, rules);
    std::memcpy(&m_offlineHead, img.constData(), sizeof m_offlineHead);
    return img;
}

void DialogCanRelay::rawToListData(const QByteArray &bytes)
{
    BridgeImage::RelayImage img;
    switch (BridgeImage::parseRelay(bytes, &img)) {
    case BridgeImage::Parse::Truncated:
        m_image->warnNoRule(bytes.size());
        return;
    case BridgeImage::Parse::WrongHead:
    case BridgeImage::Parse::NoRules:
        Prompter::warning(this, tr("警告"), tr("没有CAN中继配置数据！"));
        return;
    case BridgeImage::Parse::Ok:
        break;
    }
    std::memcpy(&m_offlineHead, bytes.constData(), sizeof m_offlineHead);
    m_head = img.head;
    m_filter->setChecked(img.head.FilterOut != 0);
    QList<QStringList> rows;
    rows.reserve(img.rules.size());
    for (const CAN_RELAY_DATA &r : img.rules)
        rows << ruleFields(&r);
    m_rows->setRows(std::move(rows));
    if (img.cut)
        m_image->warnCut(img.rules.size());
}

void DialogCanRelay::on_pushButtonWrite_clicked()
{
    m_image->write();
}

void DialogCanRelay::on_pushButtonReadFromChip_clicked()
{
    m_image->read();
}

void DialogCanRelay::on_pushButtonSaveFile_clicked()
{
    m_image->save();
}

void DialogCanRelay::on_pushButtonOpenFile_clicked()
{
    m_image->open();
}

void DialogCanRelay::on_pushButtonClear_clicked()
{
    m_rows->setRows({});
}

void DialogCanRelay::on_checkBoxFilterOutMsg_clicked(bool checked)
{
    if (ThreadCANRelay *thread = relayThread())
        thread->setFilterOutMsg(checked);
}

ThreadCANRelay *DialogCanRelay::relayThread() const
{
    return qobject_cast<ThreadCANRelay *>(m_online->thread());
}

int DialogCanRelay::setAdapterRelay(const DEV_STATE &dev, unsigned char code)
{
    const int r = dev.CANFDSupport ? CANFD_SetRelay(dev.DevHandle, code) : CAN_SetRelay(dev.DevHandle, code);
    if (r != 0)
        qCWarning(logAdapter) << "Switching the relay failed:" << r;
    else
        AdapterWork::noteRelay(dev.DevHandle, code);
    return r;
}

void DialogCanRelay::restoreAdapterRelay()
{
    if (m_running)
        return;
    for (const DEV_STATE &d : qAsConst(m_devices)) {
        const uint8_t code = AdapterWork::relayOf(d.DevHandle);
        if (code == 0)
            continue;
        for (int i = 0; i < m_devBox->count(); ++i) {
            ToolChannel tc;
            if (toolChannelAt(m_devBox, i, &tc) && tc.handle == d.DevHandle)
                m_devBox->setCurrentIndex(i);
        }
        m_dev = d;
        m_relayType = code;
        m_tranType = 0; // run by the adapter
        qCDebug(logWindow) << "the adapter" << Qt::hex << d.DevHandle << "still relays, code" << code;
        showRunning(d, tr("实时转换"));
        return;
    }
}

void DialogCanRelay::on_pushButtonConvertOnline_clicked()
{
    if (m_running) {
        stopRelay();
        return;
    }
    if (!deviceChosen())
        return;
    getCurrentDev();
    unsigned char type = m_relayType, tran = 0;
    bool accepted;
    if (chooserHook()) {
        accepted = chooserHook()(m_relayType, &type, &tran);
    } else {
        DialogCANRelayType chooser(m_relayType);
        accepted = chooser.exec() == QDialog::Accepted;
        type = chooser.getCANRelayType();
        tran = chooser.getTranType();
    }
    if (!accepted)
        return;
    m_relayType = type;
    m_tranType = tran;
    if (m_relayType == 0x88 && m_tranType == 1) {
        if (refusedData(true))
            return;
        startSoftwareRelay();
    } else {
        startAdapterRelay();
    }
}

void DialogCanRelay::startSoftwareRelay()
{
    const QList<CAN_RELAY_DATA> rules = getCANRelayDataFromTable();
    auto *thread = new ThreadCANRelay(m_dev, rules);
    emit setCANGetDataPauseFlag(m_dev.DevHandle, 0, true);
    emit setCANGetDataPauseFlag(m_dev.DevHandle, 1, true);
    thread->setFilterOutMsg(m_filter->isChecked());
    // The receive threads are paused: the relay's reads stand in for theirs,
    // also when the adapter goes away.
    thread->setReconnect(DeviceService::reconnectAndAsk);
    connect(thread, QOverload<int, char, QList<CANFD_MSG>>::of(&ThreadCANRelay::gotNewData), this,
            QOverload<int, char, QList<CANFD_MSG>>::of(&DialogCanRelay::on_gotNewData), Qt::QueuedConnection);
    connect(thread, QOverload<int, char, QList<CAN_MSG>>::of(&ThreadCANRelay::gotNewData), this,
            QOverload<int, char, QList<CAN_MSG>>::of(&DialogCanRelay::on_gotNewData), Qt::QueuedConnection);
    m_online->start(thread);
    showRunning(m_dev, tr("在线转换"));
}

void DialogCanRelay::startAdapterRelay()
{
    if (m_relayType == 0x88) {
        // The rules go into the adapter first; only a verified image is run.
        if (refusedData(true))
            return;
        const QByteArray img = listDataToRaw();
        if (img.isEmpty()) {
            Prompter::warning(this, tr("警告"), tr("设置中继状态失败！"));
            return;
        }
        const DEV_STATE dev = m_dev;
        const bool started = UserFlashPrompt::storeBridge(this, dev, img, OfflineStore::relay(), {}, false,
                                                      [this, dev](UserFlash::Result step) {
                                                          if (step != UserFlash::Result::Ok) {
                                                              Prompter::warning(this, tr("警告"),
                                                                                tr("设置中继状态失败！"));
                                                              return;
                                                          }
                                                          if (setAdapterRelay(dev, m_relayType) != 0) {
                                                              Prompter::warning(this, tr("警告"),
                                                                                tr("设置中继状态失败！"));
                                                              return;
                                                          }
                                                          showRunning(dev, tr("实时转换"));
                                                      });
        if (!started)
            Prompter::warning(this, tr("警告"), tr("设置中继状态失败！"));
        return;
    }
    if (setAdapterRelay(m_dev, m_relayType) != 0) {
        Prompter::warning(this, tr("警告"), tr("设置中继状态失败！"));
        return;
    }
    showRunning(m_dev, tr("实时转换"));
}

void DialogCanRelay::showRunning(const DEV_STATE &dev, const QString &text)
{
    m_running = true;
    m_runDev = dev;
    m_online->showRunning(text);
    updateWorkLock();
}

bool DialogCanRelay::stopRelay(bool deviceGone)
{
    if (!m_running)
        return true;
    if (m_relayType == 0x88 && m_tranType == 1) {
        m_online->stopThread("the software relay");
        emit setCANGetDataPauseFlag(m_runDev.DevHandle, 0, false);
        emit setCANGetDataPauseFlag(m_runDev.DevHandle, 1, false);
    } else if (setAdapterRelay(m_runDev, 0) != 0) {
        qCWarning(logAdapter) << "the adapter" << Qt::hex << m_runDev.DevHandle << "refused to switch its relay off";
        if (deviceGone) {
            // Nothing to show it on: the program's end tries again.
            qCWarning(logAdapter) << "the adapter" << Qt::hex << m_runDev.DevHandle << "is gone; its relay is no longer shown";
        } else {
            Prompter::warning(this, tr("警告"), tr("设置中继状态失败！"));
            return false;
        }
    }
    showStopped();
    return true;
}

void DialogCanRelay::showStopped()
{
    m_running = false;
    m_online->showStopped();
    updateWorkLock();
}

bool DialogCanRelay::endWork()
{
    m_image->stop(); // a read or store of the image ends unseen
    if (m_running && m_relayType == 0x88 && m_tranType == 1) {
        stopRelay();
    } else if (m_running) {
        // The adapter relays on its own; the user decides whether it keeps doing so.
        if (Prompter::question(this, tr("提示"), tr("适配器中继仍在运行，是否关闭中继？"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes) {
            if (!stopRelay())
                return false; // still relaying: the window stays to show it
        } else {
            // Left to the adapter: the program remembers it (a relay window
            // shown later shows it again, the program's end switches it off);
            // this window no longer runs it.
            showStopped();
        }
    }
    return true;
}

void DialogCanRelay::showEvent(QShowEvent *event)
{
    WorkDialog::showEvent(event);
    restoreAdapterRelay();
}
