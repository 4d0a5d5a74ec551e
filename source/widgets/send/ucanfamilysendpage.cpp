#include "ucanfamilysendpage.h"
#include "logfile.h"

#include "hexfield.h"
#include "prompter.h"
#include "sendrecordlist.h"

#include <QCheckBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

UcanFamilySendPage::UcanFamilySendPage(QList<DEV_STATE> list, EndTimerRule rule, QWidget *parent)
    : PacedSendPage(std::move(list), rule, parent)
{
}

UcanFamilySendPage::~UcanFamilySendPage() = default;

// ------------------------------------------------------------ form

QGroupBox *UcanFamilySendPage::beginForm(const QString &objectName)
{
    setObjectName(objectName);
    resize(1095, 649);
    m_pageLayout = new QVBoxLayout(this);
    m_requestGroup = new QGroupBox(tr("手动发送"), this);
    m_requestLayout = new QVBoxLayout(m_requestGroup);
    m_requestLayout->addLayout(newDevChannelRow(m_requestGroup, &comboBoxDevAndChannel));
    return m_requestGroup;
}

void UcanFamilySendPage::addCountAndPeriod(QHBoxLayout *row, QWidget *parent)
{
    spinBoxSendTimes = newSendTimesBox(parent);
    spinBoxFrameTimeUs = newFrameTimeBox(parent);
    row->addWidget(new QLabel(tr("发送次数："), parent));
    row->addWidget(spinBoxSendTimes);
    row->addWidget(new QLabel(tr("帧周期(us)："), parent));
    row->addWidget(spinBoxFrameTimeUs);
}

void UcanFamilySendPage::addDataField(QHBoxLayout *row, QWidget *parent, const QString &text)
{
    lineEditData = new QLineEdit(text, parent);
    pushButtonEiditData = new QPushButton(tr("编辑数据"), parent);
    row->addWidget(new QLabel(tr("数据(Hex)："), parent));
    row->addWidget(lineEditData, 1);
    row->addWidget(pushButtonEiditData);
}

ListSendPage::ListGroup UcanFamilySendPage::endForm(const QString &selectTitle,
                                                    const QVector<ListColumn> &requestColumns, int commandColumn)
{
    m_requestLayout->addLayout(
        newSendRow(m_requestGroup, &checkBoxReadBack, &pushButtonAddToList, &pushButtonSend));
    m_pageLayout->addWidget(m_requestGroup);

    const int data = requestColumns.size() + 1;
    m_dataColumn = data;
    m_commandColumn = commandColumn;
    QVector<ListColumn> columns{selectColumn(selectTitle)};
    columns << requestColumns;
    columns << textColumn(tr("数据(Hex)"), data) << textColumn(tr("帧周期(us)"), data + 1)
            << textColumn(tr("发送次数"), data + 2) << sendButtonColumn(tr("发送"))
            << textColumn(tr("备注"), data + 3);
    const ListGroup list = buildListGroup(columns);
    m_pageLayout->addWidget(list.box, 1);

    connect(pushButtonEiditData, &QPushButton::clicked, this, &UcanFamilySendPage::on_pushButtonEiditData_clicked);
    connect(pushButtonAddToList, &QPushButton::clicked, this, &UcanFamilySendPage::on_pushButtonAddToList_clicked);
    connect(pushButtonSend, &QPushButton::clicked, this, &UcanFamilySendPage::on_pushButtonSend_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &UcanFamilySendPage::on_pushButtonListSend_clicked);
    return list;
}

void UcanFamilySendPage::on_pushButtonEiditData_clicked()
{
    editDataBytes(editorBytes());
}

// ------------------------------------------------------------ sending

bool UcanFamilySendPage::builtOrRefused(const Batch &b)
{
    if (b.errorRow < 0)
        return true;
    Prompter::warning(this, tr("警告"), tr("第%1行：%2").arg(b.errorRow + 1).arg(b.error));
    return false;
}

bool UcanFamilySendPage::sent(int ret, const char *what)
{
    if (ret == 0)
        return true;
    qCWarning(logAdapter).nospace() << sendCallName() << " refused" << (*what ? " " : "") << what << ": " << ret;
    Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
    return false;
}

