/*
 * Edits a table of CAN and LIN conversion rules and turns it into the binary image that is written
 * to an adapter, saved, or run online. A rule is either a CAN2LIN_DATA record or a row of strings;
 * ruleFields and getCAN2LINDataFromTable convert between the two, rawDataToList and buildImage do
 * so for the whole table. The channel boxes decide which device records and indexes a build uses,
 * so those are refreshed whenever a box or the device list changes. m_keptImage is the last image
 * shown, and m_edited tells whether the user has changed the table since.
 */
#include "dialogcan2lin.h"
#include "devicelimitsprompt.h"
#include "hexfield.h"

#include "deviceservice.h"

#include "bridgeimagepart.h"
#include "bridgewindowlayout.h"
#include "fitcontents.h"
#include "flowlayout.h"
#include "logfile.h"
#include "onlineconversionpart.h"
#include "prompter.h"
#include "threadcan2lin.h"
#include "toolchannelentries.h"
#include "udslistmodel.h"
#include "udslisttable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr qint64 kMaxImageFile = BridgeImage::kMaxFileBytes;

// The same order is used by the column list in buildForm and by the strings ruleFields appends, so
// a field moved here has to move in both.
enum Col { Sel, Ide, Rtr, CanType, CanId, CanData, Dir, DataMode, Period, LinId, LinData, LinCheck, ColCount };
// The fields of a rule in the table's model: column c shows field c (ticks
// and choices as "1"/indexes, IDs in decimal); one more tells whether the
// rule was made for a CAN FD channel and so offers the CAN FD types.
enum { FOffersFd = ColCount, FieldCount };

int fieldNumber(const QStringList &row, int field)
{
    // An empty cell, a field past the row's end and text that is no decimal number all come out as
    // 0.
    bool ok = false;
    const int v = row.value(field).toInt(&ok);
    return ok ? v : 0;
}

} // namespace

DialogCAN2LIN::DialogCAN2LIN(QList<DEV_STATE> DevStateList, QWidget *parent)
    : WorkDialog(parent)
{
    m_tempFileName = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/CAN2LINListTempFile.clf");
    m_image = new BridgeImagePart(
        this,
        {QStringLiteral("CAN2LIN List File (*.clf)"), OfflineStore::can2Lin(), BridgeImage::kCan2LinReadBytes,
         QStringLiteral("the CAN to LIN image")},
        [this](bool warn) { return buildImage(warn); }, [this](const QByteArray &bytes) { rawDataToList(bytes); },
        [this] { return m_canDev; });
    m_image->setReadCheck([this] { return sameDevice(); }, tr("请选择相同设备的CAN和LIN！"));
    // With no channels started an unchanged table is saved as it was read.
    m_image->setSaveImage(
        [this] { return !channelsChosen() && !m_edited && !m_keptImage.isEmpty() ? m_keptImage : buildImage(); });
    buildForm();
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_devices = DevStateList;
    m_help->hide();
    // The boxes are filled before the kept table is loaded, because ruleFields asks the chosen CAN
    // channel whether a row offers the CAN FD types.
    updateDevStateList(DevStateList);
    loadListFromFile(m_tempFileName);
}

DialogCAN2LIN::~DialogCAN2LIN()
{
    // Does nothing when endWork has already stopped the conversion.
    stopConversion();
}

