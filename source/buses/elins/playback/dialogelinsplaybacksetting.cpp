#include "dialogelinsplaybacksetting.h"

#include "playbackdialog.h"
#include "prompter.h"
#include "itemvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

DialogELINSPlaybackSetting::DialogELINSPlaybackSetting(ELINS_PLAYBACK_INFO info, QWidget *parent)
    : QDialog(parent)
    , PlayBackInfo(std::move(info))
{
    setObjectName(QStringLiteral("DialogELINSPlaybackSetting"));
    setWindowTitle(tr("回放设置"));
    resize(666, 430);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *groupWrite = new QGroupBox(tr("需要发送的写数据设备ID"), this);
    groupWrite->setObjectName(QStringLiteral("groupBoxWriteDevID"));
    groupWrite->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *gridWrite = new QGridLayout(groupWrite);
    auto *groupRead = new QGroupBox(tr("需要发送的读数据设备ID"), this);
    groupRead->setObjectName(QStringLiteral("groupBoxReadDevID"));
    groupRead->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *gridRead = new QGridLayout(groupRead);
    grid->addWidget(groupWrite, 0, 0);
    grid->addWidget(groupRead, 1, 0);

    auto *row = new QHBoxLayout;
    comboBoxSendSpeed = new QComboBox(this);
    comboBoxSendSpeed->setObjectName(QStringLiteral("comboBoxSendSpeed"));
    ItemValues::addNumbers(comboBoxSendSpeed, PlaybackDialog::speedTexts());
    const int speed = comboBoxSendSpeed->findText(PlaybackDialog::speedText(PlayBackInfo.SendSpeed));
    comboBoxSendSpeed->setCurrentIndex(speed >= 0 ? speed : 0);
    spinBoxSendSteps = new QSpinBox(this);
    spinBoxSendSteps->setObjectName(QStringLiteral("spinBoxSendSteps"));
    spinBoxSendSteps->setRange(-1, 64);
    spinBoxSendSteps->setValue(PlayBackInfo.SendSteps);
    spinBoxSendSteps->setToolTip(tr("-1表示连续发送，大于0表示每发这么多帧暂停一次"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    row->addWidget(new QLabel(tr("发送加速："), this));
    row->addWidget(comboBoxSendSpeed);
    row->addWidget(new QLabel(tr("发送步长："), this));
    row->addWidget(spinBoxSendSteps);
    row->addStretch();
    row->addWidget(buttons);
    grid->addLayout(row, 2, 0);

    buildDevIDBoxes(PlayBackInfo.AllWriteDevIDList, PlayBackInfo.SendWriteDevIDList, groupWrite, gridWrite,
                    tr("文件中没有写数据帧"), &writeDevIDBoxes);
    buildDevIDBoxes(PlayBackInfo.AllReadDevIDList, PlayBackInfo.SendReadDevIDList, groupRead, gridRead,
                    tr("文件中没有读数据帧"), &readDevIDBoxes);
    QMetaObject::connectSlotsByName(this);
}

DialogELINSPlaybackSetting::~DialogELINSPlaybackSetting() = default;

void DialogELINSPlaybackSetting::buildDevIDBoxes(const QList<quint8> &all, const QList<quint8> &send,
                                                 QGroupBox *group, QGridLayout *grid, const QString &emptyText,
                                                 QList<QCheckBox *> *boxes)
{
    QList<quint8> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.isEmpty()) {
        auto *label = new QLabel(emptyText, group);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(label, 0, 0, 1, 8);
        return;
    }
    for (int k = 0; k < sorted.size(); ++k) {
        const quint8 id = sorted.at(k);
        auto *box = new QCheckBox(QStringLiteral("0x%1").arg(id, 2, 16, QLatin1Char('0')).toUpper().replace(0, 2, QStringLiteral("0x")),
                                  group);
        box->setMinimumWidth(50);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->setChecked(send.contains(id));
        grid->addWidget(box, k / 8, k % 8);
        boxes->append(box);
    }
}

void DialogELINSPlaybackSetting::on_buttonBox_accepted()
{
    auto ticked = [](const QList<QCheckBox *> &boxes) {
        QList<quint8> ids;
        for (QCheckBox *b : boxes) {
            if (!b->isChecked())
                continue;
            bool ok = false;
            const uint v = b->text().mid(2).toUInt(&ok, 16);
            if (ok)
                ids << quint8(v);
        }
        return ids;
    };
    const QList<quint8> writes = ticked(writeDevIDBoxes);
    const QList<quint8> reads = ticked(readDevIDBoxes);
    if (writes.isEmpty() && reads.isEmpty()) {
        Prompter::warning(this, tr("警告"), tr("写数据设备ID和读数据设备ID至少要勾选一个！"));
        return;
    }
    PlayBackInfo.SendWriteDevIDList = writes;
    PlayBackInfo.SendReadDevIDList = reads;
    PlayBackInfo.SendSpeed = comboBoxSendSpeed->currentData().toDouble();
    PlayBackInfo.SendSteps = spinBoxSendSteps->value() > 0 ? spinBoxSendSteps->value() : -1;
    accept();
}

void DialogELINSPlaybackSetting::on_buttonBox_rejected()
{
    reject();
}
