#include "pacedsendpage.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

PacedSendPage::PacedSendPage(QList<DEV_STATE> list, EndTimerRule rule, QWidget *parent)
    : ListSendPage(std::move(list), parent)
    , m_rule(rule)
{
}

int PacedSendPage::startEndTimer(qint64 ms)
{
    // Where the bus wants it, a send longer than a timer can wait keeps
    // running until stopped: an early end timer would cut it short.
    if (m_rule.untimedBeyondRange && ms > INT_MAX)
        return 0;
    return startTimer(int(std::clamp<qint64>(ms, 0, INT_MAX)), Qt::PreciseTimer);
}

bool PacedSendPage::endRunningSend()
{
    if (!m_sendRunning)
        return false;
    m_sendRunning = false;
    if (sendTimerId)
        killTimer(sendTimerId);
    sendTimerId = 0;
    stopRun();
    pushButtonSend->setText(tr("发送"));
    updateEntryLock();
    return true;
}

bool PacedSendPage::endRunningListSend()
{
    if (!m_listRunning)
        return false;
    m_listRunning = false;
    if (listSendTimerId)
        killTimer(listSendTimerId);
    listSendTimerId = 0;
    stopRun();
    pushButtonListSend->setText(tr("列表发送"));
    updateEntryLock();
    return true;
}

bool PacedSendPage::beginSend(bool forList)
{
    if (refuseOverOwnRun(forList ? SendKind::List : SendKind::Single, m_sendRunning, m_listRunning))
        return false;
    return takeRunChannel();
}

bool PacedSendPage::beginRowSend()
{
    return !refuseOverOwnRun(SendKind::Row, m_sendRunning, m_listRunning)
           && !refuseWhereOtherPageSends(CurrentDevState.DevHandle, CurrentChannel);
}

void PacedSendPage::stopRun()
{
    m_stopOwed = false;
    stopAdapterSend(m_runHandle, m_runChannel);
}

void PacedSendPage::sendStarted(bool counted, qint64 ms)
{
    m_sendRunning = true;
    m_stopOwed = true;
    pushButtonSend->setText(tr("停止"));
    updateEntryLock();
    if (counted) {
        if (sendTimerId)
            killTimer(sendTimerId);
        m_lastSendMs = ms;
        sendTimerId = startEndTimer(m_lastSendMs);
    }
}

void PacedSendPage::listSendStarted(bool counted, qint64 ms)
{
    m_listRunning = true;
    m_stopOwed = true;
    pushButtonListSend->setText(tr("停止发送"));
    updateEntryLock();
    m_lastListMs = ms;
    if (counted) {
        if (listSendTimerId)
            killTimer(listSendTimerId);
        listSendTimerId = startEndTimer(m_lastListMs);
    }
}

void PacedSendPage::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == sendTimerId) {
        killTimer(sendTimerId);
        sendTimerId = 0;
        m_sendRunning = false;
        if (m_rule.stopAtEnd)
            stopRun();
        pushButtonSend->setText(tr("发送"));
        updateEntryLock();
    } else if (event->timerId() == listSendTimerId) {
        killTimer(listSendTimerId);
        listSendTimerId = 0;
        m_listRunning = false;
        if (m_rule.stopAtEnd)
            stopRun();
        pushButtonListSend->setText(tr("列表发送"));
        updateEntryLock();
    } else {
        ListSendPage::timerEvent(event);
    }
}

void PacedSendPage::stopSend()
{
    if (sendTimerId)
        killTimer(sendTimerId);
    if (listSendTimerId)
        killTimer(listSendTimerId);
    sendTimerId = listSendTimerId = 0;
    const bool running = m_sendRunning || m_listRunning;
    m_sendRunning = m_listRunning = false;
    pushButtonSend->setText(tr("发送"));
    pushButtonListSend->setText(tr("列表发送"));
    updateEntryLock();
    // What the page started is stopped where it runs; a send whose end timer
    // ran out is stopped too (the adapter may lag behind the timer), unless
    // another page sends there by now.
    if (running || (m_stopOwed && !otherPageSendsOn(m_runHandle, m_runChannel)))
        stopRun();
}
