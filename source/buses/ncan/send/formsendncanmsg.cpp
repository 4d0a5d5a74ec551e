#include "formsendncanmsg.h"

#include "hexfield.h"
#include "ncanentries.h"
#include "ncanlistfile.h"
#include "ncansendrecords.h"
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
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QStringList wrTexts()
{
    return {FormSendNCANMsg::tr("写数据"), FormSendNCANMsg::tr("读数据")};
}

QStringList numberTexts(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

FormSendNCANMsg::FormSendNCANMsg(QList<DEV_STATE> list, QWidget *parent)
    : PacedSendPage(std::move(list), {true, true}, parent)
{
    qDebug() << "FormSendNCANMsg";
    buildForm();
    fillDevChannels(DevStateList);
    setPageNumber(0);
    QTimer::singleShot(10, this, &FormSendNCANMsg::showTheTitle);
}

FormSendNCANMsg::~FormSendNCANMsg() = default;

void FormSendNCANMsg::setPageNumber(int number)
{
    m_listTempFileName = NcanListFile::tempFileName(number);
    loadTempListFile();
}

// ------------------------------------------------------------ form

void FormSendNCANMsg::buildForm()
{
    setObjectName(QStringLiteral("FormSendNCANMsg"));
    resize(1095, 649);
    auto *top = new QVBoxLayout(this);

    auto *manual = new QGroupBox(tr("手动发送"), this);
    auto *mv = new QVBoxLayout(manual);
    mv->addLayout(newDevChannelRow(manual, &comboBoxDevAndChannel));

    auto *row2 = new QHBoxLayout;
    comboBoxWR = new QComboBox(manual);
    comboBoxWR->addItems(wrTexts());
    spinBoxAddr = newHexSpin(63, manual);
    spinBoxAddr->setMinimumWidth(100);
    spinBoxCMD = newHexSpin(63, manual);
    spinBoxCMD->setMinimumWidth(100);
    spinBoxSendTimes = newSendTimesBox(manual);
    spinBoxFrameTimeUs = newFrameTimeBox(manual);
    row2->addWidget(new QLabel(tr("写读选择："), manual));
    row2->addWidget(comboBoxWR);
    row2->addWidget(new QLabel(tr("地址(Hex)："), manual));
    row2->addWidget(spinBoxAddr);
    row2->addWidget(new QLabel(tr("命令(Hex)："), manual));
    row2->addWidget(spinBoxCMD);
    row2->addWidget(new QLabel(tr("发送次数："), manual));
    row2->addWidget(spinBoxSendTimes);
    row2->addWidget(new QLabel(tr("帧周期(us)："), manual));
    row2->addWidget(spinBoxFrameTimeUs);
    row2->addStretch();
    mv->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    comboBoxDLT = new QComboBox(manual);
    comboBoxDLT->addItems(numberTexts(0, 1));
    comboBoxDLEN = new QComboBox(manual);
    comboBoxDLEN->addItems(numberTexts(0, 15));
    comboBoxDLEN->setCurrentIndex(15);
    lineEditData = new QLineEdit(QStringLiteral("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"), manual);
    pushButtonEiditData = new QPushButton(tr("编辑数据"), manual);
    row3->addWidget(new QLabel(tr("DLT："), manual));
    row3->addWidget(comboBoxDLT);
    row3->addWidget(new QLabel(tr("DLEN："), manual));
    row3->addWidget(comboBoxDLEN);
    row3->addWidget(new QLabel(tr("数据(Hex)："), manual));
    row3->addWidget(lineEditData, 1);
    row3->addWidget(pushButtonEiditData);
    mv->addLayout(row3);

    mv->addLayout(newSendRow(manual, &checkBoxReadBack, &pushButtonAddToList, &pushButtonSend));
    top->addWidget(manual);

    const ListGroup list = buildListGroup({selectColumn(tr("选择")), choiceColumn(tr("写/读"), 1, wrTexts()),
                                          hexColumn(tr("地址(Hex)"), 2, 63), hexColumn(tr("命令(Hex)"), 3, 63),
                                          choiceColumn(tr("DLT"), 4, numberTexts(0, 1)),
                                          choiceColumn(tr("DLEN"), 5, numberTexts(0, 15)),
                                          textColumn(tr("数据(Hex)"), 6), textColumn(tr("帧周期(us)"), 7),
                                          textColumn(tr("发送次数"), 8), sendButtonColumn(tr("发送")),
                                          textColumn(tr("备注"), 9)});
    tableView->setColumnWidth(ColData, 360);
    pushButtonUpdateData = new QPushButton(tr("更新数据"), list.box);
    list.buttons->addWidget(pushButtonUpdateData);
    top->addWidget(list.box, 1);

    connect(comboBoxWR, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormSendNCANMsg::on_comboBoxWR_currentIndexChanged);
    connect(pushButtonUpdateData, &QPushButton::clicked, this, &FormSendNCANMsg::on_pushButtonUpdateData_clicked);
    connect(pushButtonEiditData, &QPushButton::clicked, this, &FormSendNCANMsg::on_pushButtonEiditData_clicked);
    connect(pushButtonAddToList, &QPushButton::clicked, this, &FormSendNCANMsg::on_pushButtonAddToList_clicked);
    connect(pushButtonSend, &QPushButton::clicked, this, &FormSendNCANMsg::on_pushButtonSend_clicked);
    connect(pushButtonListSend, &QPushButton::clicked, this, &FormSendNCANMsg::on_pushButtonListSend_clicked);
}

// ------------------------------------------------------------ channel

QStringList FormSendNCANMsg::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return ncanSendEntries(list);
}

