#include "dialogcanplaybackset.h"
#include "ui_dialogcanplaybackset.h"

#include "playbackdialog.h"
#include "prompter.h"
#include "itemvalues.h"

#include <QCheckBox>
#include <QSet>
#include <QTextEdit>

#include <algorithm>

DialogCANPlayBackSet::DialogCANPlayBackSet(CAN_PLAYBACK_INFO info, QWidget *parent)
    : QDialog(parent)
    , PlayBackInfo(std::move(info))
    , ui(new Ui::DialogCANPlayBackSet)
{
    ui->setupUi(this);
    ItemValues::addNumbers(ui->comboBoxSpeed, speedTexts());
    const int current = ui->comboBoxSpeed->findText(speedText(PlayBackInfo.SendSpeed));
    ui->comboBoxSpeed->setCurrentIndex(current >= 0 ? current : 0);
    ui->spinBoxFrameSize->setValue(PlayBackInfo.SendStep);
    std::stable_sort(PlayBackInfo.AllIDList.begin(), PlayBackInfo.AllIDList.end(),
                     [](uint32_t a, uint32_t b) { return (a & 0x1FFFFFFFu) < (b & 0x1FFFFFFFu); });
    showIDList(false);
}

DialogCANPlayBackSet::~DialogCANPlayBackSet()
{
    delete ui;
}

QStringList DialogCANPlayBackSet::speedTexts()
{
    // Speed 0 plays without pauses.
    return PlaybackDialog::speedTexts() << QStringLiteral("0");
}

QString DialogCANPlayBackSet::speedText(double speed)
{
    return PlaybackDialog::speedText(speed);
}

void DialogCANPlayBackSet::clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
    checkBoxList.clear();
    checkBoxIds.clear();
    textEdit = nullptr;
}

void DialogCANPlayBackSet::showIDList(bool asText)
{
    clearLayout(ui->gridLayoutMain);
    if (asText) {
        ui->checkBoxSelAll->hide();
        QStringList texts;
        texts.reserve(PlayBackInfo.AllIDList.size());
        for (uint32_t id : qAsConst(PlayBackInfo.AllIDList))
            texts << canPlaybackIdText(id);
        textEdit = new QTextEdit;
        textEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        textEdit->setPlainText(texts.join(QLatin1Char(',')));
        ui->gridLayoutMain->addWidget(textEdit, 0, 0);
        checkBoxMode = false;
        return;
    }
    ui->checkBoxSelAll->show();
    QSet<uint32_t> selected;
    for (uint32_t id : qAsConst(PlayBackInfo.SendIDList))
        selected.insert(id);
    for (int i = 0; i < PlayBackInfo.AllIDList.size(); ++i) {
        const uint32_t id = PlayBackInfo.AllIDList.at(i);
        auto *box = new QCheckBox(canPlaybackIdText(id));
        box->setMinimumWidth(100);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->setChecked(selected.contains(id));
        ui->gridLayoutMain->addWidget(box, i / 8, i % 8);
        checkBoxList << box;
        checkBoxIds << id;
    }
    checkBoxMode = true;
}

void DialogCANPlayBackSet::on_buttonBox_accepted()
{
    QList<uint32_t> ids;
    if (checkBoxMode) {
        for (int i = 0; i < checkBoxList.size(); ++i)
            if (checkBoxList.at(i)->isChecked())
                ids << checkBoxIds.at(i);
    } else if (textEdit) {
        QStringList bad;
        const QStringList parts = textEdit->toPlainText().split(QLatin1Char(','));
        for (const QString &part : parts) {
            if (part.trimmed().isEmpty())
                continue;
            uint32_t id = 0;
            if (canPlaybackIdWord(part, &id))
                ids << id;
            else
                bad << part.trimmed();
        }
        if (!bad.isEmpty()) {
            Prompter::warning(this, tr("警告"),
                              tr("以下ID格式不正确（例如 0x123、0x18FF50E5x、0x7FF r）：\n%1")
                                  .arg(bad.mid(0, 20).join(QStringLiteral(", "))));
            return;
        }
    }
    PlayBackInfo.SendIDList = ids;
    PlayBackInfo.SendSpeed = ui->comboBoxSpeed->currentData().toDouble();
    PlayBackInfo.SendStep = ui->spinBoxFrameSize->value() > 0 ? ui->spinBoxFrameSize->value() : -1;
    accept();
}

void DialogCANPlayBackSet::on_buttonBox_rejected()
{
    reject();
}

void DialogCANPlayBackSet::on_checkBoxSelAll_clicked(bool checked)
{
    for (QCheckBox *box : qAsConst(checkBoxList))
        box->setChecked(checked);
}

void DialogCANPlayBackSet::on_checkBoxListShow_clicked(bool checked)
{
    showIDList(checked);
}