void UcanFamilySendPage::on_pushButtonSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), startChannelText(false));
        return;
    }
    if (endRunningSend() || !beginSend(false))
        return;
    const bool checked = m_checkDisabledData || lineEditData->isEnabled();
    const QString dataRefusal = HexField::refusal(checked ? lineEditData->text() : QString());
    if (!dataRefusal.isEmpty()) {
        Prompter::warning(this, tr("警告"), dataRefusal);
        return;
    }
    const Batch b = singleBatch();
    const int times = spinBoxSendTimes->value();
    const quint8 readBack = checkBoxReadBack->isChecked() ? 1 : 0;
    if (!sent(sendBatch(CurrentDevState.DevHandle, quint8(CurrentChannel), times, readBack), ""))
        return;
    m_runPasses = times;
    m_runReadBack = readBack;
    sendStarted(times > 0, times > 0 ? sendDurationMs(b.passUs, times) : 0);
}

void UcanFamilySendPage::listButtonSend(int row)
{
    if (!beginRowSend())
        return;
    if (!builtOrRefused(rowBatch(row)))
        return;
    const quint8 readBack = checkBoxReadBack->isChecked() ? 1 : 0;
    sent(sendBatch(CurrentDevState.DevHandle, quint8(CurrentChannel), 1, readBack), "(row)");
}

void UcanFamilySendPage::on_pushButtonListSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), startChannelText(true));
        return;
    }
    if (endRunningListSend() || !beginSend(true))
        return;
    const Batch b = listBatch();
    if (!builtOrRefused(b))
        return;
    const int passes = checkBoxCycleSendList->isChecked() ? -1 : spinBoxListSendTimes->value();
    const quint8 readBack = checkBoxReadBack->isChecked() ? 1 : 0;
    if (!sent(sendBatch(CurrentDevState.DevHandle, quint8(CurrentChannel), passes, readBack), "(list)"))
        return;
    m_runPasses = passes;
    m_runReadBack = readBack;
    listSendStarted(passes >= 0, sendDurationMs(b.passUs, passes));
}

void UcanFamilySendPage::replaceRunningList()
{
    if (!listSendRunning())
        return;
    if (!builtOrRefused(listBatch()))
        return;
    const int passes = checkBoxCycleSendList->isChecked() ? -1 : spinBoxListSendTimes->value();
    const quint8 readBack = checkBoxReadBack->isChecked() ? 1 : 0;
    if (sent(sendBatch(runHandle(), quint8(runChannel()), passes, readBack), "(update)")) {
        m_runPasses = passes;
        m_runReadBack = readBack;
    }
}

void UcanFamilySendPage::resumeAfterReplug(int handle)
{
    if (!workRuns() || handle != runHandle())
        return;
    const QString what = listSendRunning() ? tr("列表") : tr("单次发送");
    const int ret = sendBatch(runHandle(), quint8(runChannel()), m_runPasses, m_runReadBack);
    if (ret != 0) {
        endLostWork(what, ret);
        return;
    }
    qCDebug(logSend).nospace() << sendCallName() << " send on channel " << runChannel() + 1
                               << " started again after the replug";
}

// ------------------------------------------------------------ list rows

void UcanFamilySendPage::addRowToTable(const QStringList &fields)
{
    addListRow(fields);
}

bool UcanFamilySendPage::normaliseRow(QStringList *fields) const
{
    if (!normaliseFileRow(fields))
        return false;
    QStringList &f = *fields;
    f[0] = !f.at(0).isEmpty() && f.at(0) != QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    normaliseRequestFields(f);
    return true;
}

bool UcanFamilySendPage::isReadRow(int) const
{
    return false;
}

bool UcanFamilySendPage::listCellEditable(int row, int column) const
{
    // A read carries no data.
    return column != m_dataColumn || !isReadRow(row);
}

void UcanFamilySendPage::listCellEdited(int row, int column)
{
    if (m_commandColumn >= 0 && column == m_commandColumn)
        signalMapperCmdValueChanged(row);
}

void UcanFamilySendPage::signalMapperCmdValueChanged(int row)
{
    if (isReadRow(row))
        listModel()->setField(row, m_dataColumn, QString());
}
