#include "dialoglinplaybacksetting.h"
#include "logfile.h"
#include "ui_dialoglinplaybacksetting.h"

#include "playbackdialog.h"
#include "itemvalues.h"

#include <QCheckBox>
#include <QDebug>

#include <algorithm>

namespace {

// "(60, 61, 255)"
QString idListText(const QList<uint8_t> &ids)
{
    QStringList parts;
    for (uint8_t id : ids)
        parts << QString::number(id);
    return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// The ID byte a box stands for (0xFF: "Break"), kept with the box.
const char kIdProperty[] = "linId";

uint8_t idOf(const QCheckBox *box)
{
    return uint8_t(box->property(kIdProperty).toUInt() & 0xFF);
}

} // namespace

DialogLINPlaybackSetting::DialogLINPlaybackSetting(LIN_PLAYBACK_INFO info, QWidget *parent)
    : QDialog(parent)
    , PlayBackInfo(std::move(info))
    , ui(new Ui::DialogLINPlaybackSetting)
{
    ui->setupUi(this);
    ItemValues::addNumbers(ui->comboBoxSendSpeed, speedTexts());
    const int current = ui->comboBoxSendSpeed->findText(PlaybackDialog::speedText(PlayBackInfo.SendSpeed));
    if (current >= 0)
        ui->comboBoxSendSpeed->setCurrentIndex(current);
    ui->spinBoxSendSteps->setValue(PlayBackInfo.SendSteps);
    std::stable_sort(PlayBackInfo.AllIDList.begin(), PlayBackInfo.AllIDList.end(),
                     [](uint8_t a, uint8_t b) { return (a & 0x3F) < (b & 0x3F); });
    qCDebug(logSend).noquote() << "Playback IDs in the file:" << idListText(PlayBackInfo.AllIDList)
                               << "sent:" << idListText(PlayBackInfo.SendIDList);
    for (int i = 0; i < PlayBackInfo.AllIDList.size(); ++i) {
        const uint8_t id = PlayBackInfo.AllIDList.at(i);
        QCheckBox *box = addBox(id, PlayBackInfo.SendIDList.contains(id), ui->groupBoxWrite);
        connect(box, &QCheckBox::clicked, this, &DialogLINPlaybackSetting::checkBoxWriteClicked);
        ui->gridLayoutWrite->addWidget(box, i / 8, i % 8);
        WriteCheckBoxList << box;
    }
    qCDebug(logSend).noquote() << "Playback IDs read:" << idListText(PlayBackInfo.ReadIDList);
    // Breaks are written only: the read group has no "Break" box.
    QList<uint8_t> readable = PlayBackInfo.AllIDList;
    readable.removeOne(0xFF);
    for (int i = 0; i < readable.size(); ++i) {
        const uint8_t id = readable.at(i);
        if (id == 0xFF)
            continue;
        QCheckBox *box = addBox(id, PlayBackInfo.ReadIDList.contains(id), ui->groupBoxRead);
        connect(box, &QCheckBox::clicked, this, &DialogLINPlaybackSetting::checkBoxReadClicked);
        ui->gridLayoutRead->addWidget(box, i / 8, i % 8);
        ReadCheckBoxList << box;
    }
}

DialogLINPlaybackSetting::~DialogLINPlaybackSetting()
{
    delete ui;
}

QStringList DialogLINPlaybackSetting::speedTexts()
{
    return PlaybackDialog::speedTexts();
}

QCheckBox *DialogLINPlaybackSetting::addBox(uint8_t id, bool checked, QWidget *group)
{
    auto *box = new QCheckBox(linPlaybackIdText(id), group);
    box->setProperty(kIdProperty, uint(id));
    box->setMinimumWidth(50);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    box->setChecked(checked);
    return box;
}

void DialogLINPlaybackSetting::settle(bool keepWrite)
{
    for (QCheckBox *w : qAsConst(WriteCheckBoxList)) {
        for (QCheckBox *r : qAsConst(ReadCheckBoxList)) {
            if (idOf(w) == idOf(r) && w->isChecked() && r->isChecked())
                (keepWrite ? r : w)->setChecked(false);
        }
    }
}

void DialogLINPlaybackSetting::checkBoxWriteClicked(bool)
{
    settle(true);
}

void DialogLINPlaybackSetting::checkBoxReadClicked(bool)
{
    settle(false);
}

void DialogLINPlaybackSetting::on_buttonBox_accepted()
{
    QList<uint8_t> send;
    for (QCheckBox *box : qAsConst(WriteCheckBoxList))
        if (box->isChecked())
            send << idOf(box);
    QList<uint8_t> read;
    for (QCheckBox *box : qAsConst(ReadCheckBoxList))
        if (box->isChecked())
            read << idOf(box);
    PlayBackInfo.ReadIDList = read;
    PlayBackInfo.SendIDList = send;
    PlayBackInfo.SendSpeed = ui->comboBoxSendSpeed->currentData().toDouble();
    PlayBackInfo.SendSteps = ui->spinBoxSendSteps->value() > 0 ? ui->spinBoxSendSteps->value() : -1;
    qCDebug(logSend).noquote() << "Playback set: IDs in the file" << idListText(PlayBackInfo.AllIDList)
                               << "sent" << idListText(PlayBackInfo.SendIDList)
                               << "read" << idListText(PlayBackInfo.ReadIDList);
    accept();
}

void DialogLINPlaybackSetting::on_buttonBox_rejected()
{
    reject();
}
