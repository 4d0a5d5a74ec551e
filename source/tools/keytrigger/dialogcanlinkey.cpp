#include "dialogcanlinkey.h"

#include "userflashprompt.h"
#include "filedialogex.h"
#include "fitcontents.h"
#include "keylistframes.h"
#include "logfile.h"
#include "offlinestore.h"
#include "prompter.h"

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
#include <QTableWidget>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

const char *kComboStyle = "QComboBox{border-width:0;border-style:outset}";

enum SingleCol { SSel, SPin, SType, SChannel, STrigger, SFile, SButton, SCount };
enum ComboCol { CValue, CType, CChannel, CFile, CButton, CCount };

// Key boxes in key order; the form shows them right to left.
const char *const kBoxNames[8] = {"checkBoxLIN1", "checkBoxLIN2", "checkBoxLIN3", "checkBoxLIN4",
                                  "checkBoxDI0",  "checkBoxDI1",  "checkBoxDI2",  "checkBoxDI3"};
const char *const kBoxTexts[8] = {"LIN1", "LIN2", "LIN3", "LIN4", "DI0", "DI1", "DI2", "DI3"};

QComboBox *comboAt(QTableWidget *t, int row, int col)
{
    return qobject_cast<QComboBox *>(t->cellWidget(row, col));
}

QCheckBox *checkAt(QTableWidget *t, int row)
{
    QWidget *w = t->cellWidget(row, SSel);
    return w ? w->findChild<QCheckBox *>() : nullptr;
}

QString textAt(QTableWidget *t, int row, int col)
{
    QTableWidgetItem *i = t->item(row, col);
    return i ? i->text() : QString();
}

QComboBox *combo(const QStringList &items, int index)
{
    auto *c = new QComboBox;
    c->setStyleSheet(QLatin1String(kComboStyle));
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
}

// What a row sends: the entries of its type box carry the code the image
// stores for it (0 CAN, 1 LIN); none chosen reads as KindNone.
enum DataKind { KindNone = -1, KindCan = 0, KindLin = 1 };

// The pin and channel boxes of the tables carry, as each entry's data, the
// channels the entry stands for: bit n-1 for CANn, bit 8+n-1 for LINn (a pin
// that is no LIN channel stands for none).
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

void addChannelEntries(QComboBox *c, const QStringList &entries)
{
    for (const QString &e : entries)
        c->addItem(e, channelsOfEntry(e));
}

QComboBox *channelCombo(const QStringList &entries, int index)
{
    QComboBox *c = combo({}, -1);
    addChannelEntries(c, entries);
    c->setCurrentIndex(index);
    return c;
}

// The channels the chosen entry of a pin or channel box stands for.
uint32_t chosenChannels(const QComboBox *c)
{
    return c && c->currentIndex() >= 0 ? c->currentData().toUInt() : 0;
}

QComboBox *typeCombo()
{
    QComboBox *c = combo({}, -1);
    c->addItem(QStringLiteral("CAN"), int(KindCan));
    c->addItem(QStringLiteral("LIN"), int(KindLin));
    c->setCurrentIndex(0);
    return c;
}

