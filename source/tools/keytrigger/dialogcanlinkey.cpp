#include "dialogcanlinkey.h"

#include "bridgeimagepart.h"
#include "bridgewindowlayout.h"
#include "userflashprompt.h"
#include "filedialogex.h"
#include "fitcontents.h"
#include "keylistframes.h"
#include "logfile.h"
#include "offlinestore.h"
#include "prompter.h"
#include "sendlistmodel.h"
#include "udslistmodel.h"
#include "udslisttable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// The fields of a single-key row: the columns' own, and the type its
// channel was chosen for (a changed type offers other channels).
enum SingleField { FSel, FPin, FType, FChannel, FTrigger, FFile, FSingleChannelsOf };
// The fields of a combination row.
enum ComboField { FValue, FComboType, FComboChannel, FComboFile, FComboChannelsOf };

// Key boxes in key order; the form shows them right to left.
const char *const kBoxNames[8] = {"checkBoxLIN1", "checkBoxLIN2", "checkBoxLIN3", "checkBoxLIN4",
                                  "checkBoxDI0",  "checkBoxDI1",  "checkBoxDI2",  "checkBoxDI3"};
const char *const kBoxTexts[8] = {"LIN1", "LIN2", "LIN3", "LIN4", "DI0", "DI1", "DI2", "DI3"};

// What a row sends: the type field is the code the image stores for it (0
// CAN, 1 LIN); any other (a read-back code no entry stands for) reads as
// KindNone.
enum DataKind { KindNone = -1, KindCan = 0, KindLin = 1 };

const QStringList &canSingleChannels()
{
    static const QStringList l{QStringLiteral("CAN1"), QStringLiteral("CAN2"), QStringLiteral("CAN1&CAN2")};
    return l;
}

const QStringList &canComboChannels()
{
    static const QStringList l{QStringLiteral("CAN1"), QStringLiteral("CAN2")};
    return l;
}

// Every pin a class has, for the column's width.
const QStringList &allPins()
{
    static const QStringList l{QStringLiteral("LIN1"), QStringLiteral("LIN2"), QStringLiteral("LIN3"),
                               QStringLiteral("LIN4"), QStringLiteral("DI0"),  QStringLiteral("DI1"),
                               QStringLiteral("DI2"),  QStringLiteral("DI3"),  QStringLiteral("P10"),
                               QStringLiteral("P11"),  QStringLiteral("P13"),  QStringLiteral("P14")};
    return l;
}

// An index field: the number, -1 when it holds none.
int indexOf(const QString &field)
{
    bool ok = false;
    const int i = field.trimmed().toInt(&ok);
    return ok ? i : -1;
}

int kindOf(const QString &typeField)
{
    const int type = indexOf(typeField);
    return type == KindCan || type == KindLin ? type : KindNone;
}

// The pin and channel entries stand for channels: bit n-1 for CANn, bit
// 8+n-1 for LINn (a pin that is no LIN channel stands for none).
constexpr int kLinBit = 8;
constexpr uint32_t kLinMask = 0xFu << kLinBit;

uint32_t channelsOfEntry(const QString &entry)
{
    uint32_t mask = 0;
    for (const QString &part : entry.split(QLatin1Char('&'))) {
        for (int n = 1; n <= 4; ++n) {
            if (part == QStringLiteral("CAN%1").arg(n))
                mask |= 1u << (n - 1);
            if (part == QStringLiteral("LIN%1").arg(n))
                mask |= 1u << (kLinBit + n - 1);
        }
    }
    return mask;
}

// The channels the chosen entry of a pin or channel cell stands for.
uint32_t chosenChannels(const SendListModel *rows, int row, int column, int field)
{
    const int i = indexOf(rows->field(row, field));
    return i >= 0 ? channelsOfEntry(rows->entries(row, column).value(i)) : 0;
}

enum class Class { A, B, E, F, Other };

Class classOf(uint8_t c)
{
    switch (c) {
    case 0x41: return Class::A;
    case 0x42: case 0x43: case 0x44: case 0x53: return Class::B;
    case 0x45: return Class::E;
    case 0x46: case 0x54: case 0x55: return Class::F;
    default: return Class::Other;
    }
}

// Settings of a channel entry, keeping the Enable byte it had.
void refill(OFFLINE_CAN_CONFIG *e, const DEV_STATE &dev, int channel)
{
    const uint8_t enable = e->Enable;
    *e = BridgeImage::canEntryOf(dev, channel);
    e->Enable = enable;
}

} // namespace

