#include "nodebootdialog.h"

#include "nodebootprotocol.h"
#include "nodetable.h"

#include <QComboBox>
#include <QTableWidget>

NodeBootDialog::NodeBootDialog(QList<DEV_STATE> list, QWidget *parent)
    : QDialog(parent)
    , DevStateList(std::move(list))
{
}

QString NodeBootDialog::getBootErrorText(int code)
{
    return NodeBoot::Texts::errorText(code);
}

void NodeBootDialog::setUpNodeWidgets(QComboBox *channels, QTableWidget *nodes)
{
    m_channels = channels;
    m_nodes = nodes;
    NodeTable::setup(nodes);
    updateDevChannelList(DevStateList);
    NodeTable::applyWidths(nodes);
}

void NodeBootDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_nodes)
        NodeTable::applyWidths(m_nodes);
}

void NodeBootDialog::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChannelList(DevStateList);
    if (m_channels)
        getCurrentDev(m_channels->currentText());
}

void NodeBootDialog::on_comboBoxDevAndChannel_currentIndexChanged(QString arg1)
{
    getCurrentDev(arg1);
}
