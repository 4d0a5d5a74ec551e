/*
 * Builds a legend row and paints its green line without subclassing the frame: the constructor
 * makes the row an event filter on its inner frame, and the filter answers that frame's paint
 * events.
 */
#include "formwavesignalcheck.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

FormWaveSignalCheck::FormWaveSignalCheck(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormWaveSignalCheck"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_check->setChecked(true);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setMinimumWidth(13);
    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_line = new QFrame(m_frame);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);"));
    m_line->hide(); // the frame draws the line itself
    frameLayout->addWidget(m_line);
    m_label = new QLabel(QStringLiteral("Name"), this);
    m_label->setObjectName(QStringLiteral("label"));
    layout->addWidget(m_check);
    layout->addWidget(m_frame);
    // Only the label has a stretch factor, so spare row width goes to the name and not to the line
    // sample.
    layout->addWidget(m_label, 1);
    m_frame->installEventFilter(this);
}

void FormWaveSignalCheck::setText(const QString &text)
{
    m_label->setText(text);
    m_frame->update();
}

QString FormWaveSignalCheck::text() const
{
    return m_label->text();
}

bool FormWaveSignalCheck::eventFilter(QObject *watched, QEvent *event)
{
    // A painter may be opened on the frame here because the filter runs while its paint event is
    // being delivered. Returning true ends that delivery, so the frame's own painting does not
    // follow. A frame 20 pixels high gets its line at y = 10.
    if (watched == m_frame && event->type() == QEvent::Paint) {
        QPainter p(m_frame);
        p.setPen(QPen(QColor(0, 255, 0), 2));
        const int y = m_frame->height() / 2;
        p.drawLine(0, y, m_frame->width(), y);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