namespace {

// A new list file of the frames read back, in the user's folder; an
// existing file is never taken (two slots read in the same millisecond get
// names of their own). Empty with `error` when it cannot be written.
QString writeListFile(bool lin, const QByteArray &bytes, int count, QString *path, QString *error)
{
    QDir().mkpath(DialogCANLINKey::listFolder());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz"));
    const QString base = DialogCANLINKey::listFolder() + (lin ? QStringLiteral("LIN_DATA_") : QStringLiteral("CAN_DATA_")) + stamp;
    const QString extension = lin ? QStringLiteral(".linlist") : QStringLiteral(".canlist");
    *path = base + extension;
    for (int n = 2; QFile::exists(*path); ++n)
        *path = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(extension);
    const bool ok = lin ? KeyListFrames::writeLin(*path, KeyImage::linRecords(bytes, count), error)
                        : KeyListFrames::writeCan(*path, KeyImage::canRecords(bytes, count), error);
    return ok ? *path : QString();
}

// The head of the image of `type` (in the worker): read, checked and its
// keys parsed.
bool readHead(int handle, uint32_t type, const std::function<bool()> &stop, DialogCANLINKey::KeyRead *r)
{
    QByteArray bytes;
    if (stop() || !OfflineStore::read(handle, KeyImage::kKeyRecordEnd, &bytes)) {
        r->head = DialogCANLINKey::KeyRead::ReadFailed;
        return false;
    }
    OFFLINE_TYPE_HEAD h = {};
    std::memcpy(&h, bytes.constData(), sizeof h);
    const bool single = type == BridgeImage::kTypeKeySingle;
    if (!BridgeImage::checkHead(bytes, type) || (single ? h.DataSize < uint32_t(KeyImage::kKeyRecordEnd) : h.DataSize == 0)) {
        r->head = DialogCANLINKey::KeyRead::NoData;
        return false;
    }
    // Counts or places no writer makes: the read went wrong.
    if (!KeyImage::parseKeys(bytes, type, &r->keys)) {
        r->head = DialogCANLINKey::KeyRead::Impossible;
        return false;
    }
    r->head = DialogCANLINKey::KeyRead::Ok;
    return true;
}

// The frames of `slot` at `position`, into a new list file; false (and
// the failure noted) when the read or the file fails.
bool readSlot(int handle, int slot, uint32_t position, bool lin, DialogCANLINKey::KeyRead *r)
{
    const int m = int(r->keys.FrameNum[slot]);
    QByteArray bytes;
    if (!OfflineStore::readAt(handle, position, m * (lin ? KeyImage::kLinBytes : KeyImage::kCanBytes), &bytes)) {
        r->failedSlot = slot;
        return false;
    }
    QString path;
    if (writeListFile(lin, bytes, m, &path, &r->fileError).isEmpty()) {
        r->failedSlot = slot;
        r->failedFile = path;
        return false;
    }
    r->files.insert(slot, path);
    return true;
}

} // namespace

DialogCANLINKey::DialogCANLINKey(QList<DEV_STATE> list, QWidget *parent)
    : WorkDialog(parent)
{
    buildForm();
    DevStateList = list;
    setWindowTitle(tr("按键功能配置"));
    updateDevStateList(list);
}

DialogCANLINKey::~DialogCANLINKey() = default;

QString DialogCANLINKey::listFolder()
{
    // The user's folder, as the send lists' files: a list read back from an
    // adapter is the user's data, which a temporary folder would not keep.
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/");
}

bool DialogCANLINKey::hasRunningWork() const
{
    return (m_singleImage && m_singleImage->busy()) || (m_comboImage && m_comboImage->busy());
}

bool DialogCANLINKey::endWork()
{
    // A read ends before its next call and fills nothing; a store ends
    // before it changes the flash, or else completes (the image's first
    // word goes last, so the adapter never runs half of one).
    m_singleImage->stop();
    m_comboImage->stop();
    return true;
}

