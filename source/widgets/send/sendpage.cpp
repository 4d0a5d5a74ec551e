#include "sendpage.h"

SendPage::SendPage(QWidget *parent)
    : QWidget(parent)
{
}

SendPage::~SendPage() = default;

void SendPage::closePage() {}

void SendPage::setPageNumber(int) {}