void DialogCAN2LIN::buildForm()
{
    setObjectName(QStringLiteral("DialogCAN2LIN"));
    setWindowTitle(tr("CAN&LIN互转"));
    resize(1281, 568);
    auto *split = new QSplitter(Qt::Vertical, this);
    auto *top = new QWidget(split);
    auto *v = new QVBoxLayout(top);
    v->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(top);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    {
        using Kind = SendListModel::Kind;
        using M = SendListModel;
        // The stored value is the position in the entries, so reordering a list changes what
        // existing rows mean.
        const auto choice = [](const QString &title, int field, const QStringList &entries) {
            SendListModel::Column c = SendListModel::column(title, Kind::Index, field);
            c.entries = entries;
            return c;
        };
        // Listed in the order of Col, since the code below picks a column by its Col number.
        QVector<SendListModel::Column> columns{
            M::column(tr("选择"), Kind::Select, Sel),
            choice(QStringLiteral("CAN_IDE"), Ide, {tr("标准帧"), tr("扩展帧")}),
            choice(QStringLiteral("CAN_RTR"), Rtr, {tr("数据帧"), tr("远程帧")}),
            choice(tr("CAN类型"), CanType, {}),
            M::column(QStringLiteral("CAN ID"), Kind::Hex, CanId, 0x1FFFFFFF),
            M::column(tr("CAN数据"), Kind::Text, CanData),
            choice(tr("转换类型"), Dir, {QStringLiteral("CAN_W <- LIN_R"), QStringLiteral("CAN_R -> LIN_W")}),
            choice(tr("数据转发类型"), DataMode, {tr("原始转发"), tr("特定数据")}),
            M::column(tr("转换周期"), Kind::Text, Period),
            M::column(QStringLiteral("LIN ID"), Kind::Hex, LinId, 0x3F),
            M::column(tr("LIN数据"), Kind::Text, LinData),
            choice(tr("LIN校验类型"), LinCheck, {tr("标准校验"), tr("增强校验")})};
        // The CAN FD types are offered by the rules made for a CAN FD channel.
        const QStringList fdTypes{QStringLiteral("CAN"), QStringLiteral("CANFD"), tr("CANFD加速")};
        columns[CanType].entries = fdTypes; // the widest for the column's width
        // Every column as wide as its title, its choices or the rules' own
        // texts, the last one taking the rest: the twelve of them show
        // side by side on a screen.
        m_table->horizontalHeader()->setDefaultSectionSize(m_table->horizontalHeader()->minimumSectionSize());
        m_rows = UdsListTable::setUpView(m_table, columns);
        // The model answers for its rows alone (it may be asked while the
        // window goes).
        UdsListModel *model = m_rows;
        // A row made for a classic channel is offered the first type alone, which keeps its index
        // at 0.
        columns[CanType].entriesOf = [model, fdTypes](int row) {
            return model->field(row, FOffersFd) == QLatin1String("1") ? fdTypes : QStringList(fdTypes.first());
        };
        // The columns are set a second time because entriesOf needs the model, and setUpView has
        // only just returned it.
        m_rows->setColumns(columns);
        // A choice shows as its word (its editor widens the column while it
        // is open); the other columns follow the rules' texts.
        BridgeWindowLayout::fitRuleColumns(m_table, columns, {CanId, CanData, Period, LinId, LinData});
    }
    v->addWidget(m_table);
    auto *row = new QHBoxLayout;
    auto *l8 = new QLabel(tr("CAN设备通道："), top);
    l8->setObjectName(QStringLiteral("label_8"));
    m_canBox = new QComboBox(top);
    m_canBox->setObjectName(QStringLiteral("comboBoxCANDevAndChannel"));
    m_canBox->setMinimumWidth(230);
    auto *l9 = new QLabel(tr("LIN设备通道："), top);
    l9->setObjectName(QStringLiteral("label_9"));
    m_linBox = new QComboBox(top);
    m_linBox->setObjectName(QStringLiteral("comboBoxLINDevAndChannel"));
    m_linBox->setMinimumWidth(230);
    row->addWidget(l8);
    row->addWidget(m_canBox);
    row->addWidget(l9);
    row->addWidget(m_linBox);
    row->addStretch(1);
    const BridgeWindowLayout::Buttons buttons = BridgeWindowLayout::addButtons(
        top, row,
        {{tr("在线转换"), tr("启动在线转换")},
         {tr("写入设备"), tr("将列表数据写入设备")},
         {tr("从设备读出"), tr("从设备读出数据")},
         {tr("新增一行"), tr("新增一行规则")},
         {tr("清空列表"), tr("清空列表")},
         {tr("打开文件"), tr("打开文件")},
         {tr("保存文件"), tr("保存文件")}});
    m_convert = buttons.convert;
    auto *help = new QToolButton(top);
    help->setObjectName(QStringLiteral("toolButtonHelp"));
    help->setToolTip(tr("显示转换规则说明"));
    help->setIcon(QIcon(QStringLiteral(":/image/help_blue.svg")));
    row->addWidget(help);
    v->addLayout(row);
    // The channel boxes and the buttons wrap onto a second line when the
    // window is narrower than they are.
    FlowLayout::wrap(row);
    m_help = new QLabel(split);
    m_help->setObjectName(QStringLiteral("labelHelp"));
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_help->setWordWrap(true);
    m_help->setText(tr("CAN_R -> LIN_W：收到的CAN帧转换为LIN帧发送（主机写或从机应答）；"
                       "CAN_W <- LIN_R：读到的LIN帧转换为CAN帧发送（主机读或从机接收）。"
                       "原始转发：转发收到的数据；特定数据：发送规则里的数据。转换周期：两次转换之间的最短时间(ms)。"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(split);
    m_online = new OnlineConversionPart(this, m_convert, tr("在线转换"), tr("停止转换"));
    // A conversion keeps the channels it runs on.
    lockWhileRunning({m_canBox, m_linBox});

    connect(m_convert, &QPushButton::clicked, this, &DialogCAN2LIN::on_pushButtonConvertOnline_clicked);
    connect(buttons.write, &QPushButton::clicked, this, &DialogCAN2LIN::on_pushButtonWrite_clicked);
    connect(buttons.read, &QPushButton::clicked, this, &DialogCAN2LIN::on_pushButtonReadFromChip_clicked);
    connect(buttons.add, &QPushButton::clicked, this, &DialogCAN2LIN::on_pushButtonAddNew_clicked);
    connect(buttons.clear, &QPushButton::clicked, this, &DialogCAN2LIN::on_pushButtonClear_clicked);
    connect(buttons.open, &QPushButton::clicked, this, &DialogCAN2LIN::on_pushButtonOpenFile_clicked);
    connect(buttons.save, &QPushButton::clicked, this, &DialogCAN2LIN::on_pushButtonSaveFile_clicked);
    connect(help, &QToolButton::clicked, this, &DialogCAN2LIN::on_toolButtonHelp_clicked);
    // Any change of a rule by the user makes the table the one to keep.
    connect(m_rows, &SendListModel::cellEdited, this, &DialogCAN2LIN::markEdited);
    connect(m_canBox, &QComboBox::currentTextChanged, this, &DialogCAN2LIN::getCANCurrentDev);
    connect(m_linBox, &QComboBox::currentTextChanged, this, &DialogCAN2LIN::getLINCurrentDev);
    // activated comes from the user's choice and not from setCurrentIndex, so the automatic
    // pairing never marks the LIN channel as chosen by hand.
    connect(m_linBox, QOverload<int>::of(&QComboBox::activated), this, [this] { m_linChosen = true; });
    connect(m_canBox, QOverload<int>::of(&QComboBox::activated), this, &DialogCAN2LIN::pairLINWithCAN);
    // Wide enough for the rules' columns side by side, within the screen.
    FitContents::widenForColumns(this, m_table);
}

void DialogCAN2LIN::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    m_devices = DevStateList;
    // Asked before the refill, which can put another channel or a newer device record in place of
    // the one this answer rests on.
    const bool fdBefore = canFd();
    updateDevStateList(DevStateList);
    // An unchanged table is shown again when the CAN channel chosen now
    // offers other CAN types (CAN FD or not); otherwise it stays as it is.
    if (canFd() != fdBefore && !m_edited && !m_keptImage.isEmpty())
        rawDataToList(m_keptImage);
}

void DialogCAN2LIN::updateDevStateList(const QList<DEV_STATE> &list)
{
    QStringList can, lin;
    for (const DEV_STATE &d : list) {
        // The reported channel count is capped before it serves as an index. An entry shows the
        // channel counted from 1 and the handle as eight hex digits: handle 0x1A2B with k = 0 ends
        // in "-[00001A2B][CAN1]".
        for (int k = 0; k < std::min<int>(d.CANChannelNum, CAN_PORT_CHANNELS); ++k)
            if (d.CANChStarted[k] && d.CANBusType[k] == 1)
                can << d.ModelName + QStringLiteral("-[%1][CAN%2]").arg(uint32_t(d.DevHandle), 8, 16, QLatin1Char('0')).arg(k + 1).toUpper();
        for (int k = 0; k < std::min<int>(d.LINChannelNum, LIN_PORT_CHANNELS); ++k)
            if (d.LINChStarted[k] && d.LINChBusType[k] == 2)
                lin << d.ModelName + QString::asprintf("-[%08X][LIN%d]", uint32_t(d.DevHandle), k + 1) +
                           (d.LINConfig[k].MasterMode ? QStringLiteral("-Master") : QStringLiteral("-Slave"));
    }
    // A conversion whose CAN or LIN channel is gone ends as its stop button
    // would end it, before a box names another channel.
    if (converting() && !(ChannelBoxRefill::keeps(m_canBox, can) && ChannelBoxRefill::keeps(m_linBox, lin)))
        stopConversion();
    // Both boxes are refilled before any pairing, because the pairing searches the LIN box's new
    // entries.
    const bool canKept = setChannelEntries(m_canBox, can) == ChannelBoxRefill::Outcome::Kept;
    const bool linKept = setChannelEntries(m_linBox, lin) == ChannelBoxRefill::Outcome::Kept;
    // The LIN box follows a CAN choice that changed (or a LIN choice that
    // had to); choices that stayed stay.
    if (!canKept || !linKept)
        pairLINWithCAN();
    // The records of the chosen devices as they now stand.
    getCANCurrentDev();
    // Both refreshes are called directly: a choice that stayed need not emit a text change, yet
    // its record in the new list may differ.
    getLINCurrentDev();
}

// Writing, saving and converting need both channels on one adapter: until
// the user picks a LIN channel, the LIN box follows the CAN box's adapter.
void DialogCAN2LIN::pairLINWithCAN()
{
    ToolChannel can;
    // Once the user has picked a LIN channel this never moves it again, even when the CAN box goes
    // to another adapter.
    if (m_linChosen || !selectedToolChannel(m_canBox, &can))
        return;
    ToolChannel lin;
    // A LIN channel already on the CAN adapter stays, also when it is not the first one there.
    if (selectedToolChannel(m_linBox, &lin) && lin.handle == can.handle)
        return;
    for (int i = 0; i < m_linBox->count(); ++i) {
        if (toolChannelAt(m_linBox, i, &lin) && lin.handle == can.handle) {
            // The first match wins, and the text change it causes updates m_linDev and m_linIndex.
            // Without a match the box stays as it is, and buildImage later refuses the pair
            // through sameDevice.
            m_linBox->setCurrentIndex(i);
            return;
        }
    }
}

void DialogCAN2LIN::getCANCurrentDev()
{
    ToolChannel tc;
    // With nothing selected the last record and index stay in place, so they alone do not prove
    // that a channel is chosen; channelsChosen answers that.
    if (!selectedToolChannel(m_canBox, &tc))
        return;
    // The record is copied, so it stays valid when m_devices is replaced by the next device list.
    if (const DEV_STATE *d = findDevice(m_devices, tc.handle))
        m_canDev = *d;
    // An image head is filled for CAN channels 0 and 1 only, so another index leaves the earlier
    // one standing.
    if (tc.canIndex == 0 || tc.canIndex == 1)
        m_canIndex = tc.canIndex;
    qCDebug(logWindow) << "CAN to LIN reads" << m_canBox->currentText();
}

void DialogCAN2LIN::getLINCurrentDev()
{
    ToolChannel tc;
    if (!selectedToolChannel(m_linBox, &tc))
        return;
    if (const DEV_STATE *d = findDevice(m_devices, tc.handle))
        m_linDev = *d;
    // A negative index leaves the earlier one in place.
    if (tc.linIndex >= 0)
        m_linIndex = tc.linIndex;
    qCDebug(logWindow) << "CAN to LIN sends on LIN channel" << m_linIndex + 1;
}

void DialogCAN2LIN::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList)
{
    // This and the two overloads below pass the conversion thread's batches on as the dialog's own
    // signals. The connections are queued, so they run in the dialog's thread.
    emit gotNewData(DevHandle, LINIndex, LINMsgList);
}
void DialogCAN2LIN::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}
void DialogCAN2LIN::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