void DialogCANLINKey::buildForm()
{
    setObjectName(QStringLiteral("DialogCANLINKey"));
    resize(781, 515);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    grid->addWidget(tabWidget, 0, 0);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("设备选择："), this));
    comboBoxDevHandle = new QComboBox(this);
    comboBoxDevHandle->setObjectName(QStringLiteral("comboBoxDevHandle"));
    bottom->addWidget(comboBoxDevHandle);
    bottom->addStretch(1);
    grid->addLayout(bottom, 1, 0);

    auto button = [](const char *name, const QString &text, QWidget *parent) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    using Kind = SendListModel::Kind;
    using M = SendListModel;
    const auto choice = [](const QString &title, int field, const QStringList &entries) {
        SendListModel::Column c = SendListModel::column(title, Kind::Index, field);
        c.entries = entries;
        return c;
    };
    const QStringList types{QStringLiteral("CAN"), QStringLiteral("LIN")};
    const std::shared_ptr<Choices> choices = m_choices;

    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto *v1 = new QVBoxLayout(tab);
    m_singleView = new QTableView(tab);
    m_singleView->setObjectName(QStringLiteral("tableWidget"));
    {
        QVector<SendListModel::Column> columns{
            M::column(tr("选择"), Kind::Select, FSel),
            choice(tr("按键引脚"), FPin, allPins()),
            choice(tr("数据类型"), FType, types),
            choice(tr("发送通道"), FChannel, canSingleChannels() + QStringList{QStringLiteral("LIN1&LIN2")}),
            choice(tr("触发类型"), FTrigger, {tr("低电平"), tr("上升沿"), tr("下降沿"), tr("高电平")}),
            M::column(tr("数据文件"), Kind::Text, FFile),
            M::column(tr("选择文件"), Kind::Button)};
        columns[SButton].entries = QStringList{tr("选择文件")};
        m_single = UdsListTable::setUpView(m_singleView, columns, [this](int row) { selFileButtonClicked(row); });
        columns[SPin].entriesOf = [choices](int) { return choices->pins; };
        SendListModel *rows = m_single;
        columns[SChannel].entriesOf = [choices, rows](int row) {
            return kindOf(rows->field(row, FType)) == KindCan ? canSingleChannels() : choices->linSingle;
        };
        m_single->setColumns(columns);
        BridgeWindowLayout::fitRuleColumns(m_singleView, columns, {});
        connect(m_single, &SendListModel::cellEdited, this, [this](int row, int column) {
            if (column == SType)
                typeChanged(m_single, row, true);
        });
    }
    v1->addWidget(m_singleView);
    auto *buttons1 = new QHBoxLayout;
    buttons1->addStretch(1);
    auto *online = button("pushButtonOnlineCtrl", tr("在线控制"), tab);
    auto *write = button("pushButtonWrite", tr("写入设备"), tab);
    auto *read = button("pushButtonRead", tr("读取数据"), tab);
    buttons1->addWidget(online);
    buttons1->addWidget(write);
    buttons1->addWidget(read);
    v1->addLayout(buttons1);
    tabWidget->addTab(tab, tr("单按键控制"));

    auto *tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("tab_2"));
    auto *v2 = new QVBoxLayout(tab2);
    m_comboView = new QTableView(tab2);
    m_comboView->setObjectName(QStringLiteral("tableWidgetMulKey"));
    {
        QVector<SendListModel::Column> columns{
            M::column(tr("组合键值(二进制)"), Kind::Text, FValue),
            choice(tr("数据类型"), FComboType, types),
            choice(tr("发送通道"), FComboChannel, canComboChannels() + QStringList{QStringLiteral("LIN3"), QStringLiteral("LIN4")}),
            M::column(tr("数据文件"), Kind::Text, FComboFile),
            M::column(tr("选择文件"), Kind::Button)};
        columns[CButton].entries = QStringList{tr("选择文件")};
        m_combo = UdsListTable::setUpView(m_comboView, columns, [this](int row) { mulKeySelFileButtonClicked(row); });
        SendListModel *rows = m_combo;
        columns[CChannel].entriesOf = [choices, rows](int row) {
            return kindOf(rows->field(row, FComboType)) == KindCan ? canComboChannels() : choices->linCombo;
        };
        m_combo->setColumns(columns);
        m_combo->setEditable([](int, int column) { return column != CValue; });
        BridgeWindowLayout::fitRuleColumns(m_comboView, columns, {CValue});
        connect(m_combo, &SendListModel::cellEdited, this, [this](int row, int column) {
            if (column == CType)
                typeChanged(m_combo, row, false);
        });
    }
    v2->addWidget(m_comboView);
    auto *group = new QGroupBox(tr("使用引脚配置"), tab2);
    group->setObjectName(QStringLiteral("groupBox"));
    auto *boxes = new QGridLayout(group);
    boxes->setObjectName(QStringLiteral("gridLayout_3"));
    for (int i = 0; i < 8; ++i) {
        auto *b = new QCheckBox(QLatin1String(kBoxTexts[i]), group);
        b->setObjectName(QLatin1String(kBoxNames[i]));
        boxes->addWidget(b, 0, 7 - i);
        m_keyBoxes[i] = b;
        connect(b, &QCheckBox::clicked, this, &DialogCANLINKey::on_KeyChanged);
    }
    v2->addWidget(group);
    auto *buttons2 = new QHBoxLayout;
    buttons2->addStretch(1);
    auto *mulWrite = button("pushButtonMulKeyWrite", tr("写入设备"), tab2);
    auto *mulRead = button("pushButtonMulKeyRead", tr("读取数据"), tab2);
    buttons2->addWidget(mulWrite);
    buttons2->addWidget(mulRead);
    v2->addLayout(buttons2);
    tabWidget->addTab(tab2, tr("组合按键控制"));
    tabWidget->setCurrentIndex(0);

    // The two images: stored and read in the parts' workers. The windows'
    // own builds come with the firmware gate first (their buttons below).
    const auto device = [this] { return CurrentDevState; };
    const auto none = [](bool) { return QByteArray(); };
    const auto shows = [](const QByteArray &) {};
    m_singleImage = new BridgeImagePart(
        this, {QString(), OfflineStore::singleKey(), KeyImage::kKeyRecordEnd, QStringLiteral("the single-key image")},
        none, shows, device);
    m_comboImage = new BridgeImagePart(
        this, {QString(), OfflineStore::keyCombination(), KeyImage::kKeyRecordEnd, QStringLiteral("the key combination image")},
        none, shows, device);
    // The reads: the head, then each slot's frames into a list file, in the
    // worker; the table is filled here once it has ended.
    m_singleImage->setReader([this] {
        const int rows = m_single->rowCount();
        return BridgeImagePart::Reader([this, rows](int handle, const std::function<bool()> &stop) -> std::function<void()> {
            auto r = std::make_shared<KeyRead>();
            if (readHead(handle, BridgeImage::kTypeKeySingle, stop, r.get())) {
                for (int s = 0; s < rows && s < KeyImage::kSlots; ++s) {
                    if (!(r->keys.KeyMask >> s & 1))
                        continue;
                    const int kind = kindOf(QString::number(KeyImage::field2(r->keys.DataTypes, s)));
                    if (kind == KindNone || r->keys.FrameNum[s] == 0)
                        continue;
                    if (stop() || !readSlot(handle, s, r->keys.FrameOffset[s], kind == KindLin, r.get()))
                        break;
                }
            }
            return [this, r] { showSingleRead(*r); };
        });
    });
    m_comboImage->setReader([this] {
        // The rows the read's keys make (on_KeyChanged): the ticked enabled
        // boxes, four at most.
        int enabled[8];
        for (int i = 0; i < 8; ++i)
            enabled[i] = enabledKeyNumber(i);
        return BridgeImagePart::Reader([this, enabled](int handle, const std::function<bool()> &stop) -> std::function<void()> {
            auto r = std::make_shared<KeyRead>();
            if (readHead(handle, BridgeImage::kTypeKeyCombination, stop, r.get())) {
                int keys = 0;
                for (int i = 0; i < 8; ++i)
                    if (enabled[i] >= 0 && (r->keys.KeyMask >> enabled[i] & 1))
                        ++keys;
                keys = std::min(keys, KeyImage::kMaxComboKeys);
                const int rows = keys == 0 ? 0 : 1 << keys;
                for (int s = 0; s < rows && s < KeyImage::kSlots; ++s) {
                    const int kind = kindOf(QString::number(KeyImage::field2(r->keys.DataTypes, s)));
                    if (kind == KindNone || r->keys.FrameNum[s] == 0)
                        continue;
                    if (stop() || !readSlot(handle, s, KeyImage::kArea2 + r->keys.FrameOffset[s], kind == KindLin, r.get()))
                        break;
                }
            }
            return [this, r] { showCombinationRead(*r); };
        });
    });
    // While a store or read runs, nothing that decides it or that it fills
    // changes.
    lockWhileRunning({comboBoxDevHandle, m_singleView, m_comboView, group, online, write, read, mulWrite, mulRead});
    for (BridgeImagePart *part : {m_singleImage, m_comboImage})
        connect(part, &BridgeImagePart::busyChanged, this, [this] { updateWorkLock(); });

    connect(online, &QPushButton::clicked, this, &DialogCANLINKey::on_pushButtonOnlineCtrl_clicked);
    connect(write, &QPushButton::clicked, this, &DialogCANLINKey::on_pushButtonWrite_clicked);
    connect(read, &QPushButton::clicked, this, &DialogCANLINKey::on_pushButtonRead_clicked);
    connect(mulWrite, &QPushButton::clicked, this, &DialogCANLINKey::on_pushButtonMulKeyWrite_clicked);
    connect(mulRead, &QPushButton::clicked, this, &DialogCANLINKey::on_pushButtonMulKeyRead_clicked);
    connect(comboBoxDevHandle, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCANLINKey::on_comboBoxDevHandle_currentIndexChanged);
}

