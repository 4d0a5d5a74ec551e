#include "formsendeucanmsg.h"

#include "eucanentries.h"
#include "eucanlistfile.h"
#include "eucansendrecords.h"
#include "filedialogex.h"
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
#include <QTableWidget>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const int kRowHeight = 25;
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

    const ListGroup list = buildListGroup({tr("选择"), tr("命令"), tr("存储地址(Hex)"), tr("设备地址(Hex)"),
                                          tr("数据长度"), tr("数据(Hex)"), tr("帧周期(us)"), tr("发送次数"),
                                          tr("发送"), tr("备注")});
    tableWidget->setColumnWidth(ColData, 360);
    top->addWidget(list.box, 1);

    connect(comboBoxDevAndChannel, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &FormSendEUCANMsg::on_comboBoxDevAndChannel_currentIndexChanged);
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
    lineEditData->setEnabled(index == 1 || index == 3);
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
    if (endRunningSend())
        return;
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
    if (endRunningListSend())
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

void FormSendEUCANMsg::stopAdapterSend()
{
    EUCAN_StopSend(CurrentDevState.DevHandle, quint8(CurrentChannel));
}

// ------------------------------------------------------------ list rows

void FormSendEUCANMsg::addRowToTable(const QStringList &in)
{
    QStringList fields = in;
    if (!EucanListFile::normalise(&fields))
        return;
    const int row = tableWidget->rowCount();
    tableWidget->insertRow(row);
    tableWidget->setRowHeight(row, kRowHeight);
    addSelectCell(row, !fields.at(0).isEmpty() && fields.at(0) != QLatin1String("0"));
    auto *cmd = newCellCombo(tableWidget, commandTexts());
    bool ok = false;
    const int cmdIndex = fields.at(1).trimmed().toInt(&ok);
    cmd->setCurrentIndex(ok && cmdIndex >= 0 && cmdIndex <= 3 ? cmdIndex : -1);
    tableWidget->setCellWidget(row, ColCmd, cmd);
    auto *mem = newHexSpin(255, tableWidget);
    mem->setValue(qBound(0, fields.at(2).trimmed().toInt(), 255));
    tableWidget->setCellWidget(row, ColMemAddr, mem);
    auto *dev = newHexSpin(31, tableWidget);
    dev->setValue(qBound(0, fields.at(3).trimmed().toInt(), 31));
    tableWidget->setCellWidget(row, ColDevAddr, dev);
    auto *length = newCellCombo(tableWidget, lengthTexts());
    const int lengthIndex = length->findText(fields.at(4).trimmed());
    length->setCurrentIndex(lengthIndex >= 0 ? lengthIndex : 0);
    tableWidget->setCellWidget(row, ColLength, length);
    tableWidget->setItem(row, ColData, new QTableWidgetItem(fields.at(5)));
    tableWidget->setItem(row, ColFrameTime, new QTableWidgetItem(fields.at(6)));
    tableWidget->setItem(row, ColSendTimes, new QTableWidgetItem(fields.at(7)));
    addSendCell(row, ColSend);
    tableWidget->setItem(row, ColRemark, new QTableWidgetItem(fields.at(8)));
    connect(cmd, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, cmd] {
        const int r = rowOf(cmd, ColCmd);
        if (r >= 0)
            signalMapperCmdValueChanged(r);
    });
}

void FormSendEUCANMsg::signalMapperCmdValueChanged(int row)
{
    auto *cmd = qobject_cast<QComboBox *>(tableWidget->cellWidget(row, ColCmd));
    QTableWidgetItem *data = tableWidget->item(row, ColData);
    if (!cmd || !data)
        return;
    if (cmd->currentText().contains(tr("读"))) {
        data->setText(QString());
        data->setFlags(data->flags() & ~Qt::ItemIsEditable);
    } else {
        data->setFlags(data->flags() | Qt::ItemIsEditable);
    }
}

QStringList FormSendEUCANMsg::rowFields(int row) const
{
    auto text = [this, row](int c) { return itemText(row, c); };
    auto *cmd = qobject_cast<QComboBox *>(tableWidget->cellWidget(row, ColCmd));
    auto *mem = qobject_cast<QSpinBox *>(tableWidget->cellWidget(row, ColMemAddr));
    auto *dev = qobject_cast<QSpinBox *>(tableWidget->cellWidget(row, ColDevAddr));
    auto *length = qobject_cast<QComboBox *>(tableWidget->cellWidget(row, ColLength));
    return {rowChecked(row) ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(cmd ? cmd->currentIndex() : -1),
            QString::number(mem ? mem->value() : 0),
            QString::number(dev ? dev->value() : 0),
            length ? length->currentText() : QStringLiteral("1"),
            text(ColData),
            text(ColFrameTime),
            text(ColSendTimes),
            text(ColRemark)};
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