QStringList DialogCAN2LIN::ruleFields(const CAN2LIN_DATA *r) const
{
    // A rule shows as it is stored, also on a channel without CAN FD: its
    // CAN FD type and all its CAN data bytes (the record holds 64). Such a
    // rule is named before an image is built (deviceLimits), never written
    // as a classic frame.
    bool fd = canFd();
    // These are the values of a new rule, used when r is null: a standard data frame, LIN to CAN,
    // raw forwarding, enhanced checksum, period 0.
    int typeIndex = 0, ide = 0, rtr = 0, dir = 0, mode = 0, check2 = 1;
    uint32_t id = 0;
    uint8_t linId = 0;
    QString canData, linData, period = QStringLiteral("0");
    if (r) {
        // Bit 31 of CANID marks an extended frame, bit 30 a remote one, and the low 29 bits are
        // the ID: 0x80000123 gives ide 1, rtr 0 and the ID text "291".
        ide = (r->CANID >> 31) & 1;
        rtr = (r->CANID >> 30) & 1;
        // Bit 2 of the flags makes the rule CAN FD and bit 0 adds the acceleration, so 4 gives
        // type 1 and 5 gives type 2. Bit 0 without bit 2 stays classic.
        typeIndex = (r->CANFlags & 4) ? ((r->CANFlags & 1) ? 2 : 1) : 0;
        fd = fd || typeIndex > 0;
        id = r->CANID & 0x1FFFFFFFu;
        canData = BridgeImage::textOfBytes(r->CANData, std::min<int>(r->CANDataLen, 64), true);
        // Modes 1 and 2 are the master and slave forms of the same direction. The row keeps the
        // direction alone; the way back takes master or slave from the LIN channel chosen then.
        dir = (r->Mode == 1 || r->Mode == 2) ? 0 : 1;
        mode = r->DataMode ? 1 : 0;
        period = QString::asprintf("%d", int(r->PeriodMs));
        // The two parity bits are dropped for display, and linPid puts them back when the record
        // is built.
        linId = r->PID & 0x3F;
        // The upper four bits of LINFlags are the data length, cut to 8, and bit 3 is the checksum
        // type: 0x48 means four bytes with the enhanced checksum.
        linData = BridgeImage::textOfBytes(r->LINData, std::min(r->LINFlags >> 4, 8), true);
        check2 = (r->LINFlags >> 3) & 1;
    }
    QStringList f;
    f.reserve(FieldCount);
    // The leading "1" ticks the row, so new and loaded rules take part in the next image until the
    // user unticks them.
    f << QStringLiteral("1") << QString::number(ide) << QString::number(rtr) << QString::number(typeIndex)
      << QString::number(id) << canData << QString::number(dir) << QString::number(mode) << period
      << QString::number(linId) << linData << QString::number(check2) << (fd ? QStringLiteral("1") : QStringLiteral("0"));
    return f;
}