QCheckBox *DialogCANLINKey::keyBox(int keyNumber) const
{
    return keyNumber >= 0 && keyNumber < 8 ? m_keyBoxes[keyNumber] : nullptr;
}

void DialogCANLINKey::updateDevStateList(const QList<DEV_STATE> &list)
{
    // Each entry holds its device's handle; the chosen device stays chosen.
    const QVariant current = comboBoxDevHandle->currentIndex() >= 0 ? comboBoxDevHandle->currentData() : QVariant();
    comboBoxDevHandle->clear();
    for (const DEV_STATE &d : list)
        comboBoxDevHandle->addItem(QString::asprintf("%08X", uint32_t(d.DevHandle)), uint32_t(d.DevHandle));
    const int again = current.isValid() ? comboBoxDevHandle->findData(current) : -1;
    if (again >= 0)
        comboBoxDevHandle->setCurrentIndex(again);
}

void DialogCANLINKey::getCANCurrentDev()
{
    if (comboBoxDevHandle->currentIndex() < 0)
        return;
    const uint32_t handle = comboBoxDevHandle->currentData().toUInt();
    for (const DEV_STATE &d : qAsConst(DevStateList))
        if (uint32_t(d.DevHandle) == handle) {
            CurrentDevState = d;
            break;
        }
    qCDebug(logWindow) << "Key trigger uses device" << QString::number(handle, 16).toUpper();
}

QStringList DialogCANLINKey::keyPins() const
{
    switch (classOf(deviceClass())) {
    case Class::A: return {QStringLiteral("LIN1")};
    case Class::B: return {QStringLiteral("LIN1"), QStringLiteral("LIN2")};
    case Class::E:
        return {QStringLiteral("LIN1"), QStringLiteral("LIN2"), QStringLiteral("P10"),
                QStringLiteral("P11"),  QStringLiteral("P13"),  QStringLiteral("P14")};
    case Class::F:
        return {QStringLiteral("LIN1"), QStringLiteral("LIN2"), QStringLiteral("LIN3"), QStringLiteral("LIN4"),
                QStringLiteral("DI0"),  QStringLiteral("DI1"),  QStringLiteral("DI2"),  QStringLiteral("DI3")};
    case Class::Other: break;
    }
    return {};
}

QStringList DialogCANLINKey::linChannels(bool combination) const
{
    switch (classOf(deviceClass())) {
    case Class::A: return {QStringLiteral("LIN1")};
    case Class::F:
        return {QStringLiteral("LIN1"), QStringLiteral("LIN2"), QStringLiteral("LIN3"), QStringLiteral("LIN4")};
    default: break;
    }
    if (combination)
        return {QStringLiteral("LIN1"), QStringLiteral("LIN2")};
    return {QStringLiteral("LIN1"), QStringLiteral("LIN2"), QStringLiteral("LIN1&LIN2")};
}

