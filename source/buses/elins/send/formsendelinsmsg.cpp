#include "formsendelinsmsg.h"

#include "elinsentries.h"
#include "elinslistfile.h"
#include "elinssendframe.h"
#include "helpers.h"
#include "podlink_elins.h"

#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

FormSendELINSMsg::FormSendELINSMsg(QList<DEV_STATE> list, QWidget *parent)
    : ScheduleSendPage(std::move(list), parent)
{
    qDebug() << "FormSendELINSMsg";
    setWindowTitle(tr("发送ELINS数据"));
    setUpPage(QStringLiteral("FormSendELINSMsg"), QSize(1095, 649));
    if (!m_hasChannel)
        refillLengths();
}

FormSendELINSMsg::~FormSendELINSMsg() = default;

void FormSendELINSMsg::layOutEditor(QGroupBox *box, QHBoxLayout *row2, QHBoxLayout *row3)
{
    comboBoxCMD = new QComboBox(box);
    comboBoxCMD->setObjectName(QStringLiteral("comboBoxCMD"));
    comboBoxCMD->addItems(ElinsSendFrame::commandTexts());
    comboBoxCMD->setCurrentIndex(2);
    spinBoxDevID = newHexSpin(31, box);
    spinBoxRegAddr = newHexSpin(2047, box);
    addLabelled(row2, box, tr("命令选择："), comboBoxCMD);
    addLabelled(row2, box, tr("设备ID(Hex)："), spinBoxDevID, 100);
    addLabelled(row2, box, tr("地址(Hex)："), spinBoxRegAddr, 100);
    addLabelled(row2, box, tr("发送次数："), spinBoxSendTimes, 100);
    addLabelled(row2, box, tr("帧周期(us)："), spinBoxFrameTimeUs, 100);
    row2->addStretch();
    lineEditData->setText(QStringLiteral("01 02 03 04 05 06 07 08 09 0A 0B 0C"));
    addLabelled(row3, box, tr("数据长度："), comboBoxDLC);
    addLabelled(row3, box, tr("数据(Hex)："), lineEditData);
    row3->addWidget(pushButtonEiditData);
    connect(comboBoxCMD, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { lineEditData->setEnabled(!comboBoxCMD->currentText().contains(QLatin1String("READ"))); });
}

QStringList FormSendELINSMsg::columnTitles() const
{
    return {tr("选择"),      tr("命令(Hex)"),  tr("设备ID(Hex)"), tr("地址(Hex)"), tr("数据长度"),
            tr("数据(Hex)"), tr("帧周期(us)"), tr("发送次数"),    tr("发送"),      tr("备注")};
}

QStringList FormSendELINSMsg::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return elinsSendEntries(list);
}

bool FormSendELINSMsg::parseEntry(const QString &text, int *handle, quint8 *channel) const
{
    return parseElinsEntryText(text, handle, channel);
}

int FormSendELINSMsg::busVersion() const
{
    return m_hasChannel ? int(CurrentDevState.ELINSConfig[CurrentChannel % CAN_PORT_CHANNELS].ELINSVer) : 0;
}

void FormSendELINSMsg::channelSelected()
{
    refillLengths();
}

void FormSendELINSMsg::refillLengths()
{
    const QSignalBlocker block(comboBoxDLC);
    comboBoxDLC->clear();
    comboBoxDLC->addItems(ElinsSendFrame::lengthTextsFor(busVersion()));
    comboBoxDLC->setCurrentIndex(0);
}

void FormSendELINSMsg::setColumnWidths(int tableWidth)
{
    const int w = std::max(tableWidth, 800);
    tableWidget->setColumnWidth(ColSelect, w / 25);
    for (int c : {ColCommand, ColDevId})
        tableWidget->setColumnWidth(c, w * 70 / 1000);
    for (int c : {ColRegAddr, ColLength, ColFrameTime, ColSendTimes, ColNote})
        tableWidget->setColumnWidth(c, w * 60 / 1000);
    tableWidget->setColumnWidth(ColData, w * 430 / 1000);
    tableWidget->setColumnWidth(ColSend, w * 80 / 1000);
}

// ------------------------------------------------------------ frames

ELINS_MSG FormSendELINSMsg::editorMsg() const
{
    ElinsSendFrame::Fields f;
    f.command = comboBoxCMD->currentText();
    f.devId = spinBoxDevID->value();
    f.regAddr = spinBoxRegAddr->value();
    f.length = number(comboBoxDLC->currentText());
    const QVector<quint8> bytes = hexTextToBytes(lineEditData->text().simplified(), ElinsSendFrame::kMaxData);
    f.data = QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size());
    f.frameTimeUs = quint32(spinBoxFrameTimeUs->value());
    f.sendTimes = 1;
    f.breakLen = breakLenOfChannel();
    return ElinsSendFrame::build(f);
}

ELINS_MSG FormSendELINSMsg::getListRowMsg(int row) const
{
    return ElinsSendFrame::build(ElinsSendFrame::fromRow(rowFields(row), breakLenOfChannel()));
}

QByteArray FormSendELINSMsg::editorFrame() const
{
    return recordBytes(editorMsg());
}

QByteArray FormSendELINSMsg::rowFrame(int row) const
{
    return recordBytes(getListRowMsg(row));
}

quint64 FormSendELINSMsg::recordUs(const char *record) const
{
    return recordSendUs<ELINS_MSG>(record);
}

