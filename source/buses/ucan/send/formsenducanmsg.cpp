#include "formsenducanmsg.h"

#include "fitcontents.h"
#include "logfile.h"
#include "podlink_ucan.h"
#include "ucanentries.h"
#include "ucanlistfile.h"
#include "ucansendrecords.h"

#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const UcanFamilySendCodec<UCAN_RAW_MSG> &ucanCodec()
{
    static const UcanFamilySendCodec<UCAN_RAW_MSG> codec{
        "UCAN_SendMsg",
        UcanSendRecords::kMaxRowData,
        UcanSendRecords::kMaxListRows,
        UCAN_SendMsg,
        UCAN_StopSend,
        [](const DEV_STATE &d, int channel) -> quint8 { return d.UCANConfig[channel].BreakBits; },
        [](const UCAN_RAW_MSG &m) -> qint64 { return qint64(m.TimeStamp); },
        UcanSendRecords::rowRecord,
        // A row sent alone keeps its count.
        nullptr,
        UcanSendRecords::listRecords,
        UcanListFile::tempFileName,
        UcanListFile::normalise,
        UcanListFile::read,
        UcanListFile::write,
        ucanSendEntries};
    return codec;
}

} // namespace

FormSendUCANMsg::FormSendUCANMsg(QList<DEV_STATE> list, QWidget *parent)
    : UcanFamilySendPageOf(std::move(list), PacedSendPage::EndTimerRule(), ucanCodec(), parent)
{
    buildForm();
    fillDevChannels(DevStateList);
    setPageNumber(0);
    QTimer::singleShot(10, this, &FormSendUCANMsg::showTheTitle);
}

FormSendUCANMsg::~FormSendUCANMsg() = default;

// ------------------------------------------------------------ form

void FormSendUCANMsg::buildForm()
{
    QGroupBox *manual = beginForm(QStringLiteral("FormSendUCANMsg"));

    auto *row2 = new QHBoxLayout;
    addDataField(row2, manual, QStringLiteral("01 02 03 04 05 06 07 08 09 0A 0B 0C"));
    addCountAndPeriod(row2, manual);
    requestLayout()->addLayout(row2);

    endForm(tr("选择"), {});
}

// ------------------------------------------------------------ channel

void FormSendUCANMsg::entrySelected()
{
    setColumnWidths(tableView->width());
    qCDebug(logSend) << "Channel chosen on an adapter of model" << CurrentDevState.ModelName;
}

// ------------------------------------------------------------ sending

UCAN_RAW_MSG FormSendUCANMsg::singleMsg() const
{
    return UcanSendRecords::singleRecord(lineEditData->text(), quint32(spinBoxFrameTimeUs->value()), breakBits());
}

QString FormSendUCANMsg::startChannelText(bool forList) const
{
    return forList ? tr("请先启动UCAN总线或将该通道配置为主机模式！")
                   : tr("请先启动UCAN总线或将对应通道配置为主机模式！");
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

// ------------------------------------------------------------ list rows

void FormSendUCANMsg::on_pushButtonAddToList_clicked()
{
    addRowToTable({QStringLiteral("1"), lineEditData->text(), QString::number(spinBoxFrameTimeUs->value()),
                   QString::number(spinBoxSendTimes->value()), QString()});
}

// ------------------------------------------------------------ list files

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
