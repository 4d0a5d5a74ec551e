#include "formsenducanmsg.h"

#include "dialoghexdataedit.h"
#include "filedialogex.h"
#include "fitcontents.h"
#include "hexfield.h"
#include "modalrunner.h"
#include "podlink_ucan.h"
#include "prompter.h"
#include "ucanentries.h"
#include "ucanlistfile.h"
#include "ucansendrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
}

FormSendUCANMsg::FormSendUCANMsg(QList<DEV_STATE> list, QWidget *parent)
    : PacedSendPage(std::move(list), PacedSendPage::EndTimerRule(), parent)
{
    qDebug() << "FormSendUCANMsg";
    buildForm();
    fillDevChannels(DevStateList);
    setPageNumber(0);
    QTimer::singleShot(10, this, &FormSendUCANMsg::showTheTitle);
}

FormSendUCANMsg::~FormSendUCANMsg() = default;

void FormSendUCANMsg::setPageNumber(int number)
{
    m_listTempFileName = UcanListFile::tempFileName(number);
    loadTempListFile();
}

// ------------------------------------------------------------ form

void FormSendUCANMsg::buildForm()
{
    setObjectName(QStringLiteral("FormSendUCANMsg"));
    resize(1095, 649);
    auto *top = new QVBoxLayout(this);

    auto *manual = new QGroupBox(tr("手动发送"), this);
    auto *mv = new QVBoxLayout(manual);
    mv->addLayout(newDevChannelRow(manual, &comboBoxDevAndChannel));

    auto *row2 = new QHBoxLayout;
    lineEditData = new QLineEdit(QStringLiteral("01 02 03 04 05 06 07 08 09 0A 0B 0C"), manual);
    pushButtonEiditData = new QPushButton(tr("编辑数据"), manual);
    spinBoxSendTimes = newSendTimesBox(manual);
    spinBoxFrameTimeUs = newFrameTimeBox(manual);
    row2->addWidget(new QLabel(tr("数据(Hex)："), manual));
    row2->addWidget(lineEditData, 1);
    row2->addWidget(pushButtonEiditData);
    row2->addWidget(new QLabel(tr("发送次数："), manual));
    row2->addWidget(spinBoxSendTimes);
    row2->addWidget(new QLabel(tr("帧周期(us)："), manual));
    row2->addWidget(spinBoxFrameTimeUs);
    mv->addLayout(row2);

    mv->addLayout(newSendRow(manual, &checkBoxReadBack, &pushButtonAddToList, &pushButtonSend));
    top->addWidget(manual);

    const ListGroup list = buildListGroup({selectColumn(tr("选择")), textColumn(tr("数据(Hex)"), 1),
                                          textColumn(tr("帧周期(us)"), 2), textColumn(tr("发送次数"), 3),
                                          sendButtonColumn(tr("发送")), textColumn(tr("备注"), 4)});
    top->addWidget(list.box, 1);

    connect(pushButtonEiditData, &QPushButton::clicked, this, &FormSendUCANMsg::on_pushButtonEiditData_clicked);
    connect(pushButtonAddToList, &QPushButton::clicked, this, &FormSendUCANMsg::on_pushButtonAddToList_clicked);
    connect(pushButtonSend, &QPushButton::clicked, this, &FormSendUCANMsg::on_pushButtonSend_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormSendUCANMsg::on_pushButtonListSend_clicked);
}

// ------------------------------------------------------------ channel

QStringList FormSendUCANMsg::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return ucanSendEntries(list);
}

bool FormSendUCANMsg::parseEntry(const QString &text, int *handle, quint8 *channel) const
{
    return parseUcanEntryText(text, handle, channel);
}

void FormSendUCANMsg::entrySelected()
{
    setColumnWidths(tableView->width());
    qDebug() << "DevTypeStr = " << CurrentDevState.ModelName;
}

quint8 FormSendUCANMsg::breakBits() const
{
    const int ch = std::clamp(CurrentChannel, 0, int(CAN_PORT_CHANNELS) - 1);
    return CurrentDevState.UCANConfig[ch].BreakBits;
}

void FormSendUCANMsg::on_pushButtonEiditData_clicked()
{
    const QVector<quint8> bytes = UcanSendRecords::parseHexBytes(lineEditData->text(), 64);
    unsigned char buffer[64] = {};
    std::copy(bytes.begin(), bytes.end(), buffer);
    DialogHexDataEdit dialog(buffer, bytes.size(), 64, this);
    if (ModalRunner::exec(&dialog) == QDialog::Accepted)
        lineEditData->setText(dialog.dataStrList.join(QLatin1Char(' ')));
}

// ------------------------------------------------------------ sending