void DialogCAN2LIN::addRow(const CAN2LIN_DATA *r)
{
    m_rows->appendRow(ruleFields(r));
}

void DialogCAN2LIN::markEdited()
{
    // Rows filled in by rawDataToList are not the user's changes and must not displace the kept
    // image.
    if (!m_filling)
        m_edited = true;
}

void DialogCAN2LIN::on_pushButtonAddNew_clicked()
{
    if (!ChannelBoxRefill::channelChosen(m_canBox) || !ChannelBoxRefill::channelChosen(m_linBox)) {
        Prompter::warning(this, tr("警告"), tr("请先启动CAN和LIN通道之后再添加数据！"));
        return;
    }
    if (m_rows->rowCount() >= BridgeImage::kMaxRules) {
        Prompter::warning(this, tr("警告"), tr("最多只能添加64行！"));
        return;
    }
    addRow(nullptr);
    // A new rule counts as a change even if none of its cells is edited afterwards.
    m_edited = true;
}

QList<CAN2LIN_DATA> DialogCAN2LIN::getCAN2LINDataFromTable() const
{
    QList<CAN2LIN_DATA> out;
    // The index is checked before it is used on LINConfig; out of range counts as slave.
    const bool master = m_linIndex >= 0 && m_linIndex < LIN_PORT_CHANNELS && m_linDev.LINConfig[m_linIndex].MasterMode;
    for (const QStringList &row : m_rows->rows()) {
        // Unticked rows are left out, so a rule's place in the result can differ from its row in
        // the table.
        if (row.value(Sel) != QLatin1String("1"))
            continue;
        const auto number = [&row](int field) { return fieldNumber(row, field); };
        CAN2LIN_DATA r = {};
        // The CAN channel goes into bits 3 and 4, below which the type bits are added: channel
        // index 1 with accelerated CAN FD gives 8 | 5 = 0x0D.
        r.CANFlags = uint8_t((m_canIndex & 3) << 3);
        // The reverse of ruleFields: extended, remote and ID 0x123 give 0xC0000123.
        r.CANID = uint32_t(number(Ide) & 1) << 31 | uint32_t(number(Rtr) & 1) << 30
                  | (uint32_t(number(CanId)) & 0x1FFFFFFFu);
        // The type cell counts only in a row that offers the CAN FD types; elsewhere the rule is
        // classic whatever the cell holds.
        const int type = row.value(FOffersFd) == QLatin1String("1") ? number(CanType) : 0;
        if (type == 1)
            r.CANFlags |= 4;
        else if (type == 2)
            r.CANFlags |= 5;
        // buildImage has already refused ticked rows whose data is not hex or is longer than 64
        // bytes for CAN or 8 for LIN, so both copies fit their arrays.
        const QByteArray canData = BridgeImage::bytesFromText(row.value(CanData), 64);
        std::memcpy(r.CANData, canData.constData(), size_t(canData.size()));
        r.CANDataLen = uint8_t(canData.size());
        r.DataMode = uint8_t(number(DataMode) == 1);
        bool ok = false;
        // A period that is empty, negative or not decimal becomes 0.
        const uint period = row.value(Period).trimmed().toUInt(&ok, 10);
        r.PeriodMs = ok ? period : 0;
        r.LINChannel = uint8_t(m_linIndex & 0x0F);
        const bool toCan = number(Dir) == 0; // "CAN_W <- LIN_R"
        // A master channel gives mode 1 towards CAN and 0 towards LIN, a slave channel 2 and 3.
        // The same row can therefore encode differently after the LIN channel's mode has changed.
        r.Mode = master ? (toCan ? 1 : 0) : (toCan ? 2 : 3);
        r.PID = BridgeImage::linPid(uint8_t(number(LinId)));
        const QByteArray linData = BridgeImage::bytesFromText(row.value(LinData), 8);
        std::memcpy(r.LINData, linData.constData(), size_t(linData.size()));
        const bool enhanced = number(LinCheck) == 1;
        // The message type is combined with the checksum choice in bit 3 and the length from bit 4
        // up; eight enhanced bytes contribute 0x88.
        r.LINFlags = uint8_t(BridgeImage::can2LinMessageType(r.Mode) | (enhanced ? 8 : 0) | (linData.size() << 4));
        // Needs the finished PID and data, because the enhanced checksum covers the protected ID
        // as well as the data bytes.
        r.Checksum = BridgeImage::linChecksum(r.PID, r.LINData, linData.size(), enhanced);
        // The checksum also follows the data directly where there is room: with three bytes it
        // lands in LINData[3]. With eight bytes only the Checksum field holds it.
        if (linData.size() < 8)
            r.LINData[linData.size()] = r.Checksum;
        // The fixed sync byte of a LIN header.
        r.Sync = 0x55;
        out << r;
    }
    return out;
}