int kindOf(const QComboBox *type)
{
    bool ok = false;
    const int kind = type->currentData().toInt(&ok);
    return ok ? kind : KindNone;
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

DialogCANLINKey::DialogCANLINKey(QList<DEV_STATE> list, QWidget *parent)
    : QDialog(parent)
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

    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto *v1 = new QVBoxLayout(tab);
    tableWidget = new QTableWidget(0, SCount, tab);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setHorizontalHeaderLabels(
        {tr("选择"), tr("按键引脚"), tr("数据类型"), tr("发送通道"), tr("触发类型"), tr("数据文件"), tr("选择文件")});
    tableWidget->verticalHeader()->setDefaultSectionSize(25);
    v1->addWidget(tableWidget);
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
    tableWidgetMulKey = new QTableWidget(0, CCount, tab2);
    tableWidgetMulKey->setObjectName(QStringLiteral("tableWidgetMulKey"));
    tableWidgetMulKey->setHorizontalHeaderLabels(
        {tr("组合键值(二进制)"), tr("数据类型"), tr("发送通道"), tr("数据文件"), tr("选择文件")});
    tableWidgetMulKey->verticalHeader()->setDefaultSectionSize(25);
    v2->addWidget(tableWidgetMulKey);
    // A list file's path may be longer than its column: the whole in its tip.
    for (QTableWidget *t : {tableWidget, tableWidgetMulKey}) {
        const int fileColumn = t == tableWidget ? int(SFile) : int(CFile);
        connect(t, &QTableWidget::itemChanged, this, [fileColumn](QTableWidgetItem *item) {
            if (item->column() == fileColumn && item->toolTip() != item->text())
                item->setToolTip(item->text());
        });
    }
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
    tableWidget->setRowCount(0);
    for (QCheckBox *b : m_keyBoxes) {
        b->setChecked(false);
        b->setEnabled(true);
    }
    on_KeyChanged();
    const QStringList pins = keyPins();
    for (int i = 0; i < pins.size(); ++i)
        addKeyRow(pins);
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
    for (int i = 0; i < 8; ++i)
        if (!enabled[i]) {
            m_keyBoxes[i]->setChecked(false);
            m_keyBoxes[i]->setEnabled(false);
        }
    sizeColumns();
}

void DialogCANLINKey::addKeyRow(const QStringList &pins)
{
    const int row = tableWidget->rowCount();
    tableWidget->setRowCount(row + 1);
    tableWidget->setRowHeight(row, 25);
    auto *cell = new QWidget;
    auto *lay = new QHBoxLayout(cell);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setAlignment(Qt::AlignCenter);
    lay->addWidget(new QCheckBox(cell));
    tableWidget->setCellWidget(row, SSel, cell);
    tableWidget->setCellWidget(row, SPin, channelCombo(pins, row < pins.size() ? row : 0));
    QComboBox *type = typeCombo();
    tableWidget->setCellWidget(row, SType, type);
    tableWidget->setCellWidget(row, SChannel,
                               channelCombo({QStringLiteral("CAN1"), QStringLiteral("CAN2"), QStringLiteral("CAN1&CAN2")}, 0));
    tableWidget->setCellWidget(row, STrigger, combo({tr("低电平"), tr("上升沿"), tr("下降沿"), tr("高电平")}, 2));
    tableWidget->setItem(row, SFile, new QTableWidgetItem(QString()));
    auto *choose = new QPushButton(tr("选择文件"));
    tableWidget->setCellWidget(row, SButton, choose);
    connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, row] { dataTypeChanged(row); });
    connect(choose, &QPushButton::clicked, this, [this, row] { selFileButtonClicked(row); });
}

void DialogCANLINKey::addComboRow(int row, int keys)
{
    tableWidgetMulKey->setRowHeight(row, 25);
    tableWidgetMulKey->setItem(row, CValue, new QTableWidgetItem(QStringLiteral("%1").arg(row, keys, 2, QLatin1Char('0'))));
    QComboBox *type = typeCombo();
    tableWidgetMulKey->setCellWidget(row, CType, type);
    tableWidgetMulKey->setCellWidget(row, CChannel, channelCombo({QStringLiteral("CAN1"), QStringLiteral("CAN2")}, 0));
    tableWidgetMulKey->setItem(row, CFile, new QTableWidgetItem(QString()));
    auto *choose = new QPushButton(tr("选择文件"));
    tableWidgetMulKey->setCellWidget(row, CButton, choose);
    connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, row] { mulKeyDataTypeChanged(row); });
    connect(choose, &QPushButton::clicked, this, [this, row] { mulKeySelFileButtonClicked(row); });
}

void DialogCANLINKey::on_pushButtonOnlineCtrl_clicked()
{
    Prompter::warning(this, tr("警告"), tr("当前功能暂未实现！"));
}

void DialogCANLINKey::dataTypeChanged(int row)
{
    QComboBox *type = comboAt(tableWidget, row, SType);
    QComboBox *channel = comboAt(tableWidget, row, SChannel);
    QTableWidgetItem *file = tableWidget->item(row, SFile);
    if (!type || !channel || !file)
        return;
    QStringList channels;
    if (kindOf(type) == KindCan) {
        channels = QStringList{QStringLiteral("CAN1"), QStringLiteral("CAN2"), QStringLiteral("CAN1&CAN2")};
        if (!file->text().contains(QLatin1String(".canlist")))
            file->setText(QString());
    } else {
        channels = linChannels(false);
        if (!file->text().contains(QLatin1String(".linlist")))
            file->setText(QString());
    }
    channel->clear();
    addChannelEntries(channel, channels);
}

