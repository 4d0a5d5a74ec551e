#include "formsendeucanmsg.h"

#include "eucanentries.h"
#include "eucanlistfile.h"
#include "eucansendrecords.h"
#include "filedialogex.h"
#include "hexfield.h"
#include "prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QStringList commandTexts()
{
    return {FormSendEUCANMsg::tr("HD4读数据"), FormSendEUCANMsg::tr("HD4写数据"), FormSendEUCANMsg::tr("HD3读数据"),
            FormSendEUCANMsg::tr("HD3写数据")};
}

QStringList lengthTexts()
{
    QStringList out;
    for (int i = 1; i <= 16; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

FormSendEUCANMsg::FormSendEUCANMsg(QList<DEV_STATE> list, QWidget *parent)
    : PacedSendPage(std::move(list), {true, true}, parent)
{
    qDebug() << "FormSendEUCANMsg";
    buildForm();
    fillDevChannels(DevStateList);
    setPageNumber(0);
    QTimer::singleShot(10, this, &FormSendEUCANMsg::showTheTitle);
}

FormSendEUCANMsg::~FormSendEUCANMsg() = default;

void FormSendEUCANMsg::setPageNumber(int number)
{
    m_listTempFileName = EucanListFile::tempFileName(number);
    loadTempListFile();
}

// ------------------------------------------------------------ form

void FormSendEUCANMsg::buildForm()
{
    setObjectName(QStringLiteral("FormSendEUCANMsg"));
    resize(1095, 649);
    auto *top = new QVBoxLayout(this);

    auto *manual = new QGroupBox(tr("手动发送"), this);
    auto *mv = new QVBoxLayout(manual);
    mv->addLayout(newDevChannelRow(manual, &comboBoxDevAndChannel));

    auto *row2 = new QHBoxLayout;
    comboBoxCMD = new QComboBox(manual);
    comboBoxCMD->addItems(commandTexts());
    spinBoxMemAddr = newHexSpin(255, manual);
    spinBoxMemAddr->setMinimumWidth(100);
    spinBoxDevAddr = newHexSpin(31, manual);
    spinBoxDevAddr->setMinimumWidth(100);
    spinBoxSendTimes = newSendTimesBox(manual);
    spinBoxFrameTimeUs = newFrameTimeBox(manual);
    row2->addWidget(new QLabel(tr("命令选择："), manual));
    row2->addWidget(comboBoxCMD);
    row2->addWidget(new QLabel(tr("存储地址(Hex)："), manual));
    row2->addWidget(spinBoxMemAddr);
    row2->addWidget(new QLabel(tr("设备地址(Hex)："), manual));
    row2->addWidget(spinBoxDevAddr);
    row2->addWidget(new QLabel(tr("发送次数："), manual));
    row2->addWidget(spinBoxSendTimes);
    row2->addWidget(new QLabel(tr("帧周期(us)："), manual));
    row2->addWidget(spinBoxFrameTimeUs);
    row2->addStretch();
    mv->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    comboBoxDLC = new QComboBox(manual);
    comboBoxDLC->addItems(lengthTexts());
    comboBoxDLC->setCurrentIndex(15);
    lineEditData = new QLineEdit(QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"), manual);
    pushButtonEiditData = new QPushButton(tr("编辑数据"), manual);
    row3->addWidget(new QLabel(tr("数据长度："), manual));
    row3->addWidget(comboBoxDLC);
    row3->addWidget(new QLabel(tr("数据(Hex)："), manual));
    row3->addWidget(lineEditData, 1);
    row3->addWidget(pushButtonEiditData);
    mv->addLayout(row3);

    mv->addLayout(newSendRow(manual, &checkBoxReadBack, &pushButtonAddToList, &pushButtonSend));
    top->addWidget(manual);

    const ListGroup list = buildListGroup({selectColumn(tr("选择")), indexColumn(tr("命令"), 1, commandTexts()),
                                          hexColumn(tr("存储地址(Hex)"), 2, 255), hexColumn(tr("设备地址(Hex)"), 3, 31),
                                          choiceColumn(tr("数据长度"), 4, lengthTexts()),
                                          textColumn(tr("数据(Hex)"), 5), textColumn(tr("帧周期(us)"), 6),
                                          textColumn(tr("发送次数"), 7), sendButtonColumn(tr("发送")),
                                          textColumn(tr("备注"), 8)});
    tableView->setColumnWidth(ColData, 360);
    top->addWidget(list.box, 1);

    connect(comboBoxCMD, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormSendEUCANMsg::on_comboBoxCMD_currentIndexChanged);
    connect(pushButtonEiditData, &QPushButton::clicked, this, &FormSendEUCANMsg::on_pushButtonEiditData_clicked);
    connect(pushButtonAddToList, &QPushButton::clicked, this, &FormSendEUCANMsg::on_pushButtonAddToList_clicked);
    connect(pushButtonSend, &QPushButton::clicked, this, &FormSendEUCANMsg::on_pushButtonSend_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormSendEUCANMsg::on_pushButtonListSend_clicked);
}

// ------------------------------------------------------------ channel

QStringList FormSendEUCANMsg::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return eucanSendEntries(list);
}

bool FormSendEUCANMsg::parseEntry(const QString &text, int *handle, quint8 *channel) const
{
    return parseEucanEntryText(text, handle, channel);
}

quint8 FormSendEUCANMsg::breakBits() const
{
    const int ch = std::clamp(CurrentChannel, 0, int(CAN_PORT_CHANNELS) - 1);
    return CurrentDevState.UCANConfig[ch].BreakBits;
}

void FormSendEUCANMsg::on_comboBoxCMD_currentIndexChanged(int index)
{
    // Reads carry no data of their own.
    lineEditData->setEnabled(!EucanSendRecords::isReadCommand(index));
}

void FormSendEUCANMsg::on_pushButtonEiditData_clicked()
{
    editDataBytes(EucanSendRecords::kMaxData);
}

// ------------------------------------------------------------ sending

int FormSendEUCANMsg::sendRecords(const EUCAN_MSG *records, int count, int passes)
{
    const quint8 readBack = checkBoxReadBack->isChecked() ? 1 : 0;
    return EUCAN_SendMsg(CurrentDevState.DevHandle, quint8(CurrentChannel), records, count, passes, readBack);
}

EUCAN_MSG FormSendEUCANMsg::singleMsg() const
{
    return EucanSendRecords::singleRecord(comboBoxCMD->currentIndex(), spinBoxMemAddr->value(),
                                          spinBoxDevAddr->value(), comboBoxDLC->currentIndex(), lineEditData->text(),
                                          spinBoxFrameTimeUs->value(), breakBits());
}

void FormSendEUCANMsg::on_pushButtonSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动EUCAN总线或将对应通道配置为主机模式！"));
        return;
    }
    if (endRunningSend() || !beginSend(false))
        return;
    const QString dataRefusal = HexField::refusal(lineEditData->text());
    if (!dataRefusal.isEmpty()) {
        Prompter::warning(this, tr("警告"), dataRefusal);
        return;
    }
    const EUCAN_MSG m = singleMsg();
    const int times = spinBoxSendTimes->value();
    const int ret = sendRecords(&m, 1, times);
    if (ret != 0) {
        qWarning() << "EUCAN_SendMsg refused:" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    sendStarted(times > 0, times > 0 ? EucanSendRecords::durationMs(qint64(m.FrameTimeUs), times) : 0);
}

void FormSendEUCANMsg::listButtonSend(int row)
{
    if (!beginRowSend())
        return;
    EUCAN_MSG m;
    QString error;
    if (!EucanSendRecords::rowRecord(rowFields(row), breakBits(), &m, &error)) {
        Prompter::warning(this, tr("警告"), tr("第%1行：%2").arg(row + 1).arg(error));
        return;
    }
    m.SendTimes = 1;
    const int ret = sendRecords(&m, 1, 1);
    if (ret != 0) {
        qWarning() << "EUCAN_SendMsg refused (row):" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
    }
}

void FormSendEUCANMsg::on_pushButtonListSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动EUCAN总线或将该通道配置为主机模式！"));
        return;
    }
    if (endRunningListSend() || !beginSend(true))
        return;
    const EucanSendRecords::ListBuild list = EucanSendRecords::listRecords(listRows(), breakBits());
    if (list.errorRow >= 0) {
        Prompter::warning(this, tr("警告"), tr("第%1行：%2").arg(list.errorRow + 1).arg(list.error));
        return;
    }
    const int passes = checkBoxCycleSendList->isChecked() ? -1 : spinBoxListSendTimes->value();
    const int ret = sendRecords(list.records.constData(), list.records.size(), passes);
    if (ret != 0) {
        qWarning() << "EUCAN_SendMsg refused (list):" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    listSendStarted(passes >= 0, EucanSendRecords::durationMs(list.passUs, passes));
}