DeviceLimits::Report DialogCAN2LIN::deviceLimits() const
{
    DeviceLimits::Report lacks;
    const QList<QStringList> rows = m_rows->rows();
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        if (row.value(Sel) != QLatin1String("1"))
            continue;
        // The same test as in getCAN2LINDataFromTable, so the limits are judged on the frame type
        // that would really be built.
        const bool fdType = row.value(FOffersFd) == QLatin1String("1") && fieldNumber(row, CanType) > 0;
        const int length = BridgeImage::bytesFromText(row.value(CanData), 64).size();
        const QString lack = DeviceLimits::canFrame(canFd(), fdType, length);
        // The row number is the one in the table, unticked rows included, and the type cell is
        // blamed before the data cell when the rule is CAN FD.
        if (!lack.isEmpty())
            lacks.addCell(r, fdType ? tr("CAN类型") : tr("CAN数据"), lack);
    }
    return lacks;
}

bool DialogCAN2LIN::channelsChosen() const
{
    ToolChannel can, lin;
    return selectedToolChannel(m_canBox, &can) && selectedToolChannel(m_linBox, &lin);
}

bool DialogCAN2LIN::sameDevice()
{
    // With no channel started there is no device to compare (an empty
    // device record has handle 0 on both sides).
    return channelsChosen() && m_canDev.DevHandle == m_linDev.DevHandle;
}

