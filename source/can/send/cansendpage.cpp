#include "cansendpage.h"

CanSendPage::CanSendPage(QWidget *parent)
    : QWidget(parent)
{
}

CanSendPage::~CanSendPage() = default;

void CanSendPage::closePage() {}

void CanSendPage::setPageNumber(int) {}

void CanSendPage::on_addMsgToSendList(int, char, CAN_MSG) {}

void CanSendPage::on_addMsgToSendList(int, char, CANFD_MSG) {}
