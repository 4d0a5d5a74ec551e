#include "onlineconversionpart.h"
#include "logfile.h"

#include <QDebug>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

OnlineConversionPart::OnlineConversionPart(QWidget *window, QPushButton *button, const QString &startText,
                                           const QString &stopText)
    : QObject(window)
    , m_window(window)
    , m_button(button)
    , m_startText(startText)
    , m_stopText(stopText)
    , m_busy(new QLabel(window))
    , m_tick(new QTimer(this))
{
    m_busy->setObjectName(QStringLiteral("progressWait"));
    m_busy->setMinimumSize(160, 40);
    m_busy->setAlignment(Qt::AlignCenter);
    m_busy->setStyleSheet(QStringLiteral("color: rgb(225,102,255); font-weight: bold;"));
    m_busy->hide();
    m_tick->setInterval(10);
    m_tick->setTimerType(Qt::PreciseTimer);
    window->installEventFilter(this);
}

OnlineConversionPart::~OnlineConversionPart()
{
    stopThread("the online conversion");
}

void OnlineConversionPart::startThread(QThread *thread, std::function<void()> tick, std::function<void()> stop)
{
    stopThread("the online conversion");
    m_thread = thread;
    m_stop = std::move(stop);
    m_tick->disconnect(this);
    connect(m_tick, &QTimer::timeout, this, std::move(tick));
    m_tick->start();
    thread->start();
}

void OnlineConversionPart::stopThread(const char *what)
{
    m_tick->stop();
    m_tick->disconnect(this);
    if (!m_thread)
        return;
    m_stop();
    // A pass sleeps 1 ms and a reconnect wait ends on stop: a short join.
    if (!m_thread->wait(5000))
        qCWarning(logSend) << what << "did not end in time";
    delete m_thread;
    m_thread = nullptr;
    m_stop = nullptr;
}

void OnlineConversionPart::showRunning(const QString &busyText)
{
    m_shownRunning = true;
    m_button->setText(m_stopText);
    m_button->setIcon(QIcon(QStringLiteral(":/image/pause.png")));
    m_busy->setText(busyText);
    m_busy->show();
    centreBusy();
}

void OnlineConversionPart::showStopped()
{
    m_shownRunning = false;
    m_button->setText(m_startText);
    m_button->setIcon(QIcon(QStringLiteral(":/image/start.png")));
    m_busy->hide();
}

void OnlineConversionPart::centreBusy()
{
    m_busy->move((m_window->width() - m_busy->width()) / 2, (m_window->height() - m_busy->height()) / 2);
}

bool OnlineConversionPart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && m_busy->isVisible())
        centreBusy();
    return QObject::eventFilter(watched, event);
}