// Every refusal returns an empty array, which the callers here take as nothing to save or run;
// warn decides whether the user sees why. A successful build also leaves m_head and m_rules
// matching the image, and the online conversion starts from those. The head's channel entries are
// already updated when a later check refuses.
QByteArray DialogCAN2LIN::buildImage(bool warn)
{
    int checked = 0;
    // Only ticked rows are encoded, so only they count towards the size.
    for (int row = 0; row < m_rows->rowCount(); ++row)
        if (m_rows->checked(row))
            ++checked;
    if (BridgeImage::kCan2LinBodyStart + checked * int(sizeof(CAN2LIN_DATA)) > BridgeImage::kMaxImageBytes) {
        if (warn)
            Prompter::warning(this, tr("警告"), tr("写入数据太多，请减小写入数据量！"));
        return {};
    }
    if (!sameDevice()) {
        if (warn)
            Prompter::warning(this, tr("警告"), tr("请选择相同设备的CAN和LIN！"));
        return {};
    }
    const DEV_STATE &d = m_canDev;
    // Only started channels replace their entry; the rest keep what m_head already held, for
    // instance from a loaded image.
    for (int ch = 0; ch < 2 && ch < d.CANChannelNum; ++ch)
        if (d.CANChStarted[ch])
            m_head.CANConfig[ch] = BridgeImage::canEntryOf(d, ch);
    // Unlike the CAN loop this also asks for bus type 2, the same condition under which
    // updateDevStateList lists a LIN channel.
    for (int ch = 0; ch < 4 && ch < d.LINChannelNum; ++ch)
        if (d.LINChStarted[ch] && d.LINChBusType[ch] == 2)
            m_head.LINConfig[ch] = BridgeImage::linEntryOf(d, ch);
    // A data cell that is no hex bytes, or holds more than its frame (64 on
    // CAN, 8 on LIN, the formats' own), is refused with its row and column
    // before the image is built.
    const QList<QStringList> rows = m_rows->rows();
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).value(Sel) != QLatin1String("1"))
            continue;
        QString problem, column;
        // The comma runs the parse for its message alone and then tests that message. The LIN cell
        // is parsed only if the CAN cell passed, so a refusal names a single column.
        if (BridgeImage::bytesFromText(rows.at(r).value(CanData), 64, &problem), !problem.isEmpty())
            column = tr("CAN数据");
        else if (BridgeImage::bytesFromText(rows.at(r).value(LinData), 8, &problem), !problem.isEmpty())
            column = tr("LIN数据");
        if (!problem.isEmpty()) {
            const QString refusal = HexField::cellRefusal(r, column, problem);
            qCWarning(logWindow).noquote() << "CAN to LIN rules refused:" << refusal;
            if (warn)
                Prompter::warning(this, tr("警告"), refusal);
            return {};
        }
    }
    // What the CAN channel cannot send or receive as the rules stand.
    if (const DeviceLimits::Report lacks = deviceLimits(); !lacks.isEmpty()) {
        if (warn)
            DeviceLimitsPrompt::refused(this, lacks);
        else
            qCWarning(logWindow).noquote() << "CAN to LIN rules refused, beyond the device:"
                                           << lacks.text().replace(QLatin1Char('\n'), QLatin1String("; "));
        return {};
    }
    m_rules = getCAN2LINDataFromTable();
    // A channel that a rule uses is switched on in the head. This has to follow the loops above,
    // which overwrite whole entries.
    for (const CAN2LIN_DATA &r : m_rules) {
        // Undoes the packing of CANFlags: 0x0D >> 3 is 1, the second CAN channel. The range checks
        // keep the two head arrays from being indexed past the channels filled above.
        const int c = (r.CANFlags >> 3) & 3;
        if (c < 2)
            m_head.CANConfig[c].Enable = 1;
        const int l = r.LINChannel & 0x0F;
        if (l < 4)
            m_head.LINConfig[l].Enable = 1;
    }
    const QByteArray img = BridgeImage::buildCan2Lin(m_head, m_rules);
    // Taken from the encoded bytes, so it is the head exactly as the image carries it.
    std::memcpy(&m_offlineHead, img.constData(), sizeof m_offlineHead);
    return img;
}

