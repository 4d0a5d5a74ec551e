#include "formsendsifmsgtable.h"

#include "formsendsifmsg.h"
#include "logfile.h"

#include <QDebug>
#include <QResizeEvent>

const char FormSendSifMsgTable::kNormalMode[] = "SIF_SSM_NORMAL";

FormSendSifMsgTable::FormSendSifMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendSifMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    qCDebug(logSend) << "FormSendSifMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送SIF数据"));
    tabAddButton_clicked(true);
}

FormSendSifMsgTable::~FormSendSifMsgTable() = default;

QList<FormSendSifMsg *> FormSendSifMsgTable::pages() const
{
    QList<FormSendSifMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendSifMsg *>(p);
    return out;
}

SendPage *FormSendSifMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kNormalMode))
        return nullptr;
    return new FormSendSifMsg(list);
}

void FormSendSifMsgTable::connectPage(SendPage *)
{
}

void FormSendSifMsgTable::on_gotNewData(int DevHandle, char Index, QList<SIF_MSG> MsgList)
{
    emit gotNewData(DevHandle, Index, MsgList);
}

void FormSendSifMsgTable::resizeEvent(QResizeEvent *event)
{
    qCDebug(logSend) << "Table Width = " << event->size().width();
    SendPageWindow::resizeEvent(event);
}
