#include "formsendlumibusmsg.h"

#include "helpers.h"
#include "lumibusentries.h"
#include "lumibuslistfile.h"
#include "lumibussendframe.h"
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

FormSendLUMIBUSMsg::FormSendLUMIBUSMsg(QList<DEV_STATE> list, QWidget *parent)
    : ScheduleSendPage(std::move(list), parent)
{
    qDebug() << "FormSendLUMIBUSMsg";
    setUpPage(QStringLiteral("FormSendLUMIBUSMsg"), QSize(1205, 667));
}

FormSendLUMIBUSMsg::~FormSendLUMIBUSMsg() = default;

void FormSendLUMIBUSMsg::layOutEditor(QGroupBox *box, QHBoxLayout *row2, QHBoxLayout *row3)
{
    auto combo = [box](const QStringList &items) {
        auto *c = new QComboBox(box);
        c->addItems(items);
        return c;
    };
    comboBoxType = combo(LumibusSendFrame::typeTexts());
    comboBoxType->setCurrentIndex(1);
    comboBoxWR = combo(LumibusSendFrame::wrTexts());
    comboBoxBCON = combo(LumibusSendFrame::bconTexts());
    comboBoxCMD = combo(LumibusSendFrame::commandTexts());
    spinBoxDevID = newHexSpin(255, box);
    spinBoxRegAddr = newHexSpin(255, box);
    comboBoxDLC->addItems(LumibusSendFrame::lengthTexts());
    comboBoxDLC->setCurrentText(QStringLiteral("8"));
    lineEditData->setText(QStringLiteral("11 22 33 44 55 66 77 88 99 AA BB CC"));
    addLabelled(row2, box, tr("FRM_TYPE："), comboBoxType, 78);
    addLabelled(row2, box, tr("W/R："), comboBoxWR, 78);
    addLabelled(row2, box, tr("BCON："), comboBoxBCON, 78);
    addLabelled(row2, box, tr("CMD："), comboBoxCMD);
    addLabelled(row2, box, tr("帧周期(us)："), spinBoxFrameTimeUs, 100);
    addLabelled(row2, box, tr("发送次数："), spinBoxSendTimes, 100);
    row2->addStretch();
    addLabelled(row3, box, tr("设备ID(Hex)："), spinBoxDevID, 80);
    addLabelled(row3, box, tr("寄存器地址(Hex)："), spinBoxRegAddr, 80);
    addLabelled(row3, box, tr("数据长度："), comboBoxDLC, 80);
    addLabelled(row3, box, tr("数据(Hex)："), lineEditData);
    row3->addWidget(pushButtonEiditData);
}

QStringList FormSendLUMIBUSMsg::columnTitles() const
{
    return {tr("选择"),       tr("FRM_TYPE"),  tr("W/R"),        tr("BCON"),     tr("CMD"),
            tr("设备ID(Hex)"), tr("寄存器地址(Hex)"), tr("数据长度"), tr("数据(Hex)"), tr("帧周期(us)"),
            tr("发送次数"),    tr("发送"),        tr("备注")};
}

QStringList FormSendLUMIBUSMsg::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return lumibusSendEntries(list);
}

bool FormSendLUMIBUSMsg::parseEntry(const QString &text, int *handle, quint8 *channel) const
{
    return parseLumibusEntryText(text, handle, channel);
}

void FormSendLUMIBUSMsg::setColumnWidths(int tableWidth)
{
    const unsigned w = unsigned(std::max(tableWidth, 800));
    tableWidget->setColumnWidth(ColSelect, int(w / 25));
    for (int c : {ColType, ColWr, ColBcon, ColCmd, ColNote, ColSend})
        tableWidget->setColumnWidth(c, int(w * 60 / 1000));
    for (int c : {ColDevId, ColRegAddr, ColLength})
        tableWidget->setColumnWidth(c, int(w * 70 / 1000));
    tableWidget->setColumnWidth(ColData, int(w / 5));
    tableWidget->setColumnWidth(ColFrameTime, int(w * 60 / 1000));
    tableWidget->setColumnWidth(ColSendTimes, int(w * 80 / 1000));
}

// ------------------------------------------------------------ frames

LUMIBUS_MSG FormSendLUMIBUSMsg::editorMsg() const
{
    LumibusSendFrame::Fields f;
    f.type = comboBoxType->currentIndex();
    f.wr = comboBoxWR->currentIndex();
    f.bcon = comboBoxBCON->currentIndex();
    f.command = comboBoxCMD->currentIndex();
    f.devId = spinBoxDevID->value();
    f.regAddr = spinBoxRegAddr->value();
    f.length = number(comboBoxDLC->currentText());
    const QVector<quint8> bytes = hexTextToBytes(lineEditData->text().simplified(), LumibusSendFrame::kMaxData);
    f.data = QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size());
    f.frameTimeUs = quint32(spinBoxFrameTimeUs->value());
    f.sendTimes = 1;
    f.byte1 = 0;
    return LumibusSendFrame::build(f);
}

LUMIBUS_MSG FormSendLUMIBUSMsg::getListRowMsg(int row) const
{
    return LumibusSendFrame::build(LumibusSendFrame::fromRow(rowFields(row), breakLenOfChannel()));
}

QByteArray FormSendLUMIBUSMsg::editorFrame() const
{
    return recordBytes(editorMsg());
}

QByteArray FormSendLUMIBUSMsg::rowFrame(int row) const
{
    return recordBytes(getListRowMsg(row));
}

quint64 FormSendLUMIBUSMsg::recordUs(const char *record) const
{
    return recordSendUs<LUMIBUS_MSG>(record);
}

