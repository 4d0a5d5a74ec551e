#ifndef SENDPAGEWINDOWOF_H
#define SENDPAGEWINDOWOF_H

// A send window whose tabs are pages of one kind `Page` (made from the
// device list), shown only in the window's one mode `pageMode`; a window of
// another mode shows no page. The bus's window sets its title and size and
// adds the first tab.
//
// GUI thread only.

#include "sendpagewindow.h"

#include <QLatin1String>
#include <QList>
#include <QString>

template <class Page>
class SendPageWindowOf : public SendPageWindow
{
public:
    QList<Page *> pages() const
    {
        QList<Page *> out;
        for (SendPage *p : m_pages)
            out << static_cast<Page *>(p);
        return out;
    }

protected:
    SendPageWindowOf(QList<DEV_STATE> DevStateList, QString mode, const char *pageMode, const QString &objectName,
                     CloseOrder order, QWidget *parent)
        : SendPageWindow(std::move(DevStateList), std::move(mode), objectName, order, parent)
        , m_pageMode(pageMode)
    {
    }

    SendPage *createPage(const QList<DEV_STATE> &DevStateList) override
    {
        if (mode() != QLatin1String(m_pageMode))
            return nullptr;
        return new Page(DevStateList);
    }
    void connectPage(SendPage *) override {}

private:
    const char *m_pageMode;
};

#endif // SENDPAGEWINDOWOF_H