void DialogCANLINKey::mulKeyDataTypeChanged(int row)
{
    QComboBox *type = comboAt(tableWidgetMulKey, row, CType);
    QComboBox *channel = comboAt(tableWidgetMulKey, row, CChannel);
    QTableWidgetItem *file = tableWidgetMulKey->item(row, CFile);
    if (!type || !channel || !file)
        return;
    QStringList channels;
    if (kindOf(type) == KindCan) {
        channels = QStringList{QStringLiteral("CAN1"), QStringLiteral("CAN2")};
        if (!file->text().contains(QLatin1String(".canlist")))
            file->setText(QString());
    } else {
        channels = linChannels(true);
        if (!file->text().contains(QLatin1String(".linlist")))
            file->setText(QString());
    }
    channel->clear();
    addChannelEntries(channel, channels);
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
    QComboBox *type = comboAt(tableWidget, row, SType);
    if (!type)
        return;
    const QString path = chooseListFile(this, kindOf(type) == KindLin);
    if (!path.isEmpty())
        tableWidget->item(row, SFile)->setText(path);
}

void DialogCANLINKey::mulKeySelFileButtonClicked(int row)
{
    QComboBox *type = comboAt(tableWidgetMulKey, row, CType);
    if (!type)
        return;
    const QString path = chooseListFile(this, kindOf(type) == KindLin);
    if (!path.isEmpty())
        tableWidgetMulKey->item(row, CFile)->setText(path);
}

void DialogCANLINKey::on_KeyChanged()
{
    int n = 0;
    for (QCheckBox *b : m_keyBoxes) {
        if (!b->isEnabled() || !b->isChecked())
            continue;
        if (++n == KeyImage::kMaxComboKeys + 1) {
            Prompter::warning(this, tr("警告"), tr("组合按键控制按键总数不能大于4个，请去掉多余的按键！"));
            n = KeyImage::kMaxComboKeys;
            break;
        }
    }
    tableWidgetMulKey->setRowCount(0);
    if (n == 0)
        return;
    tableWidgetMulKey->setRowCount(1 << n);
    for (int row = 0; row < (1 << n); ++row)
        addComboRow(row, n);
    sizeColumns();
}

int DialogCANLINKey::enabledKeyNumber(int box) const
{
    if (!m_keyBoxes[box]->isEnabled())
        return -1;
    int k = 0;
    for (int i = 0; i < box; ++i)
        if (m_keyBoxes[i]->isEnabled())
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
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        QCheckBox *check = checkAt(tableWidget, row);
        const QString file = textAt(tableWidget, row, SFile);
        if (!check || !check->isChecked() || file.size() <= 7)
            continue;
        const uint32_t pin = chosenChannels(comboAt(tableWidget, row, SPin));
        const uint32_t channels = chosenChannels(comboAt(tableWidget, row, SChannel));
        if (pin & channels & kLinMask) {
            Prompter::warning(this, tr("警告"), tr("发送数据通道不能包含按键通道！"));
            return {};
        }
        if (!channelsStarted(channels))
            return {};
        const int k = comboAt(tableWidget, row, SPin)->currentIndex();
        if (k < 0 || k >= KeyImage::kSlots)
            continue;
        if (keys.KeyMask >> k & 1) {
            Prompter::warning(this, tr("警告"), tr("相同按键不能配置多个不同的数据！"));
            return {};
        }
        keys.KeyMask |= uint16_t(1u << k);
        const uint32_t trigger = uint32_t(comboAt(tableWidget, row, STrigger)->currentIndex()) & 3u;
        const uint32_t type = uint32_t(comboAt(tableWidget, row, SType)->currentIndex()) & 3u;
        keys.TrigTypes |= trigger << (2 * k);
        keys.DataTypes |= type << (2 * k);
        const int kind = kindOf(comboAt(tableWidget, row, SType));
        const int c = comboAt(tableWidget, row, SChannel)->currentIndex();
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
    const OfflineStore::Params p = OfflineStore::singleKey();
    if (!UserFlashPrompt::passFirmware(this, CurrentDevState, p))
        return;
    const QByteArray image = buildSingleImage();
    if (image.isEmpty())
        return;
    UserFlashPrompt::storeBridge(this, CurrentDevState, image, p);
}