void DialogCANLINKey::on_comboBoxDevHandle_currentIndexChanged()
{
    getCANCurrentDev();
    m_choices->pins = keyPins();
    m_choices->linSingle = linChannels(false);
    m_choices->linCombo = linChannels(true);
    m_single->setRows({});
    for (int i = 0; i < 8; ++i) {
        m_keyOffered[i] = true;
        m_keyBoxes[i]->setChecked(false);
        m_keyBoxes[i]->setEnabled(true);
    }
    on_KeyChanged();
    const QStringList pins = m_choices->pins;
    for (int i = 0; i < pins.size(); ++i)
        addKeyRow(i);
    bool enabled[8] = {true, true, true, true, true, true, true, true};
    switch (classOf(deviceClass())) {
    case Class::A:
        for (int i = 1; i < 8; ++i)
            enabled[i] = false;
        break;
    case Class::B:
        for (int i = 2; i < 8; ++i)
            enabled[i] = false;
        break;
    case Class::E:
        enabled[2] = enabled[3] = false;
        for (int i = 0; i < 4; ++i)
            m_keyBoxes[4 + i]->setText(QStringLiteral("DI%1(%2)").arg(i).arg(pins.value(2 + i)));
        break;
    default: break;
    }
    for (int i = 0; i < 8; ++i) {
        m_keyOffered[i] = enabled[i];
        if (!enabled[i]) {
            m_keyBoxes[i]->setChecked(false);
            m_keyBoxes[i]->setEnabled(false);
        }
    }
    sizeColumns();
}

void DialogCANLINKey::addKeyRow(int row)
{
    // Not ticked, its own pin, CAN on CAN1, on the falling edge, no file.
    QStringList fields;
    fields << QStringLiteral("0") << QString::number(row) << QString::number(KindCan) << QStringLiteral("0")
           << QStringLiteral("2") << QString() << QString::number(KindCan);
    m_single->appendRow(fields);
}

void DialogCANLINKey::on_pushButtonOnlineCtrl_clicked()
{
    Prompter::warning(this, tr("警告"), tr("当前功能暂未实现！"));
}

void DialogCANLINKey::typeChanged(SendListModel *rows, int row, bool single)
{
    const int typeField = single ? int(FType) : int(FComboType);
    const int channelField = single ? int(FChannel) : int(FComboChannel);
    const int fileField = single ? int(FFile) : int(FComboFile);
    const int madeFor = single ? int(FSingleChannelsOf) : int(FComboChannelsOf);
    const QString type = rows->field(row, typeField);
    if (rows->field(row, madeFor) == type)
        return; // the same type again: its channel and file stay
    rows->setField(row, madeFor, type);
    // The channels the type offers, the first chosen; a list file of the
    // other bus goes.
    rows->setField(row, channelField, QStringLiteral("0"));
    const QString kept = kindOf(type) == KindCan ? QStringLiteral(".canlist") : QStringLiteral(".linlist");
    if (!rows->field(row, fileField).contains(kept))
        rows->setField(row, fileField, QString());
}

void DialogCANLINKey::setType(SendListModel *rows, int row, int type, bool single)
{
    // A code no entry stands for chooses none.
    const int entries = 2;
    rows->setField(row, single ? int(FType) : int(FComboType), QString::number(type >= 0 && type < entries ? type : -1));
    typeChanged(rows, row, single);
}

void DialogCANLINKey::setChannel(SendListModel *rows, int row, int channel, bool single)
{
    const int column = single ? int(SChannel) : int(CChannel);
    const int count = rows->entries(row, column).size();
    rows->setField(row, single ? int(FChannel) : int(FComboChannel),
                   QString::number(channel >= 0 && channel < count ? channel : -1));
}

namespace {

QString chooseListFile(QWidget *parent, bool lin)
{
    FileDialogEx dialog(parent, DialogCANLINKey::tr("打开列表文件"), QString(),
                        lin ? QStringLiteral("LIN List File (*.linlist);;Any file (*)")
                            : QStringLiteral("CAN List File (*.canlist);;Any file (*)"));
    return dialog.getOpenFileName();
}

} // namespace

void DialogCANLINKey::selFileButtonClicked(int row)
{
    if (row < 0 || row >= m_single->rowCount())
        return;
    const QString path = chooseListFile(this, kindOf(m_single->field(row, FType)) == KindLin);
    if (!path.isEmpty())
        m_single->setField(row, FFile, path);
}

void DialogCANLINKey::mulKeySelFileButtonClicked(int row)
{
    if (row < 0 || row >= m_combo->rowCount())
        return;
    const QString path = chooseListFile(this, kindOf(m_combo->field(row, FComboType)) == KindLin);
    if (!path.isEmpty())
        m_combo->setField(row, FComboFile, path);
}

void DialogCANLINKey::on_KeyChanged()
{
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        if (!m_keyOffered[i] || !m_keyBoxes[i]->isChecked())
            continue;
        if (++n == KeyImage::kMaxComboKeys + 1) {
            Prompter::warning(this, tr("警告"), tr("组合按键控制按键总数不能大于4个，请去掉多余的按键！"));
            n = KeyImage::kMaxComboKeys;
            break;
        }
    }
    // One row per value of the ticked keys: CAN on CAN1, no file.
    QList<QStringList> rows;
    for (int row = 0; n > 0 && row < (1 << n); ++row)
        rows << QStringList{QStringLiteral("%1").arg(row, n, 2, QLatin1Char('0')), QString::number(KindCan),
                            QStringLiteral("0"), QString(), QString::number(KindCan)};
    m_combo->setRows(rows);
    if (n > 0)
        sizeColumns();
}

