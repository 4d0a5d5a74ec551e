#include "linsendpage.h"

LinSendPage::LinSendPage(QWidget *parent)
    : QWidget(parent)
{
}

LinSendPage::~LinSendPage() = default;

void LinSendPage::closePage()
{
}

void LinSendPage::setPageNumber(int)
{
}
