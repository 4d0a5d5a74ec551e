#include "nodebootdialog.h"

#include "channelboxrefill.h"
#include "nodebootprotocol.h"
#include "nodebootrunner.h"
#include "nodetable.h"
#include "toolchannelentries.h"

#include <QCloseEvent>

#include <QComboBox>
#include <QTableWidget>

NodeBootDialog::NodeBootDialog(QList<DEV_STATE> list, QWidget *parent)
    : WorkDialog(parent)
    , DevStateList(std::move(list))
{
}

NodeBootDialog::~NodeBootDialog()
{
    // A job still running is cancelled and ended before the window's parts
    // go; the channel's reception is given back.
    delete m_runner;
    m_runner = nullptr;
}

void NodeBootDialog::runOperation(std::function<void(bool)> pause, const std::function<void()> &operation)
{
    if (busy || !ChannelBoxRefill::channelChosen(m_channels) || !m_nodes)
        return;
    if (!m_runner)
        m_runner = new NodeBootRunner(this, m_nodes);
    busy = true;
    updateWorkLock();
    m_pause = std::move(pause);
    if (m_pause)
        m_pause(true);
    operation();
    if (!m_runner->isRunning())
        operationEnded(); // refused or asked nothing of the nodes
}

void NodeBootDialog::operationEnded()
{
    if (!busy)
        return;
    if (m_pause)
        m_pause(false);
    m_pause = nullptr;
    busy = false;
    updateWorkLock();
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        close();
    }
}

void NodeBootDialog::stopRunningWork()
{
    if (busy && m_runner)
        m_runner->cancel();
}

bool NodeBootDialog::endWork()
{
    if (!busy)
        return true;
    m_closeWhenDone = true;
    if (m_runner)
        m_runner->cancel();
    return false;
}

QString NodeBootDialog::getBootErrorText(int code)
{
    return NodeBoot::Texts::errorText(code);
}

void NodeBootDialog::setUpNodeWidgets(QComboBox *channels, QTableWidget *nodes)
{
    m_channels = channels;
    m_nodes = nodes;
    lockWhileRunning({channels});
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

void NodeBootDialog::updateDevChannelList(const QList<DEV_STATE> &list)
{
    if (!m_channels)
        return;
    const QStringList entries = boxEntries(list);
    // A scan or download on a channel that is gone is cancelled before the
    // box names another one.
    if (busy && m_runner && !ChannelBoxRefill::keeps(m_channels, entries))
        m_runner->cancel();
    ChannelBoxRefill::refill(m_channels, entries);
}

void NodeBootDialog::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    updateDevChannelList(DevStateList);
    takeChosenChannel(); // the chosen device's record as it now stands
}

void NodeBootDialog::on_comboBoxDevAndChannel_currentIndexChanged(int)
{
    takeChosenChannel();
}

void NodeBootDialog::takeChosenChannel()
{
    ToolChannel channel;
    if (selectedToolChannel(m_channels, &channel))
        getCurrentDev(channel);
}