int FormSendUCANMsg::sendRecords(const UCAN_RAW_MSG *records, int count, int passes)
{
    const quint8 readBack = checkBoxReadBack->isChecked() ? 1 : 0;
    return UCAN_SendMsg(CurrentDevState.DevHandle, quint8(CurrentChannel), records, count, passes, readBack);
}

void FormSendUCANMsg::on_pushButtonSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动UCAN总线或将对应通道配置为主机模式！"));
        return;
    }
    if (endRunningSend() || !beginSend(false))
        return;
    const QString dataRefusal = HexField::refusal(lineEditData->text());
    if (!dataRefusal.isEmpty()) {
        Prompter::warning(this, tr("警告"), dataRefusal);
        return;
    }
    const UCAN_RAW_MSG m =
        UcanSendRecords::singleRecord(lineEditData->text(), quint32(spinBoxFrameTimeUs->value()), breakBits());
    const int times = spinBoxSendTimes->value();
    const int ret = sendRecords(&m, 1, times);
    if (ret != 0) {
        qWarning() << "UCAN_SendMsg refused:" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    sendStarted(times > 0, times > 0 ? UcanSendRecords::durationMs(qint64(m.TimeStamp), times) : 0);
}

void FormSendUCANMsg::listButtonSend(int row)
{
    if (!beginRowSend())
        return;
    UCAN_RAW_MSG m;
    QString error;
    if (!UcanSendRecords::rowRecord(rowFields(row), breakBits(), &m, &error)) {
        Prompter::warning(this, tr("警告"), tr("第%1行：%2").arg(row + 1).arg(error));
        return;
    }
    const int ret = sendRecords(&m, 1, 1);
    if (ret != 0) {
        qWarning() << "UCAN_SendMsg refused (row):" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
    }
}

void FormSendUCANMsg::on_pushButtonListSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动UCAN总线或将该通道配置为主机模式！"));
        return;
    }
    if (endRunningListSend() || !beginSend(true))
        return;
    const UcanSendRecords::ListBuild list = UcanSendRecords::listRecords(listRows(), breakBits());
    if (list.errorRow >= 0) {
        Prompter::warning(this, tr("警告"), tr("第%1行：%2").arg(list.errorRow + 1).arg(list.error));
        return;
    }
    const int passes = checkBoxCycleSendList->isChecked() ? -1 : spinBoxListSendTimes->value();
    const int ret = sendRecords(list.records.constData(), list.records.size(), passes);
    if (ret != 0) {
        qWarning() << "UCAN_SendMsg refused (list):" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    listSendStarted(passes >= 0, UcanSendRecords::durationMs(list.passUs, passes));
}

void FormSendUCANMsg::setColumnWidths(int)
{
    // The columns fit the list's data, periods, counts and remarks
    // (measured again as the list changes); the remark column takes the
    // rest of the view. Set up once.
    if (tableView->property("columnsFitted").toBool())
        return;
    tableView->setProperty("columnsFitted", true);
    for (int c : {ColData, ColFrameTime, ColSendTimes, ColRemark})
        FitContents::fitColumnToItems(tableView, c);
}

void FormSendUCANMsg::resizeEvent(QResizeEvent *event)
{
    SendPage::resizeEvent(event);
    setColumnWidths(tableView->width());
}

void FormSendUCANMsg::stopAdapterSend(int handle, quint8 channel)
{
    UCAN_StopSend(handle, channel);
}

// ------------------------------------------------------------ list rows

void FormSendUCANMsg::addRowToTable(const QStringList &fields)
{
    addListRow(fields);
}

bool FormSendUCANMsg::normaliseRow(QStringList *fields) const
{
    if (!UcanListFile::normalise(fields))
        return false;
    QStringList &f = *fields;
    f[0] = !f.at(0).isEmpty() && f.at(0) != QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    return true;
}

void FormSendUCANMsg::on_pushButtonAddToList_clicked()
{
    addRowToTable({QStringLiteral("1"), lineEditData->text(), QString::number(spinBoxFrameTimeUs->value()),
                   QString::number(spinBoxSendTimes->value()), QString()});
}

// ------------------------------------------------------------ list files

bool FormSendUCANMsg::writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error)
{
    return UcanListFile::write(fileName, rows, error);
}

ListFile::Content FormSendUCANMsg::readListFile(const QString &fileName) const
{
    return UcanListFile::read(fileName);
}

QString FormSendUCANMsg::listExtension() const
{
    return QStringLiteral(".ucanlist");
}

QString FormSendUCANMsg::listFilter() const
{
    return tr("UCAN List File (*.ucanlist);;Any file (*)");
}

QString FormSendUCANMsg::wrongListExtensionText() const
{
    return tr("请选择UCAN列表文件（*.ucanlist）！");
}

