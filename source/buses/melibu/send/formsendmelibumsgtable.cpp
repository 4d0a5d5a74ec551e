#include "formsendmelibumsgtable.h"

#include "formsendmelibumsg.h"
#include "logfile.h"

#include <QDebug>

FormSendMeLiBuMsgTable::FormSendMeLiBuMsgTable(QList<DEV_STATE> list, QString mode, QWidget *parent)
    : SendPageWindow(std::move(list), std::move(mode), QStringLiteral("FormSendMeLiBuMsgTable"),
                     CloseOrder::CloseThenStop, parent)
{
    qCDebug(logSend) << "FormSendMeLiBuMsgTable";
    resize(1130, 679);
    setWindowTitle(tr("发送MeLiBu数据"));
    tabAddButton_clicked(true);
}

FormSendMeLiBuMsgTable::~FormSendMeLiBuMsgTable() = default;

QList<FormSendMeLiBuMsg *> FormSendMeLiBuMsgTable::pages() const
{
    QList<FormSendMeLiBuMsg *> out;
    for (SendPage *p : m_pages)
        out << static_cast<FormSendMeLiBuMsg *>(p);
    return out;
}

SendPage *FormSendMeLiBuMsgTable::createPage(const QList<DEV_STATE> &list)
{
    if (mode() != QLatin1String(kMode))
        return nullptr;
    return new FormSendMeLiBuMsg(list);
}

void FormSendMeLiBuMsgTable::connectPage(SendPage *)
{
}
