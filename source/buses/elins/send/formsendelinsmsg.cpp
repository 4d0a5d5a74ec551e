#include "formsendelinsmsg.h"

#include "elinsentries.h"
#include "elinslistfile.h"
#include "elinssendframe.h"
#include "fitcontents.h"
#include "helpers.h"
#include "logfile.h"
#include "podlink_elins.h"

#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

namespace {

const ScheduleSendPageOf<ELINS_MSG>::Codec &codec()
{
    static const ScheduleSendPageOf<ELINS_MSG>::Codec c{
        ElinsListFile::kMagic, ElinsListFile::kExtension, ElinsListFile::titles, ElinsListFile::tempFileName,
        ElinsSendFrame::dataRefusal,
        [](const QStringList &fields, quint8 breakLen) {
            return ElinsSendFrame::build(ElinsSendFrame::fromRow(fields, breakLen));
        },
        ELINS_MasterStartSch, ELINS_MasterStopSch, ElinsListFile::read};
    return c;
}

} // namespace

FormSendELINSMsg::FormSendELINSMsg(QList<DEV_STATE> list, QWidget *parent)
    : ScheduleSendPageOf(std::move(list), codec(), parent)
{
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
            [this](int index) { lineEditData->setEnabled(index != ElinsSendFrame::CommandSRead); });
}

QVector<ListSendPage::ListColumn> FormSendELINSMsg::listColumns() const
{
    using F = ElinsSendFrame::Field;
    ListColumn length = choiceColumn(tr("数据长度"), F::FLength, ElinsSendFrame::lengthTextsFor(0));
    length.entriesOf = [this](int) { return ElinsSendFrame::lengthTextsFor(busVersion()); };
    return {selectColumn(tr("选择")),
            indexColumn(tr("命令(Hex)"), F::FCommand, ElinsSendFrame::commandTexts()),
            hexColumn(tr("设备ID(Hex)"), F::FDevId, 31),
            hexColumn(tr("地址(Hex)"), F::FRegAddr, 2047),
            length,
            textColumn(tr("数据(Hex)"), F::FData),
            textColumn(tr("帧周期(us)"), F::FFrameTime),
            textColumn(tr("发送次数"), F::FSendTimes),
            sendButtonColumn(tr("发送")),
            textColumn(tr("备注"), F::FNote)};
}

ChannelEntries FormSendELINSMsg::devChannelEntries(const QList<DEV_STATE> &list) const
{
    return elinsSendEntries(list);
}

int FormSendELINSMsg::busVersion() const
{
    return m_hasChannel ? int(CurrentDevState.ELINSConfig[CurrentChannel % CAN_PORT_CHANNELS].ELINSVer) : 0;
}

void FormSendELINSMsg::channelSelected()
{
    refillLengths();
}

void FormSendELINSMsg::entryRefreshed(const DEV_STATE &before)
{
    // The lengths follow the channel's bus version, should it have changed.
    if (before.ELINSConfig[CurrentChannel % CAN_PORT_CHANNELS].ELINSVer != busVersion())
        refillLengths();
}

void FormSendELINSMsg::refillLengths()
{
    // The chosen length stays where the bus version offers it.
    const QString chosen = comboBoxDLC->currentText();
    const QStringList lengths = ElinsSendFrame::lengthTextsFor(busVersion());
    const QSignalBlocker block(comboBoxDLC);
    comboBoxDLC->clear();
    comboBoxDLC->addItems(lengths);
    comboBoxDLC->setCurrentIndex(std::max(0, int(lengths.indexOf(chosen))));
}

void FormSendELINSMsg::setColumnWidths(int)
{
    // Every word and number a column can show fits it, and the list's own
    // data, periods, counts and notes do (measured again as the list
    // changes); the note column takes the rest of the view. Set up once.
    if (tableView->property("columnsFitted").toBool())
        return;
    tableView->setProperty("columnsFitted", true);
    QStringList lengths;
    for (int version = 0; version < 3; ++version) {
        for (const QString &length : ElinsSendFrame::lengthTextsFor(version))
            if (!lengths.contains(length))
                lengths << length;
    }
    FitContents::fitColumnTexts(tableView, ColCommand, ElinsSendFrame::commandTexts());
    FitContents::fitColumnTexts(tableView, ColDevId, hexValues(31));
    FitContents::fitColumnTexts(tableView, ColRegAddr, hexValues(2047));
    FitContents::fitColumnTexts(tableView, ColLength, lengths);
    for (int c : {ColData, ColFrameTime, ColSendTimes, ColNote})
        FitContents::fitColumnToItems(tableView, c);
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

bool FormSendELINSMsg::normaliseRow(QStringList *fields) const
{
    if (!ElinsSendFrame::normalise(fields))
        return false;
    using F = ElinsSendFrame::Field;
    QStringList &f = *fields;
    f[F::FSelect] = selectText(f.at(F::FSelect));
    const int index = number(f.at(F::FCommand));
    f[F::FCommand] = QString::number(index >= 0 && index < 3 ? index : -1);
    f[F::FDevId] = QString::number(std::clamp(number(f.at(F::FDevId)), 0, 31));
    f[F::FRegAddr] = QString::number(std::clamp(number(f.at(F::FRegAddr)), 0, 2047));
    const QStringList lengths = ElinsSendFrame::lengthTextsFor(busVersion());
    const QString length = f.at(F::FLength).trimmed();
    f[F::FLength] = lengths.contains(length) ? length : lengths.value(0);
    return true;
}

bool FormSendELINSMsg::listCellEditable(int row, int column) const
{
    // A read carries no data.
    return column != ColData || !isReadRow(row);
}

bool FormSendELINSMsg::isReadRow(int row) const
{
    const QString command = ElinsSendFrame::commandTexts().value(number(fieldText(row, ElinsSendFrame::FCommand)));
    return command.contains(QLatin1String("READ"));
}

void FormSendELINSMsg::listCellEdited(int row, int column)
{
    if (column == ColCommand)
        signalMapperCmdValueChanged(row);
}

void FormSendELINSMsg::signalMapperCmdValueChanged(int row)
{
    if (isReadRow(row))
        listModel()->setField(row, ElinsSendFrame::FData, QString());
}

// ------------------------------------------------------------ list file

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
