#include "dialogcarbnttest.h"
#include "logfile.h"

#include "channelboxrefill.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ButtonBench {

namespace {

const char kGray[] = "background-color:gray";
const char kGreen[] = "background-color:rgb(0, 255, 0)";
const unsigned long kJoinMs = 3000;

} // namespace

DialogCarBntTest::DialogCarBntTest(const QList<DEV_STATE> &DevStateList, QWidget *parent)
    : WorkDialog(parent)
    , m_devices(DevStateList)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DialogCarBntTest"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("按键测试(QZ8W)"));
    resize(593, 197);
    auto *top = new QGridLayout(this);
    auto *keys = new QHBoxLayout;
    const char *names[4] = {"pushButtonFUEL_SW", "pushButtonHYBRID", "pushButtonELECTRIC", "pushButtonESAVE"};
    const char *texts[4] = {"FUEL_SW", "HYBRID", "ELECTRIC", "E-SAVE"};
    QFont bold = font();
    bold.setPointSize(18);
    bold.setBold(true);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(texts[i]), this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setFont(bold);
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QLatin1String(kGray));
        keys->addWidget(b);
        m_lamps << b;
    }
    top->addLayout(keys, 0, 0);
    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("设备通道："), this));
    m_devCh = new QComboBox(this);
    m_devCh->setObjectName(QStringLiteral("comboBoxDevCh"));
    m_devCh->setMinimumWidth(200);
    controls->addWidget(m_devCh);
    controls->addWidget(new QLabel(tr("产品型号选择："), this));
    m_chip = new QComboBox(this);
    m_chip->setObjectName(QStringLiteral("comboBoxChipMode"));
    m_chip->addItem(QStringLiteral("QZ8W"));
    controls->addWidget(m_chip);
    controls->addStretch();
    m_start = new QPushButton(tr("开始"), this);
    m_start->setObjectName(QStringLiteral("pushButtonStart"));
    controls->addWidget(m_start);
    top->addLayout(controls, 1, 0);
    connect(m_start, &QPushButton::clicked, this, &DialogCarBntTest::on_pushButtonStart_clicked);
    lockWhileRunning({m_devCh, m_chip});

    QStringList entries;
    for (const DEV_STATE &d : qAsConst(m_devices))
        for (int i = 0; i < qMin(d.LINChannelNum, int(LIN_PORT_CHANNELS)); ++i)
            if (d.LINChStarted[i] && d.LINConfig[i].MasterMode)
                entries << d.ModelName
                               + QStringLiteral("-[%1][LIN%2]")
                                     .arg(QStringLiteral("%1").arg(uint32_t(d.DevHandle), 8, 16, QLatin1Char('0')).toUpper())
                                     .arg(i + 1);
    ChannelBoxRefill::refill(m_devCh, entries);
}

DialogCarBntTest::~DialogCarBntTest()
{
    stopThread();
}

bool DialogCarBntTest::running() const
{
    return m_thread && m_thread->isRunning();
}

bool DialogCarBntTest::getCurrentDev()
{
    const int lin = ChannelBoxRefill::selectedChannel(m_devCh, QStringLiteral("LIN"));
    if (lin < 0 || lin == ChannelIdentity::kAllChannels)
        return false;
    m_handle = ChannelBoxRefill::selectedHandle(m_devCh);
    m_channel = lin;
    return m_handle != 0;
}

bool DialogCarBntTest::stopThread()
{
    if (!m_thread)
        return true;
    ThreadGetData *t = m_thread;
    m_thread = nullptr;
    t->stopGetData();
    // A pass lasts about 10 ms; the bound only guards against a hung call.
    if (!t->wait(kJoinMs)) {
        qCWarning(logData) << "LIN button test: the polling thread did not end; it is left to finish by itself";
        connect(t, &QThread::finished, t, &QObject::deleteLater);
        t->setParent(nullptr);
        return false;
    }
    delete t;
    return true;
}

void DialogCarBntTest::on_pushButtonStart_clicked()
{
    // A test was started by this window until its stop (m_thread), whatever
    // the button reads.
    if (!m_thread) {
        m_handle = 0;
        if (!getCurrentDev())
            return;
        const auto dev = std::find_if(m_devices.cbegin(), m_devices.cend(),
                                      [this](const DEV_STATE &d) { return uint32_t(d.DevHandle) == m_handle; });
        if (dev == m_devices.cend())
            return;
        // The previous run ends (and stops its schedule) before a new one starts.
        stopThread();
        m_thread = new ThreadGetData(*dev, m_channel, this);
        connect(m_thread, &ThreadGetData::buttonStateChanged, this, &DialogCarBntTest::on_buttonStateChanged);
        connect(m_thread, &ThreadGetData::gotNewData, this, &DialogCarBntTest::on_gotNewData);
        // A lost adapter ends the test by itself.
        const quint64 run = ++m_run;
        connect(m_thread, &QThread::finished, this, [this, run] {
            if (run == m_run && m_thread)
                showStopped();
        });
        m_thread->start();
        m_start->setText(tr("停止"));
        updateWorkLock(true);
    } else {
        showStopped();
    }
}

void DialogCarBntTest::showStopped()
{
    stopThread();
    m_start->setText(tr("开始"));
    updateWorkLock(false);
}

void DialogCarBntTest::on_buttonStateChanged(int BntIndex, int State)
{
    if (BntIndex < 0 || BntIndex > 3)
        return;
    m_lamps[BntIndex]->setStyleSheet(QLatin1String(State ? kGreen : kGray));
}

void DialogCarBntTest::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList)
{
    emit gotNewData(DevHandle, LINIndex, MsgList);
}

bool DialogCarBntTest::endWork()
{
    // Closing ends the test: the schedule stops and the thread is joined.
    showStopped();
    return true;
}

} // namespace ButtonBench