void DialogCAN2LIN::rawDataToList(const QByteArray &bytes)
{
    BridgeImage::Can2LinImage img;
    // Starts from the current head, so a field the parse does not set keeps its present value.
    img.head = m_head;
    // Bytes cut short or with a wrong head change nothing here. An image without rules hands over
    // its head but leaves the rows, m_keptImage and m_edited as they were.
    switch (BridgeImage::parseCan2Lin(bytes, &img)) {
    case BridgeImage::Parse::Truncated:
        m_image->warnNoRule(bytes.size());
        return;
    case BridgeImage::Parse::WrongHead:
        Prompter::warning(this, tr("警告"), tr("没有CAN2LIN配置数据！"));
        return;
    case BridgeImage::Parse::NoRules:
        m_head = img.head;
        Prompter::warning(this, tr("警告"), tr("没有CAN2LIN转换数据！"));
        return;
    case BridgeImage::Parse::Ok:
        break;
    }
    std::memcpy(&m_offlineHead, bytes.constData(), sizeof m_offlineHead);
    m_head = img.head;
    // Raised around setRows so that markEdited ignores whatever the model reports while it is
    // filled.
    m_filling = true;
    QList<QStringList> rows;
    rows.reserve(img.rules.size());
    for (const CAN2LIN_DATA &r : img.rules)
        rows << ruleFields(&r);
    m_rows->setRows(std::move(rows));
    m_filling = false;
    // The whole rules as an image (byte for byte the source when it is one).
    m_keptImage = BridgeImage::buildCan2Lin(img.head, img.rules);
    // From here the table equals the kept image, so it can be saved or shown again without a
    // channel.
    m_edited = false;
    // Told last, when the table already shows the rules that could be read.
    if (img.cut)
        m_image->warnCut(img.rules.size());
}

void DialogCAN2LIN::on_pushButtonWrite_clicked()
{
    m_image->write();
}

void DialogCAN2LIN::on_pushButtonReadFromChip_clicked()
{
    // The constructor gave the image part sameDevice as its read check and rawDataToList as the
    // receiver of the bytes.
    m_image->read();
}

void DialogCAN2LIN::on_pushButtonSaveFile_clicked()
{
    m_image->save();
}

void DialogCAN2LIN::on_pushButtonOpenFile_clicked()
{
    m_image->open();
}

void DialogCAN2LIN::saveListToFile(const QString &path)
{
    // An image that cannot be built never replaces the last good one.
    const QByteArray img = buildImage(false);
    if (img.isEmpty())
        return;
    // QSaveFile creates no folders, so the path has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // The target is replaced by commit alone. A failed open or a short write ends the chain before
    // it, and the earlier file stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(img) != img.size() || !f.commit())
        qCWarning(logData) << "keeping the CAN to LIN table in" << path << "failed:" << f.errorString();
}

