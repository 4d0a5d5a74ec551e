#include "formsendeucanmsg.h"

#include "eucanentries.h"
#include "eucanlistfile.h"
#include "eucansendrecords.h"
#include "fitcontents.h"
#include "logfile.h"

#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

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

const UcanFamilySendCodec<EUCAN_MSG> &eucanCodec()
{
    static const UcanFamilySendCodec<EUCAN_MSG> codec{
        "EUCAN_SendMsg",
        EucanSendRecords::kMaxData,
        EucanSendRecords::kMaxListRows,
        EUCAN_SendMsg,
        EUCAN_StopSend,
        [](const DEV_STATE &d, int channel) -> quint8 { return d.UCANConfig[channel].BreakBits; },
        [](const EUCAN_MSG &m) -> qint64 { return qint64(m.FrameTimeUs); },
        EucanSendRecords::rowRecord,
        // A row sent alone goes once.
        [](EUCAN_MSG *m) { m->SendTimes = 1; },
        EucanSendRecords::listRecords,
        EucanListFile::tempFileName,
        EucanListFile::normalise,
        EucanListFile::read,
        EucanListFile::write,
        eucanSendEntries};
    return codec;
}

} // namespace

FormSendEUCANMsg::FormSendEUCANMsg(QList<DEV_STATE> list, QWidget *parent)
    : UcanFamilySendPageOf(std::move(list), {true, true}, eucanCodec(), parent)
{
    buildForm();
    fillDevChannels(DevStateList);
    setPageNumber(0);
    QTimer::singleShot(10, this, &FormSendEUCANMsg::showTheTitle);
}

FormSendEUCANMsg::~FormSendEUCANMsg() = default;

// ------------------------------------------------------------ form

void FormSendEUCANMsg::buildForm()
{
    QGroupBox *manual = beginForm(QStringLiteral("FormSendEUCANMsg"));

    auto *row2 = new QHBoxLayout;
    comboBoxCMD = new QComboBox(manual);
    comboBoxCMD->addItems(commandTexts());
    spinBoxMemAddr = newHexSpin(255, manual);
    spinBoxMemAddr->setMinimumWidth(100);
    spinBoxDevAddr = newHexSpin(31, manual);
    spinBoxDevAddr->setMinimumWidth(100);
    row2->addWidget(new QLabel(tr("命令选择："), manual));
    row2->addWidget(comboBoxCMD);
    row2->addWidget(new QLabel(tr("存储地址(Hex)："), manual));
    row2->addWidget(spinBoxMemAddr);
    row2->addWidget(new QLabel(tr("设备地址(Hex)："), manual));
    row2->addWidget(spinBoxDevAddr);
    addCountAndPeriod(row2, manual);
    row2->addStretch();
    requestLayout()->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    comboBoxDLC = new QComboBox(manual);
    comboBoxDLC->addItems(lengthTexts());
    comboBoxDLC->setCurrentIndex(15);
    row3->addWidget(new QLabel(tr("数据长度："), manual));
    row3->addWidget(comboBoxDLC);
    addDataField(row3, manual, QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
    requestLayout()->addLayout(row3);

    endForm(tr("选择"), {indexColumn(tr("命令"), 1, commandTexts()), hexColumn(tr("存储地址(Hex)"), 2, 255),
             hexColumn(tr("设备地址(Hex)"), 3, 31), choiceColumn(tr("数据长度"), 4, lengthTexts())},
            ColCmd);
    // The data column is as wide as the list's data (measured again as the
    // list changes).
    FitContents::fitColumnToItems(tableView, ColData);

    connect(comboBoxCMD, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormSendEUCANMsg::on_comboBoxCMD_currentIndexChanged);
    // The page opens on a read: its data field is locked from the start.
    on_comboBoxCMD_currentIndexChanged(comboBoxCMD->currentIndex());
}

void FormSendEUCANMsg::on_comboBoxCMD_currentIndexChanged(int index)
{
    // Reads carry no data of their own.
    lineEditData->setEnabled(!EucanSendRecords::isReadCommand(index));
}

// ------------------------------------------------------------ sending

EUCAN_MSG FormSendEUCANMsg::singleMsg() const
{
    return EucanSendRecords::singleRecord(comboBoxCMD->currentIndex(), spinBoxMemAddr->value(),
                                          spinBoxDevAddr->value(), comboBoxDLC->currentIndex(), lineEditData->text(),
                                          spinBoxFrameTimeUs->value(), breakBits());
}

QString FormSendEUCANMsg::startChannelText(bool forList) const
{
    return forList ? tr("请先启动EUCAN总线或将该通道配置为主机模式！")
                   : tr("请先启动EUCAN总线或将对应通道配置为主机模式！");
}

// ------------------------------------------------------------ list rows

void FormSendEUCANMsg::normaliseRequestFields(QStringList &f) const
{
    bool ok = false;
    const int cmdIndex = f.at(1).trimmed().toInt(&ok);
    f[1] = QString::number(ok && cmdIndex >= 0 && cmdIndex <= 3 ? cmdIndex : -1);
    f[2] = QString::number(qBound(0, f.at(2).trimmed().toInt(), 255));
    f[3] = QString::number(qBound(0, f.at(3).trimmed().toInt(), 31));
    const QString length = f.at(4).trimmed();
    f[4] = lengthTexts().contains(length) ? length : QStringLiteral("1");
}

bool FormSendEUCANMsg::isReadRow(int row) const
{
    return EucanSendRecords::isReadCommand(fieldText(row, 1).toInt());
}

void FormSendEUCANMsg::on_pushButtonAddToList_clicked()
{
    addRowToTable({QStringLiteral("1"), QString::number(comboBoxCMD->currentIndex()),
                   QString::number(spinBoxMemAddr->value()), QString::number(spinBoxDevAddr->value()),
                   comboBoxDLC->currentText(), lineEditData->text(), QString::number(spinBoxFrameTimeUs->value()),
                   QString::number(spinBoxSendTimes->value()), QString()});
}

// ------------------------------------------------------------ list files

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