bool FormSendNCANMsg::parseEntry(const QString &text, int *handle, quint8 *channel) const
{
    return parseNcanEntryText(text, handle, channel);
}

quint8 FormSendNCANMsg::breakBits() const
{
    const int ch = std::clamp(CurrentChannel, 0, int(CAN_PORT_CHANNELS) - 1);
    return CurrentDevState.NCANConfig[ch].BreakBits;
}

void FormSendNCANMsg::on_comboBoxWR_currentIndexChanged(int)
{
    // A read carries no data of its own.
    lineEditData->setEnabled(comboBoxWR->currentIndex() != 1); // "写数据", "读数据"
}

void FormSendNCANMsg::on_pushButtonEiditData_clicked()
{
    editDataBytes(NcanSendRecords::kMaxData);
}

// ------------------------------------------------------------ sending

int FormSendNCANMsg::sendRecords(const NCAN_MSG *records, int count, int passes)
{
    return sendRecordsTo(CurrentDevState.DevHandle, quint8(CurrentChannel), records, count, passes);
}

int FormSendNCANMsg::sendRecordsTo(int handle, quint8 channel, const NCAN_MSG *records, int count, int passes)
{
    const quint8 readBack = checkBoxReadBack->isChecked() ? 1 : 0;
    return NCAN_SendMsg(handle, channel, records, count, passes, readBack);
}

NCAN_MSG FormSendNCANMsg::singleMsg() const
{
    return NcanSendRecords::singleRecord(comboBoxWR->currentIndex() == 1, spinBoxAddr->value(), spinBoxCMD->value(),
                                         comboBoxDLT->currentIndex(), comboBoxDLEN->currentIndex(), lineEditData->text(),
                                         spinBoxFrameTimeUs->value(), breakBits());
}

void FormSendNCANMsg::on_pushButtonSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动NCAN总线或将对应通道配置为主机模式！"));
        return;
    }
    if (endRunningSend() || !beginSend(false))
        return;
    // A read sends no data: its (disabled) field is not looked at.
    const QString dataRefusal = HexField::refusal(lineEditData->isEnabled() ? lineEditData->text() : QString());
    if (!dataRefusal.isEmpty()) {
        Prompter::warning(this, tr("警告"), dataRefusal);
        return;
    }
    const NCAN_MSG m = singleMsg();
    const int times = spinBoxSendTimes->value();
    const int ret = sendRecords(&m, 1, times);
    if (ret != 0) {
        qWarning() << "NCAN_SendMsg refused:" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    sendStarted(times > 0, times > 0 ? NcanSendRecords::durationMs(qint64(m.TimeStamp), times) : 0);
}

void FormSendNCANMsg::listButtonSend(int row)
{
    if (!beginRowSend())
        return;
    NCAN_MSG m;
    QString error;
    if (!NcanSendRecords::rowRecord(rowFields(row), breakBits(), &m, &error)) {
        Prompter::warning(this, tr("警告"), tr("第%1行：%2").arg(row + 1).arg(error));
        return;
    }
    m.TimeStampHigh = 1;
    const int ret = sendRecords(&m, 1, 1);
    if (ret != 0) {
        qWarning() << "NCAN_SendMsg refused (row):" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
    }
}