int DialogCANLINKey::enabledKeyNumber(int box) const
{
    if (!m_keyOffered[box])
        return -1;
    int k = 0;
    for (int i = 0; i < box; ++i)
        if (m_keyOffered[i])
            ++k;
    return k;
}

bool DialogCANLINKey::channelsStarted(uint32_t channels)
{
    bool ok = true;
    for (int n = 1; n <= 4; ++n)
        if ((channels >> (kLinBit + n - 1) & 1) && !CurrentDevState.LINChStarted[n - 1])
            ok = false;
    for (int n = 1; n <= 2; ++n)
        if ((channels >> (n - 1) & 1) && !CurrentDevState.CANChStarted[n - 1])
            ok = false;
    if (!ok)
        Prompter::warning(this, tr("警告"), tr("请先启动需要发送数据的CAN或者LIN通道，以便获取通道配置参数！"));
    return ok;
}

namespace {

// Reads a row's list file for a key that takes at most `limit` frames. A
// list the key cannot take whole (unreadable, wrong first line, refused
// rows, no selected frame, more frames than the image holds) gives no image
// at all: `refused` is set and the reason shown, so that no adapter gets a
// key with frames missing or none.
KeyImage::SlotFrames readFrames(QWidget *parent, bool lin, const QString &path, int limit, bool *refused)
{
    KeyImage::SlotFrames f;
    f.isLin = lin;
    const KeyListFrames::Read r = lin ? KeyListFrames::readLin(path, limit) : KeyListFrames::readCan(path, limit);
    *refused = !r.ok();
    if (*refused) {
        const QString text = KeyListFrames::refusal(r, path, limit);
        qCWarning(logData).noquote() << "key list file refused:" << text;
        Prompter::warning(parent, DialogCANLINKey::tr("警告"), text);
        return f;
    }
    f.can = r.can;
    f.lin = r.lin;
    return f;
}

bool empty(const KeyImage::SlotFrames &f)
{
    return f.isLin ? f.lin.isEmpty() : f.can.isEmpty();
}

} // namespace

QByteArray DialogCANLINKey::buildSingleImage()
{
    OFFLINE_KEY_CAN_LIN keys = {};
    QList<int> order;
    QList<KeyImage::SlotFrames> frames;
    const SendListModel *t = m_single;
    for (int row = 0; row < t->rowCount(); ++row) {
        const QString file = t->field(row, FFile);
        if (!t->checked(row) || file.size() <= 7)
            continue;
        const uint32_t pin = chosenChannels(t, row, SPin, FPin);
        const uint32_t channels = chosenChannels(t, row, SChannel, FChannel);
        if (pin & channels & kLinMask) {
            Prompter::warning(this, tr("警告"), tr("发送数据通道不能包含按键通道！"));
            return {};
        }
        if (!channelsStarted(channels))
            return {};
        const int k = indexOf(t->field(row, FPin));
        if (k < 0 || k >= KeyImage::kSlots)
            continue;
        if (keys.KeyMask >> k & 1) {
            Prompter::warning(this, tr("警告"), tr("相同按键不能配置多个不同的数据！"));
            return {};
        }
        keys.KeyMask |= uint16_t(1u << k);
        const uint32_t trigger = uint32_t(indexOf(t->field(row, FTrigger))) & 3u;
        const uint32_t type = uint32_t(indexOf(t->field(row, FType))) & 3u;
        keys.TrigTypes |= trigger << (2 * k);
        keys.DataTypes |= type << (2 * k);
        const int kind = kindOf(t->field(row, FType));
        const int c = indexOf(t->field(row, FChannel));
        if (kind == KindCan) {
            bool refused = false;
            KeyImage::SlotFrames f = readFrames(this, false, file, KeyImage::kMaxSingleFrames, &refused);
            if (refused || empty(f))
                return {};
            refill(&keys.CANChConfig[0], CurrentDevState, 0);
            refill(&keys.CANChConfig[1], CurrentDevState, 1);
            if (c == 0 || c == 1) {
                keys.CANChConfig[c].Enable = 1;
                keys.SendChs |= (1u << c) << (2 * k);
            } else if (c == 2) {
                keys.CANChConfig[0].Enable = keys.CANChConfig[1].Enable = 1;
                keys.SendChs |= 3u << (2 * k);
            }
            order << k;
            frames << f;
        } else if (kind == KindLin) {
            bool refused = false;
            KeyImage::SlotFrames f = readFrames(this, true, file, KeyImage::kMaxSingleFrames, &refused);
            if (refused || empty(f))
                return {};
            for (int l = 0; l < 4; ++l) {
                keys.LINChConfig[l].Baudrate = CurrentDevState.LINConfig[l].Baudrate;
                keys.LINChConfig[l].MasterMode = 1;
            }
            if (CurrentDevState.LINChannelNum <= 2) {
                if (c == 0 || c == 1) {
                    keys.LINChConfig[c].Enable = 1;
                    keys.SendChs |= (1u << c) << (2 * k);
                } else if (c == 2) {
                    keys.LINChConfig[0].Enable = keys.LINChConfig[1].Enable = 1;
                    keys.SendChs |= 3u << (2 * k);
                }
            } else if (c >= 0 && c < 4) {
                keys.LINChConfig[c].Enable = 1;
                keys.SendChs |= uint32_t(c) << (2 * k);
            }
            order << k;
            frames << f;
        }
    }
    if (order.isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("没有读取到CAN&LIN数据！"));
        return {};
    }
    const QByteArray image = KeyImage::buildSingle(keys, order, frames);
    if (image.isEmpty())
        Prompter::warning(this, tr("警告"), tr("写入数据太多，请减小写入数据量！"));
    return image;
}