KeyImage::Combination DialogCANLINKey::buildCombinationImage()
{
    OFFLINE_KEY_CAN_LIN keys = {};
    for (int i = 7; i >= 0; --i) {
        if (!m_keyBoxes[i]->isEnabled())
            continue;
        keys.KeyMask = uint16_t(keys.KeyMask << 1);
        if (m_keyBoxes[i]->isChecked())
            keys.KeyMask |= 1;
    }
    QList<KeyImage::SlotFrames> rows;
    bool any = false;
    for (int r = 0; r < tableWidgetMulKey->rowCount() && r < KeyImage::kSlots; ++r) {
        rows << KeyImage::SlotFrames{};
        const QString file = textAt(tableWidgetMulKey, r, CFile);
        if (file.isEmpty())
            continue; // this value sends nothing
        const uint32_t channels = chosenChannels(comboAt(tableWidgetMulKey, r, CChannel));
        for (int n = 0; n < 4; ++n)
            if ((channels >> (kLinBit + n) & 1) && (keys.KeyMask >> n & 1)) {
                Prompter::warning(this, tr("警告"), tr("发送数据通道不能包含按键通道！"));
                return {};
            }
        if (!channelsStarted(channels))
            return {};
        keys.DataTypes |= (uint32_t(comboAt(tableWidgetMulKey, r, CType)->currentIndex()) & 3u) << (2 * r);
        const int kind = kindOf(comboAt(tableWidgetMulKey, r, CType));
        const int c = comboAt(tableWidgetMulKey, r, CChannel)->currentIndex();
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
    int ticked = 0;
    for (QCheckBox *b : m_keyBoxes)
        if (b->isEnabled() && b->isChecked())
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
    UserFlashPrompt::storeBridge(this, CurrentDevState, c.head, p, c.frames);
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

bool DialogCANLINKey::readHead(uint32_t type, OFFLINE_KEY_CAN_LIN *keys)
{
    QByteArray bytes;
    if (!OfflineStore::read(CurrentDevState.DevHandle, KeyImage::kKeyRecordEnd, &bytes)) {
        Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
        return false;
    }
    OFFLINE_TYPE_HEAD h = {};
    std::memcpy(&h, bytes.constData(), sizeof h);
    const bool single = type == BridgeImage::kTypeKeySingle;
    if (!BridgeImage::checkHead(bytes, type) || (single ? h.DataSize < uint32_t(KeyImage::kKeyRecordEnd) : h.DataSize == 0)) {
        Prompter::warning(this, tr("警告"), tr("没有正确的数据！"));
        return false;
    }
    // Counts or places no writer makes: the read went wrong.
    if (!KeyImage::parseKeys(bytes, type, keys)) {
        qCWarning(logAdapter) << "key image read back with impossible frame counts or offsets";
        Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
        return false;
    }
    return true;
}

QString DialogCANLINKey::writeListFile(bool lin, const QByteArray &bytes, int count)
{
    QDir().mkpath(listFolder());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz"));
    const QString path = listFolder() + (lin ? QStringLiteral("LIN_DATA_%1.linlist") : QStringLiteral("CAN_DATA_%1.canlist")).arg(stamp);
    QString error;
    const bool ok = lin ? KeyListFrames::writeLin(path, KeyImage::linRecords(bytes, count), &error)
                        : KeyListFrames::writeCan(path, KeyImage::canRecords(bytes, count), &error);
    if (!ok) {
        qCWarning(logData).noquote() << "cannot write" << path << error;
        Prompter::warning(this, tr("警告"), tr("无法写入文件：%1").arg(path));
        return QString();
    }
    return path;
}

void DialogCANLINKey::on_pushButtonRead_clicked()
{
    OFFLINE_KEY_CAN_LIN keys;
    if (!readHead(BridgeImage::kTypeKeySingle, &keys))
        return;
    for (int r = 0; r < tableWidget->rowCount() && r < KeyImage::kSlots; ++r) {
        if (!(keys.KeyMask >> r & 1))
            continue;
        comboAt(tableWidget, r, SPin)->setCurrentIndex(r);
        checkAt(tableWidget, r)->setChecked(true);
        comboAt(tableWidget, r, STrigger)->setCurrentIndex(int(KeyImage::field2(keys.TrigTypes, r)));
        QComboBox *type = comboAt(tableWidget, r, SType);
        type->setCurrentIndex(int(KeyImage::field2(keys.DataTypes, r)));
        const int code = int(KeyImage::field2(keys.SendChs, r));
        bool lin = false;
        if (kindOf(type) == KindCan) {
            copyCanEntriesBack(keys);
            comboAt(tableWidget, r, SChannel)->setCurrentIndex(code - 1);
        } else if (kindOf(type) == KindLin) {
            copyLinEntriesBack(keys);
            comboAt(tableWidget, r, SChannel)->setCurrentIndex(CurrentDevState.LINChannelNum <= 2 ? code - 1 : code);
            lin = true;
        } else {
            continue;
        }
        const int m = int(keys.FrameNum[r]);
        if (m == 0)
            continue;
        QByteArray bytes;
        if (!OfflineStore::readAt(CurrentDevState.DevHandle, keys.FrameOffset[r],
                                  m * (lin ? KeyImage::kLinBytes : KeyImage::kCanBytes), &bytes)) {
            Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
            return;
        }
        const QString path = writeListFile(lin, bytes, m);
        if (path.isEmpty())
            return;
        tableWidget->item(r, SFile)->setText(path);
    }
}

void DialogCANLINKey::on_pushButtonMulKeyRead_clicked()
{
    OFFLINE_KEY_CAN_LIN keys;
    if (!readHead(BridgeImage::kTypeKeyCombination, &keys))
        return;
    for (int i = 0; i < 8; ++i) {
        const int k = enabledKeyNumber(i);
        m_keyBoxes[i]->setChecked(k >= 0 && (keys.KeyMask >> k & 1));
    }
    on_KeyChanged();
    copyCanEntriesBack(keys);
    copyLinEntriesBack(keys);
    for (int r = 0; r < tableWidgetMulKey->rowCount() && r < KeyImage::kSlots; ++r) {
        QComboBox *type = comboAt(tableWidgetMulKey, r, CType);
        type->setCurrentIndex(int(KeyImage::field2(keys.DataTypes, r)));
        comboAt(tableWidgetMulKey, r, CChannel)->setCurrentIndex(int(KeyImage::field2(keys.SendChs, r)));
        const bool lin = kindOf(type) == KindLin;
        const int m = int(keys.FrameNum[r]);
        if (m == 0 || (!lin && kindOf(type) != KindCan))
            continue;
        QByteArray bytes;
        if (!OfflineStore::readAt(CurrentDevState.DevHandle, KeyImage::kArea2 + keys.FrameOffset[r],
                                  m * (lin ? KeyImage::kLinBytes : KeyImage::kCanBytes), &bytes)) {
            Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
            return;
        }
        const QString path = writeListFile(lin, bytes, m);
        if (path.isEmpty())
            return;
        tableWidgetMulKey->item(r, CFile)->setText(path);
    }
}

void DialogCANLINKey::sizeColumns()
{
    // Each column as wide as its title and the widgets in its cells
    // (FitContents, which follows the cells as they change); the file
    // column takes the rest of the table.
    const auto fit = [](QTableWidget *t, int columns, int file) {
        QHeaderView *header = t->horizontalHeader();
        for (int c = 0; c < columns; ++c) {
            header->setSectionResizeMode(c, c == file ? QHeaderView::Stretch : QHeaderView::Interactive);
            if (c != file)
                header->resizeSection(c, header->minimumSectionSize());
        }
    };
    fit(tableWidget, SCount, SFile);
    fit(tableWidgetMulKey, CCount, CFile);
    FitContents::apply(this);
}