void FormSendNCANMsg::on_pushButtonListSend_clicked()
{
    if (!channelChosen()) {
        Prompter::warning(this, tr("警告"), tr("请先启动NCAN总线或将该通道配置为主机模式！"));
        return;
    }
    if (endRunningListSend() || !beginSend(true))
        return;
    const NcanSendRecords::ListBuild list = NcanSendRecords::listRecords(listRows(), breakBits());
    if (list.errorRow >= 0) {
        Prompter::warning(this, tr("警告"), tr("第%1行：%2").arg(list.errorRow + 1).arg(list.error));
        return;
    }
    const int passes = checkBoxCycleSendList->isChecked() ? -1 : spinBoxListSendTimes->value();
    const int ret = sendRecords(list.records.constData(), list.records.size(), passes);
    if (ret != 0) {
        qWarning() << "NCAN_SendMsg refused (list):" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
        return;
    }
    listSendStarted(passes >= 0, NcanSendRecords::durationMs(list.passUs, passes));
}

void FormSendNCANMsg::on_pushButtonUpdateData_clicked()
{
    if (!listSendRunning())
        return;
    const NcanSendRecords::ListBuild list = NcanSendRecords::listRecords(listRows(), breakBits());
    if (list.errorRow >= 0) {
        Prompter::warning(this, tr("警告"), tr("第%1行：%2").arg(list.errorRow + 1).arg(list.error));
        return;
    }
    const int passes = checkBoxCycleSendList->isChecked() ? -1 : spinBoxListSendTimes->value();
    // The adapter replaces the running list where it runs; the end timer
    // keeps running.
    const int ret = sendRecordsTo(runHandle(), quint8(runChannel()), list.records.constData(), list.records.size(),
                                  passes);
    if (ret != 0) {
        qWarning() << "NCAN_SendMsg refused (update):" << ret;
        Prompter::warning(this, tr("警告"), tr("发送数据失败！"));
    }
}

void FormSendNCANMsg::stopAdapterSend(int handle, quint8 channel)
{
    NCAN_StopSend(handle, channel);
}

// ------------------------------------------------------------ list rows

void FormSendNCANMsg::addRowToTable(const QStringList &fields)
{
    addListRow(fields);
}

bool FormSendNCANMsg::normaliseRow(QStringList *fields) const
{
    if (!NcanListFile::normalise(fields))
        return false;
    QStringList &f = *fields;
    f[0] = !f.at(0).isEmpty() && f.at(0) != QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    const int wrIndex = NcanListFile::readWriteWords().meaning(f.at(1));
    f[1] = wrTexts().value(wrIndex >= 0 ? wrIndex : 0);
    f[2] = QString::number(qBound(0, f.at(2).trimmed().toInt(), 63));
    f[3] = QString::number(qBound(0, f.at(3).trimmed().toInt(), 63));
    f[4] = QString::number(qBound(0, f.at(4).trimmed().toInt(), 1));
    const QString dlen = f.at(5).trimmed();
    f[5] = numberTexts(0, 15).contains(dlen) ? dlen : QStringLiteral("0");
    return true;
}

bool FormSendNCANMsg::isReadRow(int row) const
{
    // The cell shows the word of the current language; its meaning is its
    // index in the word table (0 write, 1 read).
    return NcanListFile::readWriteWords().meaning(fieldText(row, 1)) == 1;
}

bool FormSendNCANMsg::listCellEditable(int row, int column) const
{
    // A read carries no data.
    return column != ColData || !isReadRow(row);
}

void FormSendNCANMsg::listCellEdited(int row, int column)
{
    if (column == ColWR)
        signalMapperCmdValueChanged(row);
}

void FormSendNCANMsg::signalMapperCmdValueChanged(int row)
{
    if (isReadRow(row))
        listModel()->setField(row, 6, QString());
}

void FormSendNCANMsg::on_pushButtonAddToList_clicked()
{
    addRowToTable({QStringLiteral("1"), comboBoxWR->currentText(), QString::number(spinBoxAddr->value()),
                   QString::number(spinBoxCMD->value()), comboBoxDLT->currentText(), comboBoxDLEN->currentText(),
                   lineEditData->text(), QString::number(spinBoxFrameTimeUs->value()),
                   QString::number(spinBoxSendTimes->value()), QString()});
}

// ------------------------------------------------------------ list files

bool FormSendNCANMsg::writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error)
{
    return NcanListFile::write(fileName, rows, error);
}

ListFile::Content FormSendNCANMsg::readListFile(const QString &fileName) const
{
    return NcanListFile::read(fileName);
}

QString FormSendNCANMsg::listExtension() const
{
    return QStringLiteral(".ncanlist");
}

QString FormSendNCANMsg::listFilter() const
{
    return tr("NCAN List File (*.ncanlist);;Any file (*)");
}

QString FormSendNCANMsg::wrongListExtensionText() const
{
    return tr("请选择NCAN列表文件（*.ncanlist）！");
}