void DialogCANLINKey::on_pushButtonWrite_clicked()
{
    if (hasRunningWork())
        return;
    const OfflineStore::Params p = OfflineStore::singleKey();
    if (!UserFlashPrompt::passFirmware(this, CurrentDevState, p))
        return;
    const QByteArray image = buildSingleImage();
    if (image.isEmpty())
        return;
    m_singleImage->store(image);
}

KeyImage::Combination DialogCANLINKey::buildCombinationImage()
{
    OFFLINE_KEY_CAN_LIN keys = {};
    for (int i = 7; i >= 0; --i) {
        if (!m_keyOffered[i])
            continue;
        keys.KeyMask = uint16_t(keys.KeyMask << 1);
        if (m_keyBoxes[i]->isChecked())
            keys.KeyMask |= 1;
    }
    QList<KeyImage::SlotFrames> rows;
    bool any = false;
    const SendListModel *t = m_combo;
    for (int r = 0; r < t->rowCount() && r < KeyImage::kSlots; ++r) {
        rows << KeyImage::SlotFrames{};
        const QString file = t->field(r, FComboFile);
        if (file.isEmpty())
            continue; // this value sends nothing
        const uint32_t channels = chosenChannels(t, r, CChannel, FComboChannel);
        for (int n = 0; n < 4; ++n)
            if ((channels >> (kLinBit + n) & 1) && (keys.KeyMask >> n & 1)) {
                Prompter::warning(this, tr("警告"), tr("发送数据通道不能包含按键通道！"));
                return {};
            }
        if (!channelsStarted(channels))
            return {};
        keys.DataTypes |= (uint32_t(indexOf(t->field(r, FComboType))) & 3u) << (2 * r);
        const int kind = kindOf(t->field(r, FComboType));
        const int c = indexOf(t->field(r, FComboChannel));
        if (kind == KindCan) {
            bool refused = false;
            KeyImage::SlotFrames f = readFrames(this, false, file, KeyImage::kMaxComboCanFrames, &refused);
            if (refused || empty(f))
                return {};
            if (c < 0 || c > 1)
                continue;
            keys.CANChConfig[c] = BridgeImage::canEntryOf(CurrentDevState, c);
            keys.CANChConfig[c].Enable = 1;
            keys.SendChs |= uint32_t(c) << (2 * r);
            rows.last() = f;
            any = true;
        } else if (kind == KindLin) {
            bool refused = false;
            KeyImage::SlotFrames f = readFrames(this, true, file, KeyImage::kMaxComboLinFrames, &refused);
            if (refused || empty(f))
                return {};
            if (c < 0 || c > 3)
                continue;
            keys.LINChConfig[c].Baudrate = CurrentDevState.LINConfig[c].Baudrate;
            keys.LINChConfig[c].MasterMode = 1;
            keys.LINChConfig[c].Enable = 1;
            keys.SendChs |= uint32_t(c) << (2 * r);
            rows.last() = f;
            any = true;
        }
    }
    if (!any) {
        Prompter::warning(this, tr("警告"), tr("没有读取到CAN&LIN数据！"));
        return {};
    }
    return KeyImage::buildCombination(keys, rows);
}

void DialogCANLINKey::on_pushButtonMulKeyWrite_clicked()
{
    if (hasRunningWork())
        return;
    int ticked = 0;
    for (int i = 0; i < 8; ++i)
        if (m_keyOffered[i] && m_keyBoxes[i]->isChecked())
            ++ticked;
    if (ticked > KeyImage::kMaxComboKeys) {
        Prompter::warning(this, tr("警告"), tr("组合按键控制按键总数不能大于4个，请去掉多余的按键！"));
        return;
    }
    const OfflineStore::Params p = OfflineStore::keyCombination();
    if (!UserFlashPrompt::passFirmware(this, CurrentDevState, p))
        return;
    const KeyImage::Combination c = buildCombinationImage();
    if (c.head.isEmpty())
        return;
    m_comboImage->store(c.head, c.frames);
}

void DialogCANLINKey::copyCanEntriesBack(const OFFLINE_KEY_CAN_LIN &keys)
{
    for (int c = 0; c < 2; ++c) {
        const OFFLINE_CAN_CONFIG &e = keys.CANChConfig[c];
        CAN_INIT_CONFIG &cc = CurrentDevState.CANConfig[c];
        cc.NBT_BRP = e.NBT_BRP;
        cc.NBT_SJW = uint8_t(e.NBT_SJW);
        cc.NBT_SEG1 = uint8_t(e.NBT_SEG1);
        cc.NBT_SEG2 = uint8_t(e.NBT_SEG2);
        if (e.ResEnable == 1)
            cc.ModeFlags |= 0x80;
        CANFD_INIT_CONFIG &fd = CurrentDevState.CANFDConfig[c];
        fd.ISOCRCEnable = e.ISOCRCEnable;
        fd.ResEnable = e.ResEnable;
        fd.NBT_BRP = uint8_t(e.NBT_BRP);
        fd.NBT_SEG1 = uint8_t(e.NBT_SEG1);
        fd.NBT_SEG2 = uint8_t(e.NBT_SEG2);
        fd.NBT_SJW = uint8_t(e.NBT_SJW);
        fd.DBT_BRP = uint8_t(e.DBT_BRP);
        fd.DBT_SEG1 = uint8_t(e.DBT_SEG1);
        fd.DBT_SEG2 = uint8_t(e.DBT_SEG2);
        fd.DBT_SJW = uint8_t(e.DBT_SJW);
        fd.TDC = e.TDC;
        CurrentDevState.CANChStarted[c] = 1;
    }
}

