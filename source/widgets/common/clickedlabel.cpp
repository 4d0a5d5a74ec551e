#include "clickedlabel.h"

ClickedLabel::ClickedLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ClickedLabel::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}
