/*
 * A release is not passed on to QLabel's own handler.
 */
#include "qlabelex.h"

#include <QMouseEvent>

QLabelEx::QLabelEx()
    : QLabel(nullptr)
{
}

void QLabelEx::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