int FormSendELINSMsg::startSchedule(const char *records, int count, int passes, quint8 readBack)
{
    return ELINS_MasterStartSch(CurrentDevState.DevHandle, quint8(CurrentChannel),
                                reinterpret_cast<const ELINS_MSG *>(records), count, passes, readBack);
}

void FormSendELINSMsg::stopSchedule()
{
    ELINS_MasterStopSch(CurrentDevState.DevHandle, quint8(CurrentChannel));
}

// ------------------------------------------------------------ rows

QStringList FormSendELINSMsg::editorRowFields() const
{
    return {QStringLiteral("1"),
            QString::number(comboBoxCMD->currentIndex()),
            QString::number(spinBoxDevID->value()),
            QString::number(spinBoxRegAddr->value()),
            comboBoxDLC->currentText(),
            lineEditData->text(),
            QString::number(spinBoxFrameTimeUs->value()),
            QString::number(spinBoxSendTimes->value()),
            QString()};
}

void FormSendELINSMsg::addListRow(const QStringList &in)
{
    QStringList fields = in;
    if (!ElinsSendFrame::normalise(&fields))
        return;
    using F = ElinsSendFrame::Field;
    const int row = tableWidget->rowCount();
    tableWidget->insertRow(row);
    tableWidget->setRowHeight(row, 25);
    addSelectCell(row, !fields.at(F::FSelect).isEmpty() && fields.at(F::FSelect) != QLatin1String("0"));

    auto *cmd = newCellCombo(tableWidget, ElinsSendFrame::commandTexts());
    const int index = number(fields.at(F::FCommand));
    cmd->setCurrentIndex(index >= 0 && index < 3 ? index : -1);
    tableWidget->setCellWidget(row, ColCommand, cmd);
    auto *dev = newHexSpin(31, tableWidget);
    dev->setValue(number(fields.at(F::FDevId)));
    tableWidget->setCellWidget(row, ColDevId, dev);
    auto *addr = newHexSpin(2047, tableWidget);
    addr->setValue(number(fields.at(F::FRegAddr)));
    tableWidget->setCellWidget(row, ColRegAddr, addr);
    auto *dlc = newCellCombo(tableWidget, ElinsSendFrame::lengthTextsFor(busVersion()));
    const int li = dlc->findText(fields.at(F::FLength).trimmed());
    dlc->setCurrentIndex(li >= 0 ? li : 0);
    tableWidget->setCellWidget(row, ColLength, dlc);
    tableWidget->setItem(row, ColData, new QTableWidgetItem(fields.at(F::FData)));
    tableWidget->setItem(row, ColFrameTime, new QTableWidgetItem(fields.at(F::FFrameTime)));
    tableWidget->setItem(row, ColSendTimes, new QTableWidgetItem(fields.at(F::FSendTimes)));
    addSendCell(row);
    tableWidget->setItem(row, ColNote, new QTableWidgetItem(fields.at(F::FNote)));

    connect(cmd, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, cmd] {
        const int r = rowOf(cmd, ColCommand);
        if (r >= 0)
            signalMapperCmdValueChanged(r);
    });
}

void FormSendELINSMsg::signalMapperCmdValueChanged(int row)
{
    auto *cmd = qobject_cast<QComboBox *>(tableWidget->cellWidget(row, ColCommand));
    QTableWidgetItem *data = tableWidget->item(row, ColData);
    if (!cmd || !data)
        return;
    if (cmd->currentText().contains(QLatin1String("READ"))) {
        data->setText(QString());
        data->setFlags(data->flags() & ~Qt::ItemIsEditable);
    } else {
        data->setFlags(data->flags() | Qt::ItemIsEditable);
    }
}

QStringList FormSendELINSMsg::rowFields(int row) const
{
    auto *cmd = qobject_cast<QComboBox *>(tableWidget->cellWidget(row, ColCommand));
    auto *dev = qobject_cast<QSpinBox *>(tableWidget->cellWidget(row, ColDevId));
    auto *addr = qobject_cast<QSpinBox *>(tableWidget->cellWidget(row, ColRegAddr));
    auto *dlc = qobject_cast<QComboBox *>(tableWidget->cellWidget(row, ColLength));
    return {rowChecked(row) ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(cmd ? cmd->currentIndex() : 2),
            QString::number(dev ? dev->value() : 0),
            QString::number(addr ? addr->value() : 0),
            dlc ? dlc->currentText() : QString(),
            itemText(row, ColData),
            itemText(row, ColFrameTime),
            itemText(row, ColSendTimes),
            itemText(row, ColNote)};
}

// ------------------------------------------------------------ list file

QString FormSendELINSMsg::listMagic() const
{
    return QString::fromLatin1(ElinsListFile::kMagic);
}

QStringList FormSendELINSMsg::listTitles() const
{
    return ElinsListFile::titles();
}

QString FormSendELINSMsg::tempListFileName() const
{
    return ElinsListFile::tempFileName();
}

QString FormSendELINSMsg::listExtension() const
{
    return QString::fromLatin1(ElinsListFile::kExtension);
}

QString FormSendELINSMsg::listFilter() const
{
    return tr("ELINS List File (*.elinslist);;Any file (*)");
}

QString FormSendELINSMsg::noChannelText() const
{
    return tr("请先启动ELINS总线或将对应通道配置为主机模式！");
}

QString FormSendELINSMsg::noListChannelText() const
{
    return tr("请先启动ELINS总线或将该通道配置为主机模式！");
}
