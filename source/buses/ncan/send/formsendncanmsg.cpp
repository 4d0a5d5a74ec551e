#include "formsendncanmsg.h"

#include "logfile.h"
#include "ncanentries.h"
#include "ncanlistfile.h"
#include "fitcontents.h"
#include "ncansendrecords.h"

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
#include <QVBoxLayout>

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

const UcanFamilySendCodec<NCAN_MSG> &ncanCodec()
{
    static const UcanFamilySendCodec<NCAN_MSG> codec{
        "NCAN_SendMsg",
        NcanSendRecords::kMaxData,
        NcanSendRecords::kMaxListRows,
        NCAN_SendMsg,
        NCAN_StopSend,
        [](const DEV_STATE &d, int channel) -> quint8 { return d.NCANConfig[channel].BreakBits; },
        [](const NCAN_MSG &m) -> qint64 { return qint64(m.TimeStamp); },
        NcanSendRecords::rowRecord,
        // A row sent alone goes once.
        [](NCAN_MSG *m) { m->TimeStampHigh = 1; },
        NcanSendRecords::listRecords,
        NcanListFile::tempFileName,
        NcanListFile::normalise,
        NcanListFile::read,
        NcanListFile::write,
        ncanSendEntries};
    return codec;
}

} // namespace

FormSendNCANMsg::FormSendNCANMsg(QList<DEV_STATE> list, QWidget *parent)
    : UcanFamilySendPageOf(std::move(list), {true, true}, ncanCodec(), parent)
{
    // A read sends no data: its (disabled) field is not looked at.
    m_checkDisabledData = false;
    buildForm();
    fillDevChannels(DevStateList);
    setPageNumber(0);
    QTimer::singleShot(10, this, &FormSendNCANMsg::showTheTitle);
}

FormSendNCANMsg::~FormSendNCANMsg() = default;

// ------------------------------------------------------------ form

void FormSendNCANMsg::buildForm()
{
    QGroupBox *manual = beginForm(QStringLiteral("FormSendNCANMsg"));

    auto *row2 = new QHBoxLayout;
    comboBoxWR = new QComboBox(manual);
    comboBoxWR->addItems(wrTexts());
    spinBoxAddr = newHexSpin(63, manual);
    spinBoxAddr->setMinimumWidth(100);
    spinBoxCMD = newHexSpin(63, manual);
    spinBoxCMD->setMinimumWidth(100);
    row2->addWidget(new QLabel(tr("写读选择："), manual));
    row2->addWidget(comboBoxWR);
    row2->addWidget(new QLabel(tr("地址(Hex)："), manual));
    row2->addWidget(spinBoxAddr);
    row2->addWidget(new QLabel(tr("命令(Hex)："), manual));
    row2->addWidget(spinBoxCMD);
    addCountAndPeriod(row2, manual);
    row2->addStretch();
    requestLayout()->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    comboBoxDLT = new QComboBox(manual);
    comboBoxDLT->addItems(numberTexts(0, 1));
    comboBoxDLEN = new QComboBox(manual);
    comboBoxDLEN->addItems(numberTexts(0, 15));
    comboBoxDLEN->setCurrentIndex(15);
    row3->addWidget(new QLabel(tr("DLT："), manual));
    row3->addWidget(comboBoxDLT);
    row3->addWidget(new QLabel(tr("DLEN："), manual));
    row3->addWidget(comboBoxDLEN);
    addDataField(row3, manual, QStringLiteral("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
    requestLayout()->addLayout(row3);

    const ListGroup list =
        endForm(tr("选择"),
                {choiceColumn(tr("写/读"), 1, wrTexts()), hexColumn(tr("地址(Hex)"), 2, 63),
                 hexColumn(tr("命令(Hex)"), 3, 63), choiceColumn(tr("DLT"), 4, numberTexts(0, 1)),
                 choiceColumn(tr("DLEN"), 5, numberTexts(0, 15))},
                ColWR);
    // The data column is as wide as the list's data (measured again as the
    // list changes).
    FitContents::fitColumnToItems(tableView, ColData);
    pushButtonUpdateData = new QPushButton(tr("更新数据"), list.box);
    list.buttons->addWidget(pushButtonUpdateData);

    connect(comboBoxWR, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormSendNCANMsg::on_comboBoxWR_currentIndexChanged);
    connect(pushButtonUpdateData, &QPushButton::clicked, this, &FormSendNCANMsg::on_pushButtonUpdateData_clicked);
}

void FormSendNCANMsg::on_comboBoxWR_currentIndexChanged(int)
{
    // A read carries no data of its own.
    lineEditData->setEnabled(comboBoxWR->currentIndex() != 1); // "写数据", "读数据"
}

// ------------------------------------------------------------ sending

NCAN_MSG FormSendNCANMsg::singleMsg() const
{
    return NcanSendRecords::singleRecord(comboBoxWR->currentIndex() == 1, spinBoxAddr->value(), spinBoxCMD->value(),
                                         comboBoxDLT->currentIndex(), comboBoxDLEN->currentIndex(), lineEditData->text(),
                                         spinBoxFrameTimeUs->value(), breakBits());
}

QString FormSendNCANMsg::startChannelText(bool forList) const
{
    return forList ? tr("请先启动NCAN总线或将该通道配置为主机模式！")
                   : tr("请先启动NCAN总线或将对应通道配置为主机模式！");
}

void FormSendNCANMsg::on_pushButtonUpdateData_clicked()
{
    replaceRunningList();
}

// ------------------------------------------------------------ list rows

void FormSendNCANMsg::normaliseRequestFields(QStringList &f) const
{
    const int wrIndex = NcanListFile::readWriteWords().meaning(f.at(1));
    f[1] = wrTexts().value(wrIndex >= 0 ? wrIndex : 0);
    f[2] = QString::number(qBound(0, f.at(2).trimmed().toInt(), 63));
    f[3] = QString::number(qBound(0, f.at(3).trimmed().toInt(), 63));
    f[4] = QString::number(qBound(0, f.at(4).trimmed().toInt(), 1));
    const QString dlen = f.at(5).trimmed();
    f[5] = numberTexts(0, 15).contains(dlen) ? dlen : QStringLiteral("0");
}

bool FormSendNCANMsg::isReadRow(int row) const
{
    // The cell shows the word of the current language; its meaning is its
    // index in the word table (0 write, 1 read).
    return NcanListFile::readWriteWords().meaning(fieldText(row, 1)) == 1;
}

void FormSendNCANMsg::on_pushButtonAddToList_clicked()
{
    addRowToTable({QStringLiteral("1"), comboBoxWR->currentText(), QString::number(spinBoxAddr->value()),
                   QString::number(spinBoxCMD->value()), comboBoxDLT->currentText(), comboBoxDLEN->currentText(),
                   lineEditData->text(), QString::number(spinBoxFrameTimeUs->value()),
                   QString::number(spinBoxSendTimes->value()), QString()});
}

// ------------------------------------------------------------ list files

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
