#include "dialogsentmsgsoftfilter.h"
#include "logfile.h"
#include "ui_dialogsentmsgsoftfilter.h"

#include "hexfield.h"
#include "prompter.h"

#include <QDebug>

DialogSENTMsgSoftFilter::DialogSENTMsgSoftFilter(const SENT_FILTER_SETTING *Setting, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogSENTMsgSoftFilter)
{
    ui->setupUi(this);
    setWindowTitle(tr("数据过滤"));
    showSetting(Setting ? *Setting : SENT_FILTER_SETTING());
}

DialogSENTMsgSoftFilter::DialogSENTMsgSoftFilter(const SENT_FILTER_SETTING &Setting, QWidget *parent)
    : DialogSENTMsgSoftFilter(&Setting, parent)
{
}

DialogSENTMsgSoftFilter::~DialogSENTMsgSoftFilter()
{
    delete ui;
}

void DialogSENTMsgSoftFilter::showSetting(const SENT_FILTER_SETTING &setting)
{
    FilterSetting = setting;
    ui->comboBoxFilterType->setCurrentIndex(setting.FilterType == 1 ? 1 : 0);
    ui->lineEditData->setText(statusListText(setting.StatusList));
    ui->comboBoxType->setCurrentIndex(setting.FrameType < 3 ? setting.FrameType : 3);
}

QVector<quint8> DialogSENTMsgSoftFilter::parseStatusList(const QString &text)
{
    return HexField::parse(text, 16).bytes;
}

QString DialogSENTMsgSoftFilter::statusListText(const QVector<quint8> &list)
{
    QStringList parts;
    for (quint8 v : list)
        parts << QString::number(v, 16).toUpper();
    return parts.join(QLatin1Char(' '));
}

void DialogSENTMsgSoftFilter::on_buttonBox_accepted()
{
    // A status list that is no hex bytes is refused, with the part and its
    // place, before it is kept.
    const QString refusal = HexField::refusal(ui->lineEditData->text());
    if (!refusal.isEmpty()) {
        qCWarning(logWindow).noquote() << "SENT filter refused:" << refusal;
        Prompter::warning(this, tr("警告"), refusal);
        return;
    }
    FilterSetting.FilterType = ui->comboBoxFilterType->currentIndex() == 1 ? 1 : 0;
    const int type = ui->comboBoxType->currentIndex();
    FilterSetting.FrameType = type >= 0 && type < 3 ? quint8(type) : 255;
    FilterSetting.StatusList = parseStatusList(ui->lineEditData->text());
    accept();
}

void DialogSENTMsgSoftFilter::on_buttonBox_rejected()
{
    reject();
}