void FormSendEUCANMsg::stopAdapterSend(int handle, quint8 channel)
{
    EUCAN_StopSend(handle, channel);
}

// ------------------------------------------------------------ list rows

void FormSendEUCANMsg::addRowToTable(const QStringList &fields)
{
    addListRow(fields);
}

bool FormSendEUCANMsg::normaliseRow(QStringList *fields) const
{
    if (!EucanListFile::normalise(fields))
        return false;
    QStringList &f = *fields;
    f[0] = !f.at(0).isEmpty() && f.at(0) != QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    bool ok = false;
    const int cmdIndex = f.at(1).trimmed().toInt(&ok);
    f[1] = QString::number(ok && cmdIndex >= 0 && cmdIndex <= 3 ? cmdIndex : -1);
    f[2] = QString::number(qBound(0, f.at(2).trimmed().toInt(), 255));
    f[3] = QString::number(qBound(0, f.at(3).trimmed().toInt(), 31));
    const QString length = f.at(4).trimmed();
    f[4] = lengthTexts().contains(length) ? length : QStringLiteral("1");
    return true;
}

bool FormSendEUCANMsg::isReadRow(int row) const
{
    return EucanSendRecords::isReadCommand(fieldText(row, 1).toInt());
}

bool FormSendEUCANMsg::listCellEditable(int row, int column) const
{
    // A read carries no data.
    return column != ColData || !isReadRow(row);
}