int FormSendLUMIBUSMsg::startSchedule(const char *records, int count, int passes, quint8 readBack)
{
    qDebug() << "Msg.MsgSendTimes=" << (count > 0 ? reinterpret_cast<const LUMIBUS_MSG *>(records)->MsgSendTimes : 0);
    const int ret = LUMIBUS_SendMsg(CurrentDevState.DevHandle, quint8(CurrentChannel),
                                    reinterpret_cast<const LUMIBUS_MSG *>(records), count, passes, readBack);
    if (ret != 0)
        qDebug() << "ret = " << ret;
    return ret;
}

void FormSendLUMIBUSMsg::stopSchedule()
{
    LUMIBUS_StopSend(CurrentDevState.DevHandle, quint8(CurrentChannel));
}

// ------------------------------------------------------------ rows

QStringList FormSendLUMIBUSMsg::editorRowFields() const
{
    return {QStringLiteral("1"),
            QString::number(comboBoxType->currentIndex()),
            QString::number(comboBoxWR->currentIndex()),
            QString::number(comboBoxBCON->currentIndex()),
            QString::number(comboBoxCMD->currentIndex()),
            QString::number(spinBoxDevID->value()),
            QString::number(spinBoxRegAddr->value()),
            comboBoxDLC->currentText(),
            lineEditData->text(),
            QString::number(spinBoxFrameTimeUs->value()),
            QString::number(spinBoxSendTimes->value()),
            QString()};
}

void FormSendLUMIBUSMsg::addListRow(const QStringList &in)
{
    QStringList fields = in;
    if (!LumibusSendFrame::normalise(&fields))
        return;
    using F = LumibusSendFrame::Field;
    const int row = tableWidget->rowCount();
    tableWidget->insertRow(row);
    tableWidget->setRowHeight(row, 25);
    addSelectCell(row, !fields.at(F::FSelect).isEmpty() && fields.at(F::FSelect) != QLatin1String("0"));
    auto combo = [this, row](int column, const QStringList &items, const QString &index) {
        auto *c = newCellCombo(tableWidget, items);
        c->setCurrentIndex(std::clamp(number(index), 0, int(items.size()) - 1));
        tableWidget->setCellWidget(row, column, c);
    };
    combo(ColType, LumibusSendFrame::typeTexts(), fields.at(F::FType));
    combo(ColWr, LumibusSendFrame::wrTexts(), fields.at(F::FWr));
    combo(ColBcon, LumibusSendFrame::bconTexts(), fields.at(F::FBcon));
    combo(ColCmd, LumibusSendFrame::commandTexts(), fields.at(F::FCmd));
    auto spin = [this, row](int column, const QString &text) {
        auto *s = newHexSpin(255, tableWidget);
        s->setValue(LumibusSendFrame::parseId(text));
        tableWidget->setCellWidget(row, column, s);
    };
    spin(ColDevId, fields.at(F::FDevId));
    spin(ColRegAddr, fields.at(F::FRegAddr));
    auto *dlc = newCellCombo(tableWidget, LumibusSendFrame::lengthTexts());
    const int li = dlc->findText(fields.at(F::FLength).trimmed());
    dlc->setCurrentIndex(li >= 0 ? li : 0);
    tableWidget->setCellWidget(row, ColLength, dlc);
    tableWidget->setItem(row, ColData, new QTableWidgetItem(fields.at(F::FData)));
    tableWidget->setItem(row, ColFrameTime, new QTableWidgetItem(fields.at(F::FFrameTime)));
    tableWidget->setItem(row, ColSendTimes, new QTableWidgetItem(fields.at(F::FSendTimes)));
    addSendCell(row);
    tableWidget->setItem(row, ColNote, new QTableWidgetItem(fields.at(F::FNote)));
}

QStringList FormSendLUMIBUSMsg::rowFields(int row) const
{
    auto index = [this, row](int c) {
        auto *w = qobject_cast<QComboBox *>(tableWidget->cellWidget(row, c));
        return QString::number(w ? std::max(0, w->currentIndex()) : 0);
    };
    auto id = [this, row](int c) {
        auto *s = qobject_cast<QSpinBox *>(tableWidget->cellWidget(row, c));
        return LumibusSendFrame::idText(s ? s->value() : 0);
    };
    auto *dlc = qobject_cast<QComboBox *>(tableWidget->cellWidget(row, ColLength));
    return {rowChecked(row) ? QStringLiteral("1") : QStringLiteral("0"),
            index(ColType),
            index(ColWr),
            index(ColBcon),
            index(ColCmd),
            id(ColDevId),
            id(ColRegAddr),
            dlc ? dlc->currentText() : QString(),
            itemText(row, ColData),
            itemText(row, ColFrameTime),
            itemText(row, ColSendTimes),
            itemText(row, ColNote)};
}

// ------------------------------------------------------------ list file

QString FormSendLUMIBUSMsg::listMagic() const
{
    return QString::fromLatin1(LumibusListFile::kMagic);
}

QStringList FormSendLUMIBUSMsg::listTitles() const
{
    return LumibusListFile::titles();
}

QString FormSendLUMIBUSMsg::tempListFileName() const
{
    return LumibusListFile::tempFileName();
}

QString FormSendLUMIBUSMsg::listExtension() const
{
    return QString::fromLatin1(LumibusListFile::kExtension);
}

QString FormSendLUMIBUSMsg::listFilter() const
{
    return tr("LUMIBUS List File (*.LUMIBUSlist);;Any file (*)");
}

QString FormSendLUMIBUSMsg::noChannelText() const
{
    return tr("请先启动LUMIBUS总线或将对应通道配置为主机模式！");
}

QString FormSendLUMIBUSMsg::noListChannelText() const
{
    return tr("请先启动LUMIBUS总线或将该通道配置为主机模式！");
}