void DialogCAN2LIN::keepTable(const QString &path)
{
    // A changed table needs both channels to be encoded. Without them, or with no change at all,
    // the last image shown is what gets kept.
    if (m_edited && channelsChosen()) {
        saveListToFile(path);
        return;
    }
    if (m_edited)
        qCWarning(logData) << "the CAN to LIN table was changed with no CAN and LIN channel started: it cannot be"
                   << "encoded, and" << path << "keeps the last table";
    // No image was ever shown, so a file already at the path is left alone.
    if (m_keptImage.isEmpty())
        return;
    QFile current(path);
    // The sizes are compared first, so the file is read only when it could be equal; an equal file
    // is not written again.
    if (current.open(QIODevice::ReadOnly) && current.size() == m_keptImage.size() && current.readAll() == m_keptImage)
        return;
    // Released before commit replaces the file, which an open handle can prevent on Windows.
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_keptImage) != m_keptImage.size() || !f.commit())
        qCWarning(logData) << "keeping the CAN to LIN table in" << path << "failed:" << f.errorString();
}

void DialogCAN2LIN::loadListFromFile(const QString &path)
{
    QFile f(path);
    // A missing, empty or oversized file leaves the table as it is, without a message.
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0 || f.size() > kMaxImageFile)
        return;
    rawDataToList(f.readAll());
}

void DialogCAN2LIN::on_toolButtonHelp_clicked()
{
    // isHidden looks at the label's own state, so the toggle does not depend on whether the window
    // around it is showing.
    m_help->setVisible(m_help->isHidden());
}

void DialogCAN2LIN::on_pushButtonClear_clicked()
{
    m_rows->setRows({});
    // Clearing is a change like any other; m_keptImage still holds the earlier rules until another
    // image is loaded.
    m_edited = true;
}

void DialogCAN2LIN::on_pushButtonConvertOnline_clicked()
{
    // One button both starts and stops the conversion.
    if (converting()) {
        stopConversion();
        return;
    }
    // Besides checking the rules and that both channels share a device, this refreshes the m_head
    // and m_rules handed to the thread below.
    if (buildImage().isEmpty())
        return;
    auto *thread = new ThreadCAN2LIN(m_canDev, m_linDev, m_canIndex, m_linIndex, m_head, m_rules);
    thread->setReconnect(DeviceService::RetryConnectDev);
    // The pause goes out before the thread starts, and stopConversion lifts it only after the
    // thread has stopped.
    emit setCANGetDataPauseFlag(m_canDev.DevHandle, m_canIndex, true);
    // A master LIN channel is not paused; stopConversion applies the same test, so a pause and its
    // release match.
    if (!m_linDev.LINConfig[m_linIndex].MasterMode)
        emit setLINGetDataPauseFlag(m_linDev.DevHandle, m_linIndex, true);
    // Connected before the start so that no early batch is missed. The signal has three overloads,
    // and each needs its own typed connection.
    connect(thread, QOverload<int, char, QList<LIN_EX_MSG>>::of(&ThreadCAN2LIN::gotNewData), this,
            QOverload<int, char, QList<LIN_EX_MSG>>::of(&DialogCAN2LIN::on_gotNewData), Qt::QueuedConnection);
    connect(thread, QOverload<int, char, QList<CANFD_MSG>>::of(&ThreadCAN2LIN::gotNewData), this,
            QOverload<int, char, QList<CANFD_MSG>>::of(&DialogCAN2LIN::on_gotNewData), Qt::QueuedConnection);
    connect(thread, QOverload<int, char, QList<CAN_MSG>>::of(&ThreadCAN2LIN::gotNewData), this,
            QOverload<int, char, QList<CAN_MSG>>::of(&DialogCAN2LIN::on_gotNewData), Qt::QueuedConnection);
    m_online->start(thread);
    m_online->showRunning(tr("正在转换"));
    updateWorkLock();
}

bool DialogCAN2LIN::converting() const
{
    // The part is checked too, since it exists only once buildForm has made it.
    return m_online && m_online->thread();
}

void DialogCAN2LIN::stopConversion()
{
    if (!converting())
        return;
    m_online->stopThread("the CAN to LIN conversion");
    // The channel is still the one paused at the start: the boxes are locked during a conversion,
    // and updateDevStateList stops it before refreshing the records when its channel is gone.
    emit setCANGetDataPauseFlag(m_canDev.DevHandle, m_canIndex, false);
    if (!m_linDev.LINConfig[m_linIndex].MasterMode)
        emit setLINGetDataPauseFlag(m_linDev.DevHandle, m_linIndex, false);
    m_online->showStopped();
    updateWorkLock();
}

bool DialogCAN2LIN::endWork()
{
    m_image->stop(); // a read or store of the image ends unseen
    stopConversion();
    // A table that cannot be kept is only logged, so it never holds up the end of the work.
    keepTable(m_tempFileName);
    return true;
}