void FormSendEUCANMsg::listCellEdited(int row, int column)
{
    if (column == ColCmd)
        signalMapperCmdValueChanged(row);
}

void FormSendEUCANMsg::signalMapperCmdValueChanged(int row)
{
    if (isReadRow(row))
        listModel()->setField(row, 5, QString());
}

void FormSendEUCANMsg::on_pushButtonAddToList_clicked()
{
    addRowToTable({QStringLiteral("1"), QString::number(comboBoxCMD->currentIndex()),
                   QString::number(spinBoxMemAddr->value()), QString::number(spinBoxDevAddr->value()),
                   comboBoxDLC->currentText(), lineEditData->text(), QString::number(spinBoxFrameTimeUs->value()),
                   QString::number(spinBoxSendTimes->value()), QString()});
}

// ------------------------------------------------------------ list files

bool FormSendEUCANMsg::writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error)
{
    return EucanListFile::write(fileName, rows, error);
}

ListFile::Content FormSendEUCANMsg::readListFile(const QString &fileName) const
{
    return EucanListFile::read(fileName);
}

QString FormSendEUCANMsg::listExtension() const
{
    return QStringLiteral(".eucanlist");
}

QString FormSendEUCANMsg::listFilter() const
{
    return tr("EUCAN List File (*.eucanlist);;Any file (*)");
}

QString FormSendEUCANMsg::wrongListExtensionText() const
{
    return tr("请选择EUCAN列表文件（*.eucanlist）！");
}

