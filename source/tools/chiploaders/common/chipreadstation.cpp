#include "chipreadstation.h"

#include "channelboxrefill.h"
#include "chipchannelform.h"
#include "chipchannels.h"
#include "chippinform.h"
#include "chipreadout.h"
#include "filedialogex.h"
#include "prompter.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>

ChipReadStation::ChipReadStation(const QString &group, const QString &logCaption, QWidget *parent)
    : ChipStation(group, logCaption, parent)
{
    m_readKeeper = new ChipRunKeeper(this);
    connect(m_readKeeper, &ChipRunKeeper::processEnd, this,
            [this](int, char, bool state) { onReadEnd(state); });
    connect(m_readKeeper, &ChipRunKeeper::gotNewData, this, &ChipStation::on_gotNewData);
    connect(m_readKeeper, &ChipRunKeeper::initFailed, this, [this](int, char) {
        m_reader = nullptr;
        m_bytes = {};
        if (m_r.status)
            m_r.status->setText(tr("初始化设备出错！"));
        lockReadOut(false);
        ownWorkEnded();
    });
}

ChipReadStation::ReadWidgets ChipReadStation::makeReadWidgets(QWidget *box)
{
    ReadWidgets w;
    w.channel = new QComboBox(box);
    w.channel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    w.channel->setMinimumWidth(200);
    w.progress = ChipChannelForm::newProgressBar(box);
    w.status = ChipChannelForm::newStatusLabel(box);
    return w;
}

void ChipReadStation::bindReadOut(const ReadWidgets &w)
{
    m_r = w;
    // A read-out keeps its channel; another one waits for its end. The
    // forms' runs lock their own rows.
    lockWhileRunning({m_r.channel, m_r.readProgram, m_r.readData}, kReadOutBoxes);
    for (QPushButton *b : {m_r.readProgram, m_r.readData}) {
        const bool program = b == m_r.readProgram;
        connect(b, &QPushButton::clicked, this, [this, program] {
            if (!readRunning())
                startRead(program);
        });
    }
}

void ChipReadStation::bindTestFiles(QListWidget *list, QPushButton *add, QPushButton *clear, const QString &caption,
                                    const QString &filter)
{
    m_testFiles = list;
    for (const QString &f : settings().value(key("TestFiles")).toStringList())
        if (!f.isEmpty())
            m_testFiles->addItem(f);
    connect(add, &QPushButton::clicked, this, [this, caption, filter] {
        FileDialogEx dialog(this, caption, QString(), filter);
        const QString path = dialog.getOpenFileName();
        if (path.isEmpty())
            return;
        m_testFiles->addItem(path);
        writeSetting("TestFiles", testFiles(), false);
        applySettingsToForms();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_testFiles->clear();
        writeSetting("TestFiles", QString(), false);
        applySettingsToForms();
    });
}

QStringList ChipReadStation::testFiles() const
{
    QStringList list;
    for (int i = 0; m_testFiles && i < m_testFiles->count(); ++i)
        list << m_testFiles->item(i)->text();
    return list;
}

void ChipReadStation::devicesChanging(const QList<DEV_STATE> &list)
{
    fillReadChannels(list);
}

void ChipReadStation::fillReadChannels(const QList<DEV_STATE> &list)
{
    m_devices = list;
    QStringList entries;
    QList<int> places; // device index * 16 + channel
    for (int d = 0; d < list.size(); ++d) {
        const DEV_STATE &dev = list.at(d);
        for (int ch = 0; ch < dev.LINChannelNum && ch < LIN_PORT_CHANNELS; ++ch)
            if (channelUsable(dev, ch)) {
                entries << ChipChannelForm::channelTitle(dev, ch);
                places << d * 16 + ch;
            }
    }
    // A read-out on a channel that is gone stops before the box names another one.
    if (m_reader && !ChannelBoxRefill::keeps(m_r.channel, entries))
        m_readKeeper->stopAll();
    ChannelBoxRefill::refill(m_r.channel, entries);
    // The places change with the device list; the choice does not.
    const QSignalBlocker block(m_r.channel);
    for (int i = 0; i < places.size(); ++i)
        m_r.channel->setItemData(i, QVariant::fromValue(places.at(i)));
}

bool ChipReadStation::readChannel(DEV_STATE *dev, int *channel) const
{
    if (m_r.channel->currentIndex() < 0)
        return false;
    bool ok = false;
    const int place = m_r.channel->currentData().toInt(&ok);
    if (!ok || place < 0 || place / 16 >= m_devices.size())
        return false;
    *dev = m_devices.at(place / 16);
    *channel = place % 16;
    return true;
}

bool ChipReadStation::readAllowed(const DEV_STATE &dev, int channel, uint32_t start, uint32_t size)
{
    if (!ChipReadOut::readRangeOk(start, size)) {
        m_r.status->setText(tr("起始地址与读字节数超出范围！"));
        return false;
    }
    if (ChipChannels::claimed(dev.DevHandle, channel)) {
        m_r.status->setText(tr("该通道正在使用中！"));
        return false;
    }
    return true;
}

void ChipReadStation::runReadOut(ChipLoader *loader, ReadBytes bytes, const QString &path, uint32_t base)
{
    if (m_reader) {
        delete loader;
        return;
    }
    connect(loader, &ChipLoader::LoaderState, this, [this](int process, const QString &status) {
        if (process >= 0 && process <= 1000)
            m_r.progress->setValue(process);
        m_r.status->setText(status);
    });
    m_readPath = path;
    m_readBase = base;
    m_bytes = std::move(bytes);
    m_reader = loader;
    m_r.progress->setValue(0);
    if (!m_readKeeper->start(loader)) {
        m_reader = nullptr;
        m_bytes = {};
        m_r.status->setText(tr("该通道正在使用中！"));
        return;
    }
    lockReadOut(true);
}

void ChipReadStation::lockReadOut(bool locked)
{
    updateWorkLock(locked, kReadOutBoxes);
}

void ChipReadStation::onReadEnd(bool state)
{
    lockReadOut(false);
    const ReadBytes bytes = std::move(m_bytes);
    m_bytes = {};
    ChipLoader *loader = m_reader;
    m_reader = nullptr;
    if (!loader)
        return;
    QByteArray data;
    if (!state || !bytes || !bytes(&data)) {
        m_r.status->setText(tr("读取失败，文件未写入：%1").arg(m_readPath));
        ownWorkEnded();
        return;
    }
    const ChipReadOut::Result r = ChipReadOut::save(m_readPath, data, m_readBase);
    if (!r.ok) {
        m_r.status->setText(r.error);
        Prompter::warning(this, tr("提示"), r.error);
    }
    ownWorkEnded();
}

void ChipReadStation::stopOwnWork()
{
    for (ChipChannelForm *f : qAsConst(FormList))
        if (auto *form = qobject_cast<ChipPinForm *>(f))
            form->setAutoProg(false);
    if (m_reader)
        m_readKeeper->stopAll();
}