void DialogCANLINKey::copyLinEntriesBack(const OFFLINE_KEY_CAN_LIN &keys)
{
    for (int l = 0; l < 4; ++l)
        CurrentDevState.LINConfig[l].Baudrate = keys.LINChConfig[l].Baudrate;
}

bool DialogCANLINKey::headRefused(const KeyRead &read)
{
    switch (read.head) {
    case KeyRead::Ok:
        return false;
    case KeyRead::ReadFailed:
        Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
        return true;
    case KeyRead::NoData:
        Prompter::warning(this, tr("警告"), tr("没有正确的数据！"));
        return true;
    case KeyRead::Impossible:
        qCWarning(logAdapter) << "key image read back with impossible frame counts or offsets";
        Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
        return true;
    }
    return true;
}

namespace {

// Whether the slot's list file is there; the failure is said (and the
// filling ends) when it is the slot the read ended at.
bool fileOfSlot(QWidget *parent, const DialogCANLINKey::KeyRead &read, int slot, QString *path)
{
    if (read.failedSlot == slot) {
        if (read.failedFile.isEmpty()) {
            Prompter::warning(parent, DialogCANLINKey::tr("警告"), DialogCANLINKey::tr("读出数据出错！"));
        } else {
            qCWarning(logData).noquote() << "cannot write" << read.failedFile << read.fileError;
            Prompter::warning(parent, DialogCANLINKey::tr("警告"), DialogCANLINKey::tr("无法写入文件：%1").arg(read.failedFile));
        }
        return false;
    }
    *path = read.files.value(slot);
    return read.files.contains(slot);
}

} // namespace

void DialogCANLINKey::showSingleRead(const KeyRead &read)
{
    if (headRefused(read))
        return;
    const OFFLINE_KEY_CAN_LIN &keys = read.keys;
    SendListModel *t = m_single;
    for (int r = 0; r < t->rowCount() && r < KeyImage::kSlots; ++r) {
        if (!(keys.KeyMask >> r & 1))
            continue;
        t->setField(r, FPin, QString::number(r));
        t->setChecked(r, true);
        t->setField(r, FTrigger, QString::number(KeyImage::field2(keys.TrigTypes, r)));
        setType(t, r, int(KeyImage::field2(keys.DataTypes, r)), true);
        const int kind = kindOf(t->field(r, FType));
        const int code = int(KeyImage::field2(keys.SendChs, r));
        if (kind == KindCan) {
            copyCanEntriesBack(keys);
            setChannel(t, r, code - 1, true);
        } else if (kind == KindLin) {
            copyLinEntriesBack(keys);
            setChannel(t, r, CurrentDevState.LINChannelNum <= 2 ? code - 1 : code, true);
        } else {
            continue;
        }
        if (keys.FrameNum[r] == 0)
            continue;
        QString path;
        if (!fileOfSlot(this, read, r, &path))
            return;
        t->setField(r, FFile, path);
    }
}

void DialogCANLINKey::showCombinationRead(const KeyRead &read)
{
    if (headRefused(read))
        return;
    const OFFLINE_KEY_CAN_LIN &keys = read.keys;
    for (int i = 0; i < 8; ++i) {
        const int k = enabledKeyNumber(i);
        m_keyBoxes[i]->setChecked(k >= 0 && (keys.KeyMask >> k & 1));
    }
    on_KeyChanged();
    copyCanEntriesBack(keys);
    copyLinEntriesBack(keys);
    SendListModel *t = m_combo;
    for (int r = 0; r < t->rowCount() && r < KeyImage::kSlots; ++r) {
        setType(t, r, int(KeyImage::field2(keys.DataTypes, r)), false);
        setChannel(t, r, int(KeyImage::field2(keys.SendChs, r)), false);
        if (keys.FrameNum[r] == 0 || kindOf(t->field(r, FComboType)) == KindNone)
            continue;
        QString path;
        if (!fileOfSlot(this, read, r, &path))
            return;
        t->setField(r, FComboFile, path);
    }
}

void DialogCANLINKey::on_pushButtonRead_clicked()
{
    m_singleImage->read();
}

void DialogCANLINKey::on_pushButtonMulKeyRead_clicked()
{
    m_comboImage->read();
}

void DialogCANLINKey::sizeColumns()
{
    // Each column as wide as its title and its choices; the file column
    // takes the rest of the table.
    const auto fit = [](QTableView *t, int file) {
        QHeaderView *header = t->horizontalHeader();
        header->setStretchLastSection(false);
        for (int c = 0; c < header->count(); ++c)
            header->setSectionResizeMode(c, c == file ? QHeaderView::Stretch : QHeaderView::Interactive);
    };
    fit(m_singleView, SFile);
    fit(m_comboView, CFile);
    FitContents::apply(this);
}
